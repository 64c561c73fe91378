// The kill-test runner the extractor's kill tests stand on: how a child ended, a bounded wait for one that does
// not end, and a file-size limit on the child.
#include "KillTestRunner.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>

TEST(KillTestRunner, TellsHowTheChildEnded)
{
    struct Case {
        const char* label;
        std::string program;
        std::vector<std::string> arguments;
        std::string killPoint;
        KillTestRunner::Ending ending;
        int exitCode;
        int signal;
        const char* output;
    };
    const Case cases[] = {
        {"exit code and output", "sh", {"-c", "echo out; echo err >&2; exit 3"}, "", KillTestRunner::Ending::Exited, 3,
         0, "out\nerr\n"},
        {"environment and folder", "sh", {"-c", "echo $QEL_KILL_POINT; pwd"}, "here", KillTestRunner::Ending::Exited, 0,
         0, "here\n/\n"},
        {"killed at its point", "sh", {"-c", "echo kill point half >&2; kill -KILL $$"}, "half",
         KillTestRunner::Ending::KilledAtPoint, -1, SIGKILL, "kill point half\n"},
        {"killed, but not at the point", "sh", {"-c", "kill -KILL $$"}, "half", KillTestRunner::Ending::Signalled, -1,
         SIGKILL, ""},
        {"another signal", "sh", {"-c", "kill -TERM $$"}, "", KillTestRunner::Ending::Signalled, -1, SIGTERM, ""},
        {"no such program", "qel-no-such-program", {}, "", KillTestRunner::Ending::NotStarted, -1, 0,
         "qel-no-such-program not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KillTestRunner::Options options;
        options.arguments = c.arguments;
        options.killPoint = c.killPoint;
        options.workingDirectory = "/";
        const KillTestRunner::Result result = KillTestRunner::run(c.program, options);
        EXPECT_EQ(result.ending, c.ending) << result.describe();
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_EQ(result.output, c.output);
    }
}

TEST(KillTestRunner, AChildThatOutlivesTheTimeOutIsKilledWithItsGroup)
{
    KillTestRunner::Options options;
    // The grandchild holds the output pipe open too; neither may keep the runner waiting.
    options.arguments = {"-c", "sleep 30 & sleep 30"};
    options.timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const KillTestRunner::Result result = KillTestRunner::run("sh", options);
    EXPECT_EQ(result.ending, KillTestRunner::Ending::TimedOut) << result.describe();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The limit holds in the child alone: its write stops at the limit without a signal ending it, and the runner's own
// limit stays as it was.
TEST(KillTestRunner, AFileSizeLimitStopsTheChildsWritesThere)
{
    TempDir dir;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    KillTestRunner::Options options;
    options.arguments = {"-c", "head -c 5000 /dev/zero > \"$0\" 2>/dev/null; echo $?", dir.file("out")};
    options.fileSizeLimit = 1000;
    const KillTestRunner::Result result = KillTestRunner::run("sh", options);
    EXPECT_TRUE(result.exitedWith(0)) << result.describe();
    EXPECT_EQ(result.output, "1\n");
    EXPECT_EQ(readWholeFile(dir.file("out")).size(), 1000u);
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}
