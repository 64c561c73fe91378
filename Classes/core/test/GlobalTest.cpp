// Global's singleton, flags, numbers, time and log line.
#include "Global.h"

#include "EngineLog.h"
#include "TQDataTransThread.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/time.h>

TEST(GlobalTest, TheSingletonStartsEmptyAndStays)
{
    // This holds only while nothing in the process has asked for the singleton, so no earlier test
    // in the same process may have made it.
    EXPECT_EQ(Global::_singleton, nullptr);
    Global* global = Global::getSingleton();
    EXPECT_EQ(Global::getSingleton(), global);
    EXPECT_FALSE(global->getisInitLua());
    // The flag is set through one pointer and read through a fresh getSingleton() call, which
    // shows that both reach the same state.
    global->setisInitLua(true);
    EXPECT_TRUE(Global::getSingleton()->getisInitLua());
    EXPECT_EQ(global->m_userInfo.idAccount, 0);
    EXPECT_EQ(global->m_userInfo.userName, "");
    EXPECT_EQ(global->m_userInfo.history_pay, 0);
}

TEST(GlobalTest, TheMainConnectionIsMadeOnceAndDoesNotConnect)
{
    TQDataTransThread* trans = Global::getMainTrans();
    ASSERT_NE(trans, nullptr);
    EXPECT_EQ(Global::getMainTrans(), trans);
    // Asking for the connection makes the object but starts no thread, and the port stays 0 until
    // someone connects.
    EXPECT_FALSE(trans->isRunning());
    EXPECT_EQ(trans->m_port, 0);
}

TEST(GlobalTest, DisplacementShiftsModulo32WithoutOverflow)
{
    struct Case {
        int a;
        unsigned char n;
        int expected;
    };
    // Only the low five bits of the count matter: 33 acts as 1, 32 as 0 and 255 as 31. With 5 and
    // 31, the lowest bit moves to the sign bit and the other is lost, which leaves INT_MIN.
    const Case cases[] = {
        {1, 0, 1}, {1, 33, 2}, {1, 31, INT_MIN}, {1, 32, 1}, {3, 31, INT_MIN},
        {-1, 1, -2}, {INT_MIN, 1, 0}, {0x40000000, 1, INT_MIN}, {5, 255, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Global::displacement(c.a, c.n), c.expected) << c.a << " << " << int(c.n);
}

TEST(GlobalTest, NumberHelpers)
{
    // In binary, 12 is 1100 and 10 is 1010: the shared bit gives 1000, or 8, and the union gives
    // 1110, or 14.
    EXPECT_EQ(Global::digitalWith(12, 10), 8);
    EXPECT_EQ(Global::digitalOr(12, 10), 14);
    EXPECT_EQ(Global::digitalWith(-1, 0x12345), 0x12345);
    EXPECT_EQ(Global::getMaxInt(), 2147483647);
    EXPECT_EQ(Global::getRuningPlatform(), 1);
    EXPECT_STREQ(Global::getDefaultFontName(), "ArialRoundedMTBold");
    // The smallest value has no positive counterpart in a long long, so it cannot be printed by
    // negating it first. With the sign it takes 20 characters.
    EXPECT_EQ(Global::lltoString(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(Global::lltoString(LLONG_MIN).size(), 20u);
    EXPECT_EQ(Global::lltoString(LLONG_MAX), "9223372036854775807");
    EXPECT_EQ(Global::lltoString(0), "0");
}

TEST(GlobalTest, CurrentTimeInMSIsTheWallClock)
{
    timeval before {};
    gettimeofday(&before, nullptr);
    long long now = Global::currentTimeInMS();
    timeval after {};
    gettimeofday(&after, nullptr);
    // The two readings enclose the call. Both bounds drop the part below a millisecond, so the
    // tested value has to be cut down and not rounded up.
    EXPECT_GE(now, before.tv_sec * 1000LL + before.tv_usec / 1000);
    EXPECT_LE(now, after.tv_sec * 1000LL + after.tv_usec / 1000);
}

TEST(GlobalTest, PlatformLogWritesTheTextAsItStands)
{
    EngineLog::clearRecent();
    // The text holds a conversion with no argument behind it, so it must not be used as a format.
    Global::platformLog("50% %s done");
    // A null text still writes a line, with nothing after the tag.
    Global::platformLog(nullptr);
    std::vector<std::string> lines = EngineLog::recentLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "D/ANDROID_LOG: 50% %s done");
    EXPECT_EQ(lines[1], "D/ANDROID_LOG: ");
}

TEST(GlobalTest, SpecialCharactersAreEveryByteButAsciiLettersAndDigits)
{
    struct Case {
        const char* text;
        bool special;
    };
    // Null and empty text have no character to object to. A space, an underscore and bytes from
    // 0x80 up all count as special, so a name with an accented letter does too.
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"Azaz09", false},
        {"Player 7", true},
        {"name_1", true},
        {"caf\xc3\xa9", true},
        {"\x7f", true},
        {"\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(Global::isExistSpecialCharacters(c.text), c.special);
    }
}
