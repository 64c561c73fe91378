// The file logger's level matrix, its line form and its time stamp.
#include "TQLogger.h"

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ctime>
#include <locale.h>
#include <string>
#include <vector>

namespace {
// Which of the three calls reach the file at each level.
struct LevelCase {
    // A null level means that setLevel() is not called at all.
    const char* level;
    bool debugWrites;
    bool errorWrites;
    bool infoWrites;
};

std::string logThree(TQLogger& logger, const TempDir& dir)
{
    // Each message carries its own letter and number, so a missing or misplaced line can be told
    // from the text.
    logger.debugLog("d%d", 1);
    logger.errorLog("e%d", 2);
    logger.infoLog("i%d", 3);
    // The logger is still open here, so every line must have reached the file by the time its call
    // returns.
    return readWholeFile(dir.file("log.txt"));
}

// "[stamp] [tag] message" lines.
std::string stripStamps(const std::string& text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The first "] " ends the stamp, and the tag after it is kept: "[stamp] [info] i3" becomes
        // "[info] i3".
        size_t close = line.find("] ");
        // A line without a stamp is kept and marked with "?", so stray text in the file shows up
        // in the comparison.
        out += (line[0] == '[' && close != std::string::npos) ? line.substr(close + 2) : "?" + line;
        out += "\n";
        // A last line without a line feed ends the loop here, as adding 1 to npos would wrap round
        // to 0 and start over.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}
} // namespace

TEST(TQLoggerTest, EachLevelWritesOnlyItsOwnCalls)
{
    // A fresh logger is at level info; setLevel("info") would close the file, so that row uses none.
    const LevelCase cases[] = {
        {nullptr, false, false, true},
        {"error", false, true, false},
        {"debug", true, true, false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "initial");
        // The logger appends, so every row gets a new folder and with it an empty file.
        TempDir dir;
        TQLogger logger(dir.file("log.txt").c_str());
        if (c.level)
            logger.setLevel(c.level);
        std::string expected;
        if (c.debugWrites)
            expected += "[debug] d1\n";
        if (c.errorWrites)
            expected += "[error] e2\n";
        if (c.infoWrites)
            expected += "[info] i3\n";
        EXPECT_EQ(stripStamps(logThree(logger, dir)), expected);
    }
}

TEST(TQLoggerTest, AnyOtherLevelNameClosesTheFileForGood)
{
    // "ERROR" is in the list because level names are compared with their case.
    for (const char* name : {"info", "verbose", "", "ERROR"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        TQLogger logger(dir.file("log.txt").c_str());
        logger.setLevel(name);
        // A valid name afterwards does not open the file again, so all three calls are lost.
        logger.setLevel("debug");
        EXPECT_EQ(logThree(logger, dir), "");
    }
}

TEST(TQLoggerTest, WithoutAFileNothingIsWritten)
{
    TempDir dir;
    // A null path gives a logger that accepts every call and drops it, even at a level that would
    // write.
    TQLogger none(nullptr);
    none.setLevel("debug");
    none.debugLog("x");
    none.errorLog("x");
    // The folder of this path does not exist. The logger neither creates it nor fails, and it just
    // writes nothing.
    TQLogger unopenable(dir.file("missing/folder/log.txt").c_str());
    unopenable.infoLog("x");
    EXPECT_FALSE(std::ifstream(dir.file("missing/folder/log.txt")).good());
}

TEST(TQLoggerTest, AppendsToWhatTheFileHeld)
{
    TempDir dir;
    std::string path = dir.write("log.txt", "earlier\n");
    TQLogger logger(path.c_str());
    logger.infoLog("later");
    // The "?" belongs to the earlier line, which has no stamp. It proves that the old content was
    // kept and that the new line follows it.
    EXPECT_EQ(stripStamps(readWholeFile(path)), "?earlier\n[info] later\n");
}

TEST(TQLoggerTest, PercentSignsInTheMessageAreWrittenAsTheyStand)
{
    TempDir dir;
    TQLogger logger(dir.file("log.txt").c_str());
    // The percent signs arrive through an argument. They would be read as conversions if the
    // finished message were used as a format once more.
    logger.infoLog("%s", "100% %s %n done");
    EXPECT_EQ(stripStamps(readWholeFile(dir.file("log.txt"))), "[info] 100% %s %n done\n");
}

TEST(TQLoggerTest, AMessageLongerThanTheLineBufferIsWrittenWholeOnOneLine)
{
    TempDir dir;
    TQLogger logger(dir.file("log.txt").c_str());
    std::string longText(3000, 'x');
    // The angle brackets mark both ends of the message, so a loss at the end would show as well as
    // one in the middle.
    logger.infoLog("<%s>", longText.c_str());
    EXPECT_EQ(stripStamps(readWholeFile(dir.file("log.txt"))), "[info] <" + longText + ">\n");
}

TEST(TQLoggerTest, TheStampIsTheLocalTimeOfNowInTheCLocaleForm)
{
    TempDir dir;
    TQLogger logger(dir.file("log.txt").c_str());
    // The second may change while the line is being written, so the clock is read on both sides
    // and any second in between is accepted.
    const std::time_t before = std::time(nullptr);
    logger.infoLog("stamped");
    const std::time_t after = std::time(nullptr);
    std::string line = readWholeFile(dir.file("log.txt"));
    ASSERT_EQ(line.front(), '[');
    std::string stamp = line.substr(1, line.find(']') - 1);
    EXPECT_LE(stamp.size(), 23u);

    // The stamp is the local time of a second between the clock readings before and after the line.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // Month names from %b depend on the locale. uselocale() switches this thread only, and both
    // the parsing and the expected texts below need the C names.
    locale_t previous = uselocale(c);
    std::tm parsed {};
    // The parse has to succeed and also stop at the very end of the stamp, so extra characters
    // behind the time would be noticed.
    const char* end = strptime(stamp.c_str(), "%d-%b-%Y %H:%M:%S", &parsed);
    std::vector<std::string> seconds;
    for (std::time_t second = before; second <= after; ++second) {
        std::tm local {};
        localtime_r(&second, &local);
        char text[32];
        std::strftime(text, sizeof text, "%d-%b-%Y %H:%M:%S", &local);
        seconds.push_back(text);
    }
    // The old locale comes back before the new one is freed, since a locale in use must not be
    // freed. Both happen before the ASSERT, which would leave the function at once on a failure
    // and skip them.
    uselocale(previous);
    freelocale(c);
    ASSERT_NE(end, nullptr) << stamp;
    EXPECT_EQ(*end, '\0') << stamp;
    EXPECT_THAT(seconds, ::testing::Contains(stamp));
}
