// The payment report on its three roads against a stand-in game server: the store's result queued from other
// threads, the scripts' test order, and the resend of what the store keeps.
#include "PaymentFixture.h"
#include "PaymentStore.h"
#include "PlatformManager.h"
#include "PlatformRunLock.h"
#include "PlatformRunPay.h"

#include "EngineLog.h"
#include "Global.h"
#include "TQDataTransThread.h"
#include "TQOutputStream.h"
#include "UserInfoSnapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
using Names = std::vector<std::string>;

// The store's result as an Android thread hands it over.
void payFromAnotherThread(int number, const char* first, const char* second)
{
    std::thread([=] { PlatformRunPay::creatNewRun(number, first, second); }).join();
}

class PaymentRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        PlatformRunLock::getSingleton()->init();
    }

    // The scripts fill the record; the frame publishes it.
    void logIn(int account)
    {
        Global::getSingleton()->m_userInfo.idAccount = account;
        fixture.frame();
    }

    // Nothing more reaches the server for a while.
    bool serverHearsNothingMore() { return fixture.nextLine(300).empty(); }

    PaymentFixture fixture;
};

TEST_F(PaymentRoadsTest, AResultWhileConnectedIsSentOnceAtTheNextFrameWithTheBusyOverlayForEightSeconds)
{
    logIn(7);
    ASSERT_TRUE(fixture.connect());
    payFromAnotherThread(5, "order-1", "receipt-\xC3\xA9");

    // Kept on the calling thread, before the frame: a kill now loses nothing.
    ASSERT_EQ(fixture.storeFiles(), Names{"pay_7-1"});
    EXPECT_EQ(fixture.readStoreFile("pay_7-1"),
        PaymentFixture::keptReport(5, "qel_android", "order-1", "receipt-\xC3\xA9"));
    struct stat info {};
    ASSERT_EQ(::stat((fixture.storeDir() + "pay_7-1").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the report is the player's alone";
    EXPECT_FALSE(PaymentFixture::busyShown());

    fixture.frame();
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(5, "qel_android", "order-1", "receipt-\xC3\xA9"));
    EXPECT_TRUE(fixture.storeFiles().empty());
    EXPECT_TRUE(PaymentFixture::busyShown());
    fixture.frame(470);
    EXPECT_TRUE(PaymentFixture::busyShown());
    fixture.frame(15);
    EXPECT_FALSE(PaymentFixture::busyShown()) << "closed after 8 s";
    EXPECT_TRUE(serverHearsNothingMore());
}

TEST_F(PaymentRoadsTest, ResultsWhileTheLinkIsDownAreAllKeptAndTheResendSendsThemOldestFirstWithTheirChannel)
{
    logIn(7);
    UserInfoSnapshot::publishChannel("shop");
    fixture.writeStoreFile("pay_8-5", PaymentFixture::keptReport(80, "shop", "other", "account"));
    ASSERT_TRUE(fixture.connect());
    ASSERT_TRUE(fixture.disconnect());

    payFromAnotherThread(1, "first", "a");
    payFromAnotherThread(2, "second", "b");
    fixture.frame(3);
    // Neither replaces the other, and their sequence follows the highest in the store.
    EXPECT_EQ(fixture.storeFiles(), (Names{"pay_7-6", "pay_7-7", "pay_8-5"}));
    EXPECT_FALSE(PaymentFixture::busyShown());

    ASSERT_TRUE(fixture.connect());
    PlatformManager::getSingleton()->checkPlatformPay();
    // The channel kept with each, not the one the manager knows now (none: the default).
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(1, "shop", "first", "a"));
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(2, "shop", "second", "b"));
    EXPECT_EQ(fixture.storeFiles(), Names{"pay_8-5"}) << "another account's report stays";
    EXPECT_TRUE(PaymentFixture::busyShown());
    PlatformManager::getSingleton()->checkPlatformPay();
    EXPECT_TRUE(serverHearsNothingMore());
}

TEST_F(PaymentRoadsTest, TheResendTakesTheAccountsOwnAndAccountZerosReportsAndLeavesEverythingElse)
{
    logIn(7);
    fixture.writeStoreFile("pay_7", PaymentFixture::keptReport(70, "shop", "single", "form"));
    fixture.writeStoreFile("pay_0-2", PaymentFixture::keptReport(2, "qel_android", "before", "login"));
    fixture.writeStoreFile("pay_7-4", PaymentFixture::keptReport(74, "shop", "own", "later"));
    fixture.writeStoreFile("pay_8-3", PaymentFixture::keptReport(80, "shop", "account", "eight"));
    fixture.writeStoreFile("pay_8", PaymentFixture::keptReport(81, "shop", "account", "eight"));
    // Not kept reports: a write cut short by a kill, names the store never makes, a report cut short.
    const Names strangers = {"pay_7-1.Ab12Cd", "pay_07", "pay_7-0", "pay_7-x", "pay_x", "pay_"};
    for (const std::string& name : strangers)
        fixture.writeStoreFile(name, PaymentFixture::keptReport(99, "no", "such", "report"));
    PaymentFixture::Bytes cut = PaymentFixture::keptReport(73, "shop", "cut", "short");
    cut.resize(cut.size() - 2);
    fixture.writeStoreFile("pay_7-3", cut);
    ASSERT_TRUE(fixture.connect());

    PlatformManager::getSingleton()->checkPlatformPay();
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(70, "shop", "single", "form"));
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(2, "qel_android", "before", "login"));
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(74, "shop", "own", "later"));
    EXPECT_TRUE(serverHearsNothingMore());
    Names left = {"pay_7-3", "pay_8", "pay_8-3"};
    left.insert(left.end(), strangers.begin(), strangers.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(fixture.storeFiles(), left);
    EXPECT_TRUE(EngineLog::contains("a kept payment report could not be read; it stays"));
}

TEST_F(PaymentRoadsTest, AResultBeforeTheFirstPublishIsKeptAtTheDrainUnderTheAccountInTheRecordThen)
{
    // Nothing is published before the first frame, so the calling thread knows no store to keep it in.
    Global::getSingleton()->m_userInfo.idAccount = 0;
    UserInfoSnapshot::publish(_userInfo_(), "");
    payFromAnotherThread(3, "early", "result");
    EXPECT_TRUE(fixture.storeFiles().empty());
    fixture.frame();
    EXPECT_EQ(fixture.storeFiles(), Names{"pay_0-1"});
    EXPECT_EQ(fixture.readStoreFile("pay_0-1"), PaymentFixture::keptReport(3, "qel_android", "early", "result"));

    // The scripts log account 7 in later; the resend still finds it.
    logIn(7);
    ASSERT_TRUE(fixture.connect());
    PlatformManager::getSingleton()->checkPlatformPay();
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(3, "qel_android", "early", "result"));
    EXPECT_TRUE(fixture.storeFiles().empty());
}

TEST_F(PaymentRoadsTest, AReportAResendSentBeforeTheDrainIsNotSentAgainByItsEntry)
{
    logIn(7);
    ASSERT_TRUE(fixture.connect());
    payFromAnotherThread(4, "once", "only");
    PlatformManager::getSingleton()->checkPlatformPay();
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(4, "qel_android", "once", "only"));
    fixture.frame();
    EXPECT_TRUE(serverHearsNothingMore());
    EXPECT_TRUE(fixture.storeFiles().empty());
}

TEST_F(PaymentRoadsTest, WithoutATcpClientNoRoadSendsAndNothingKeptIsLost)
{
    logIn(7);
    ASSERT_EQ(Global::getMainTrans()->m_tcpClient, nullptr);
    fixture.writeStoreFile("pay_7-1", PaymentFixture::keptReport(1, "shop", "kept", "before"));

    PlatformManager::getSingleton()->checkPlatformPay();
    PlatformManager::getSingleton()->platformPay(2, 0, "a", "b");
    payFromAnotherThread(3, "store", "result");
    fixture.frame();
    EXPECT_EQ(fixture.storeFiles(), (Names{"pay_7-1", "pay_7-2"}));
    EXPECT_EQ(fixture.readStoreFile("pay_7-1"), PaymentFixture::keptReport(1, "shop", "kept", "before"));
    EXPECT_FALSE(PaymentFixture::busyShown());
}

TEST_F(PaymentRoadsTest, ATestOrderOnAChannelWithoutAStoreIsMadeOnlyInADebugBuild)
{
    logIn(7);
    ASSERT_TRUE(fixture.connect());
    PlatformManager::getSingleton()->platformPay(6, 9, "not", "used");
    if (QEL_DEBUG_TRACE) {
        const std::string line = fixture.nextLine();
        const std::string head = PaymentFixture::reportLine(6, "qel_android", "", "");
        // The two texts are each "test" and the 13 digits of the time in milliseconds, the same twice: in hex,
        // a count of 17 and 17 bytes in place of each empty text's count.
        const size_t field = 2 * (2 + 17);
        ASSERT_EQ(line.size(), head.size() - 2 * 4 + 2 * field);
        const std::string order = line.substr(line.size() - field);
        EXPECT_EQ(line.substr(line.size() - 2 * field, field), order);
        EXPECT_EQ(line.substr(10, head.size() - 2 * 4 - 10), head.substr(10, head.size() - 2 * 4 - 10));
        EXPECT_THAT(order, ::testing::MatchesRegex("1100" "74657374" "(3[0-9]){13}"));
        EXPECT_TRUE(PaymentFixture::busyShown());
    } else {
        EXPECT_TRUE(serverHearsNothingMore());
        EXPECT_TRUE(EngineLog::contains("PlatformManager::platformPay: the channel qel_android has no store"));
        EXPECT_FALSE(PaymentFixture::busyShown());
    }
    EXPECT_TRUE(fixture.storeFiles().empty());
}

TEST_F(PaymentRoadsTest, ResultsFromFourThreadsAtOnceEachGetAFileOfTheirOwnInTheirOrder)
{
    logIn(7);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int call = 0; call < 25; ++call)
                PlatformRunPay::creatNewRun(t * 100 + call, "order", "receipt");
        });
    for (int i = 0; i < 20; ++i)
        fixture.frame(); // the drain runs the entries meanwhile; with no link they keep their files
    for (std::thread& thread : threads)
        thread.join();
    fixture.frame();

    const std::vector<std::string> kept = PaymentStore::keptReports(fixture.storeDir(), {7});
    ASSERT_EQ(kept.size(), 100u);
    std::vector<int> next(4, 0);
    for (const std::string& path : kept) {
        std::optional<PaymentReport> report = PaymentReport::readFile(path);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->number % 100, next[report->number / 100]++) << path;
    }
}

TEST_F(PaymentRoadsTest, AReportTheStoreCannotKeepIsRefusedWithALogLineAndNothingHalfWritten)
{
    logIn(7);
    const std::string tooLong(70000, 'r');
    payFromAnotherThread(1, "order", tooLong.c_str());
    fixture.frame();
    EXPECT_TRUE(fixture.storeFiles().empty());
    EXPECT_TRUE(EngineLog::contains("a payment report too long to keep was not written"));

    // A store whose sequence has run out takes no new report rather than one it could never find again.
    fixture.writeStoreFile("pay_8-9223372036854775807", PaymentFixture::keptReport(8, "shop", "last", "one"));
    payFromAnotherThread(2, "order", "receipt");
    EXPECT_EQ(fixture.storeFiles(), Names{"pay_8-9223372036854775807"});
    EXPECT_TRUE(EngineLog::contains("the store holds no free sequence for a payment report"));
}
} // namespace
