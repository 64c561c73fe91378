// The battle processor's message handling: its commands, the begin record, the act numbering, report replays,
// the report download road, the names it accepts and replays of malformed reports.
#include "BattleMessageProcessor.h"

#include "BattleMessageFixture.h"
#include "BattleMode.h"
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"
#include "Director.h"
#include "Global.h"
#include "TQDataTransStream.h"
#include "TQMessageBox.h"
#include "TQMessageCenter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The leading u16 is the status: 0 lets the battle begin, while a begin with 1 there, sent by a
// test below, makes no scene. The u8 1 is the mode and the two texts are the names, which the
// tests read back from the scene.
const char kBegin[] = "6001 u16 0 u8 1 u32 0 u32 0 str \"Left\" str \"Right\" u32 1 u32 2 u32 0 u32 1 u32 100 u32 200";
// The contents take 8 bytes: 2 for the command, then 2 and 4 for the fields. With the 16-bit
// length in front the record fills 10 bytes of a report.
const char kResult[] = "6005 u16 1 u32 77";

// A 6004 message of `count` plain attacks of session 1.
std::string acts(int count)
{
    std::string line = "6004 i32 " + std::to_string(count);
    // The second field counts from 1 again in each message, so two messages of acts(3) both carry
    // 1, 2, 3. The text holds no sequence number; the acts get theirs from the processor.
    for (int i = 0; i < count; ++i)
        line += " i32 1 i32 " + std::to_string(i + 1) + " u8 1 u16 0 u16 0 u16 0 i32 0 i32 0 i32 0 u16 0";
    return line;
}

struct BattleReplayTest : ::testing::Test {
    void SetUp() override
    {
        for (const char* picture : {"img/img402036.png", "img/img10905.png"})
            s.stage.roots.writePng(picture, 20, 20, [](int, int) { return 0x808080ffu; });
        // The first processor() call of a test constructs the processor, which also empties the
        // report folder. The sender captures this, so the processor has to go before the fixture
        // does. What it would send lands in sent, command and body without a length.
        processor()->setSender([this](TQDataTransStream* message) { sent.push_back(message->contents()); });
    }
    void TearDown() override
    {
        // The list of boxes is static and outlives a test; a box left in it would spoil the counts
        // of the next one.
        TQMessageBox::removeAllMessageBox();
        BattleMessageProcessor::purgeSingleton();
    }

    static BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }
    // The result tells whether the command had a handler, not whether the message was accepted: a
    // begin with status 1 still gives true, and a begin after the processor is deleted gives
    // false.
    static bool dispatch(const std::string& line)
    {
        return TQMessageCenter::shared()->dispatchMessage(battleStream(battleContents(line)));
    }
    std::string storeReport(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        // The file stored here as "one" is "one" to lookReport but "report/one" to playReport,
        // whose path starts at the store folder.
        const std::string path = s.stage.roots.storeDir() + "report/" + name;
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a caller plays them. Opening it truncates, so storing a name again replaces the
        // earlier report.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string reportDir() const { return s.stage.roots.storeDir() + "report/"; }
    // A piece (3) of the download or its end (4), as the server sends them.
    static void piece(const std::string& bytesHex) { dispatch("6019 u16 3 data " + bytesHex); }
    // The processor's own request is also a 6019 with 4, but followed by a name; the server's end
    // has nothing after the 4.
    static void downloadEnd() { dispatch("6019 u16 4"); }
    BattleSceneProbe* runScene()
    {
        BattleSceneProbe* scene = s.makeScene<BattleSceneProbe>();
        if (scene)
            s.run(scene);
        return scene;
    }
    // The numbers keep the order of the queue, so one comparison checks both the numbering and the
    // order of arrival.
    std::vector<int> sequences(BattleSceneProbe* scene) const
    {
        std::vector<int> numbers;
        for (const __MSG_ACT__& act : scene->actQueue())
            numbers.push_back(act.sequence);
        return numbers;
    }

    BattleSceneStage s;
    std::vector<std::vector<unsigned char>> sent;
};
} // namespace

TEST_F(BattleReplayTest, ConstructionRegistersTheCommandsAndEmptiesTheCacheButNotItsFolders)
{
    // SetUp has already made a processor. It is purged so that the files below are stored while
    // none exists and the next construction meets them.
    BattleMessageProcessor::purgeSingleton();
    for (unsigned short command : {6001, 6002, 6004, 6019})
        EXPECT_FALSE(TQMessageCenter::shared()->hasHandler(command)) << command;
    const std::string kept = storeReport("old", {1, 2, 3});
    storeReport("sub/deep", {4});
    processor();
    for (unsigned short command : {6001, 6002, 6004, 6019})
        EXPECT_TRUE(TQMessageCenter::shared()->hasHandler(command)) << command;
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(reportDir() + "sub/deep"));
    EXPECT_TRUE(fs::is_directory(reportDir() + "sub"));
    BattleMessageProcessor::purgeSingleton();
    EXPECT_FALSE(TQMessageCenter::shared()->hasHandler(6001)) << "the destructor unregisters";
}

TEST_F(BattleReplayTest, BeginWithAStatusAndRecordsWithoutAScene)
{
    // Apart from its status of 1 this is a well-formed begin, so the missing scene comes from the
    // status.
    EXPECT_TRUE(dispatch("6001 u16 1 u8 1 u32 0 u32 0 str \"L\" str \"R\" u32 0 u32 0 u32 0 u32 0 u32 0 u32 0"));
    EXPECT_EQ(processor()->getBattleScene(), nullptr);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onBeginBattle)"), 0);
    // Fighters and acts with no scene are left unread.
    for (const std::string& line : {acts(2), std::string("6002 i32 0")}) {
        TQDataTransStream* stream = battleStream(battleContents(line));
        // An unchanged remaining size shows that the handler turned back before its first read.
        const std::size_t before = stream->getRemainSize();
        TQMessageCenter::shared()->dispatchMessage(stream);
        EXPECT_EQ(stream->getRemainSize(), before) << line;
    }
}

TEST_F(BattleReplayTest, BeginSetsTheRecordOnTheSceneAndActsAreNumberedFromEachBegin)
{
    BattleSceneProbe* scene = runScene();
    ASSERT_NE(scene, nullptr);
    dispatch(kBegin);
    EXPECT_EQ(processor()->getBattleScene(), scene) << "a begin inside one stream reuses the scene";
    EXPECT_EQ(scene->getMode(), 1);
    EXPECT_STREQ(scene->getLName().getData(), "Left");
    EXPECT_STREQ(scene->getRName().getData(), "Right");
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onBeginBattle)"), 1);
    dispatch(acts(3));
    dispatch(acts(3));
    EXPECT_EQ(sequences(scene), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The queue is emptied so that the last comparison sees just the acts that follow the second
    // begin.
    scene->actQueue().clear();
    dispatch(kBegin);
    dispatch(acts(2));
    EXPECT_EQ(sequences(scene), (std::vector<int>{1, 2}));
}

TEST_F(BattleReplayTest, ABeginWithoutASceneMakesAndShowsOne)
{
    dispatch(kBegin);
    BattleScene* scene = processor()->getBattleScene();
    ASSERT_NE(scene, nullptr);
    // The processor knows the new scene as soon as the message is handled, but the director
    // switches to it in a step.
    s.stage.director.step();
    EXPECT_EQ(Director::sharedDirector()->getRunningScene(), scene);
    EXPECT_EQ(scene->getMode(), 1);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onBeginBattle)"), 1);
}

TEST_F(BattleReplayTest, AResultOnlyReportKeepsTheLastResultAndCountsAsPlayed)
{
    BattleSceneProbe* scene = runScene();
    ASSERT_NE(scene, nullptr);
    storeReport("one", battleReport(std::string(kResult) + "\n"));
    storeReport("two", battleReport("6005 u16 1 u32 1\n6005 u16 1 u32 2 u32 3\n"));
    // With true a missing report would be asked for, so the empty sent list below also proves that
    // the file was found.
    processor()->lookReport("one", true);
    ASSERT_NE(processor()->getResult(), nullptr);
    EXPECT_EQ(processor()->getResult()->getCommand(), 6005);
    EXPECT_EQ(scene->getMode(), BattleModeReport);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    processor()->lookReport("two", false);
    ASSERT_NE(processor()->getResult(), nullptr);
    // The contents count the command: 2 for it, 2 for the u16 and 4 for each u32 make 12. The
    // first result of the report would give 8.
    EXPECT_EQ(processor()->getResult()->contents().size(), 2u + 2 + 4 + 4) << "the second result";
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
}

TEST_F(BattleReplayTest, AMissingReportIsAskedForOnceOrReported)
{
    ASSERT_NE(runScene(), nullptr);
    processor()->lookReport("r1", true);
    const std::vector<unsigned char> ask = battleContents("6019 u16 4 str \"r1\"");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ask);
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    // With false nothing is sent, and the missing report is told to the player in a message box.
    processor()->lookReport("r2", false);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u) << "str3056";
}

TEST_F(BattleReplayTest, TheDownloadRoadStoresThePiecesAndPlaysTheReport)
{
    ASSERT_NE(runScene(), nullptr);
    // Read little-endian: length 10, command 0x1775, which is 6005, then u16 1 and u32 77, the
    // same record as kResult.
    const std::string report = "0a00" "7517" "0100" "4d00" "0000";  // one 6005 record of 10 bytes
    // Unasked messages change nothing.
    piece(report);
    downloadEnd();
    EXPECT_TRUE(fs::is_empty(reportDir()));
    EXPECT_EQ(processor()->getResult(), nullptr);

    processor()->lookReport("r1", true);
    // A 200-byte report: the 6005 record, then a record of 190 bytes with an unknown command.
    const std::string hex = report + "be00" "0100" + std::string(2 * 186, 'a');
    // Two hex digits make a byte, so this piece holds 100 bytes and cuts the second record in two.
    // Pieces need not end where records do, because replay waits for the end message.
    piece(hex.substr(0, 200));
    piece(hex.substr(200));
    EXPECT_TRUE(fs::exists(reportDir() + "r1.part"));
    downloadEnd();
    EXPECT_EQ(readWholeFile(reportDir() + "r1").size(), 200u);
    EXPECT_FALSE(fs::exists(reportDir() + "r1.part"));
    EXPECT_NE(processor()->getResult(), nullptr) << "the report was played";
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());

    // Nothing pends after the end: a late piece writes nothing.
    piece(report);
    EXPECT_FALSE(fs::exists(reportDir() + "r1.part"));
}

TEST_F(BattleReplayTest, ANewRequestDropsThePendingPartFile)
{
    processor()->lookReport("a", true);
    piece("0102");
    ASSERT_TRUE(fs::exists(reportDir() + "a.part"));
    processor()->lookReport("b", true);
    EXPECT_FALSE(fs::exists(reportDir() + "a.part"));
    piece("0304");
    // The new part file starts empty: the two bytes sent for the first name do not appear in it.
    EXPECT_EQ(readWholeFile(reportDir() + "b.part"), std::string("\x03\x04"));
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(BattleReplayTest, ADownloadPastTheCapIsDroppedAsNotFound)
{
    ASSERT_NE(runScene(), nullptr);
    processor()->lookReport("big", true);
    const std::string chunk(2 * 60000, 'f');
    // The division rounds down, so one more piece carries the total past the cap whatever its
    // remainder.
    const std::size_t pieces = BattleMessageProcessor::kMaxReportSize / 60000 + 1;
    for (std::size_t i = 0; i < pieces; ++i)
        piece(chunk);
    EXPECT_FALSE(fs::exists(reportDir() + "big.part"));
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    downloadEnd();
    EXPECT_FALSE(fs::exists(reportDir() + "big"));
    // A stored file past the cap is not played either.
    std::vector<unsigned char> large = battleReport(std::string(kResult) + "\n");
    // The file still begins with a whole result record, and a report that breaks off after a good
    // record counts as played. So the refusal below can come just from the size, one byte over the
    // cap.
    large.resize(BattleMessageProcessor::kMaxReportSize + 1, 0);
    storeReport("large", large);
    EXPECT_FALSE(processor()->playReport("report/large"));
}

TEST_F(BattleReplayTest, NamesThatAreNotPlainFileNamesTakeTheFailureRoad)
{
    ASSERT_NE(runScene(), nullptr);
    // This file lies beside the report folder, so "../x" leads to something that exists. The name
    // has to be refused for its form and not because nothing is found.
    s.stage.roots.writeStore("x", "");
    const std::vector<std::string> names = {"../x", "/etc/passwd", ".hidden", "a/b", std::string(121, 'n'), ""};
    for (const std::string& name : names) {
        const std::size_t boxes = TQMessageBox::m_allMessgeBox.size();
        processor()->lookReport(name.c_str(), true);
        EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), boxes + 1) << name;
        // The recorded calls are cleared for each name, so the count of 1 belongs to this name
        // alone.
        s.script.clearCalls();
        processor()->guideReport(name.c_str(), 21);
        EXPECT_EQ(s.script.countCalls("callGlobalFunction(onGuideReportEnd)"), 1) << name;
    }
    EXPECT_TRUE(sent.empty());
    piece("0102");
    EXPECT_TRUE(fs::is_empty(reportDir()));
    EXPECT_EQ(readWholeFile(s.stage.roots.storeDir() + "x"), "");
    // A name of 120 characters still fits "report/%s".
    processor()->lookReport(std::string(120, 'n').c_str(), true);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(BattleReplayTest, AMalformedRecordStopsTheReplay)
{
    const std::string result = std::string(kResult) + "\n";
    struct Case {
        const char* what;
        std::string text;
        bool played;
        bool hasResult;
    };
    // A length counts its own two bytes, so 0 and 1 are impossible, and ff00 claims 255 bytes
    // where 4 stand. The rows show that a bad record makes the replay fail when it comes first,
    // while after a good record the replay ends there and still counts as played.
    const std::vector<Case> cases = {
        {"length 0 first", "raw 0000\n" + result, false, false},
        {"length 1 first", "raw 0100\n" + result, false, false},
        {"past the end first", "raw ff00 d517\n", false, false},
        {"a lone byte", "raw 07\n", false, false},
        {"length 0 after a record", result + "raw 0000\n" + result, true, true},
        {"past the end after a record", result + "raw 4000 d517 0100\n", true, true},
        {"whole", result + result, true, true},
    };
    for (const Case& c : cases) {
        // The result of the case before would otherwise satisfy hasResult.
        processor()->setResult(nullptr);
        storeReport("bad", battleReport(c.text));
        EXPECT_EQ(processor()->playReport("report/bad"), c.played) << c.what;
        EXPECT_EQ(processor()->getResult() != nullptr, c.hasResult) << c.what;
    }
    EXPECT_FALSE(processor()->playReport("report/none"));
    storeReport("empty", {});
    EXPECT_FALSE(processor()->playReport("report/empty"));
}

TEST_F(BattleReplayTest, TruncatedAndFlippedReportsReplayWithoutHarm)
{
    ASSERT_NE(runScene(), nullptr);
    const std::vector<unsigned char> valid =
        battleReport(std::string(kBegin) + "\n" + acts(3) + "\n" + acts(2) + "\n" + kResult + "\n");
    // The fixed seed gives the same 200 reports in each run, so a failing round can be repeated.
    std::mt19937 random(48);
    for (int round = 0; round < 200; ++round) {
        std::vector<unsigned char> bytes = valid;
        if (round % 2 == 0) {
            // The remainder is below the size, so the report loses at least one byte and may
            // become empty.
            bytes.resize(random() % bytes.size());
        } else {
            // Three single-bit flips; two of them may hit the same bit and cancel out.
            for (int flips = 0; flips < 3; ++flips)
                bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
        }
        storeReport("fuzzed", bytes);
        processor()->playReport("report/fuzzed");
    }
    SUCCEED() << "no crash, no hang";
}

TEST_F(BattleReplayTest, TheGameServicesMakeOneProcessorAndDeleteIt)
{
    BattleMessageProcessor::purgeSingleton();
    Global::initialization();
    // The pointer is read directly because getSingleton() would make a processor and hide a
    // missing one.
    BattleMessageProcessor* first = BattleMessageProcessor::_singleton;
    ASSERT_NE(first, nullptr);
    Global::initialization();
    EXPECT_EQ(BattleMessageProcessor::_singleton, first) << "one processor";
    Global::finalization();
    EXPECT_EQ(BattleMessageProcessor::_singleton, nullptr);
    EXPECT_FALSE(dispatch(kBegin)) << "a later begin reaches nothing";
    Global::initialization();
    EXPECT_TRUE(TQMessageCenter::shared()->hasHandler(6001));
    Global::finalization();
}

TEST_F(BattleReplayTest, AnOldSceneDestroyedAfterANewBeginLeavesTheNewBattle)
{
    BattleSceneProbe* old = runScene();
    ASSERT_NE(old, nullptr);
    // The old battle has ended; a new begin makes the next scene, which replaces the old one.
    processor()->setBattleScene(nullptr);
    dispatch(kBegin);
    BattleScene* next = processor()->getBattleScene();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, old);
    // These frames let the director replace the old scene. Its going away must not clear the
    // processor's pointer, which names the new scene by now.
    s.stage.director.step(3);
    EXPECT_EQ(Director::sharedDirector()->getRunningScene(), next);
    EXPECT_EQ(processor()->getBattleScene(), next);
    dispatch(acts(2));
    EXPECT_EQ(processor()->getBattleScene(), next);
}
