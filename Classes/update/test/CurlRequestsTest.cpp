// The blocking requests against the update server's raw mode: the exact answer, what reaches the standard
// streams, and the time-out.
#include "CHttpClient.h"
#include "CurlRequests.h"
#include "HttpSettings.h"
#include "TempDir.h"
#include "UpdateServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Sends what the process writes to one of its standard streams into a file, until text() is asked.
class StreamCapture {
public:
    // Works on the descriptor, so it catches output from both C and C++ streams. The duplicate
    // keeps the real stream reachable until restore() puts it back.
    explicit StreamCapture(int fd) : m_fd(fd), m_saved(dup(fd))
    {
        // Text buffered before the capture still belongs to the real stream and would otherwise
        // end up in the file.
        flush();
        const int file = open(m_dir.file("captured").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, m_fd);
        // After dup2 the stream has its own reference to the open file, so this descriptor is no
        // longer needed.
        close(file);
    }
    // Puts the stream back when text() was never asked, and does so before m_dir is destroyed.
    ~StreamCapture() { restore(); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    // Ends the capture for good; asked again, it reads the same file once more.
    std::string text()
    {
        restore();
        return readWholeFile(m_dir.file("captured"));
    }

private:
    static void flush()
    {
        std::cout.flush();
        // A null argument flushes every open C output stream, so it does not matter which one the
        // descriptor belongs to.
        std::fflush(nullptr);
    }
    void restore()
    {
        // A negative value means the stream is already back, so the destructor after text() does
        // nothing.
        if (m_saved < 0)
            return;
        // Must come before the switch, or text still buffered would go to the real stream and be
        // absent from the file.
        flush();
        dup2(m_saved, m_fd);
        close(m_saved);
        m_saved = -1;
    }

    TempDir m_dir;
    int m_fd;
    // The original stream, owned by this object and closed by restore(); -1 from then on.
    int m_saved;
};

UpdateServer::Options answering(const std::vector<std::string>& pieces, int gapMs = 0)
{
    UpdateServer::Options options;
    options.raw = pieces;
    options.gapMs = gapMs;
    return options;
}

// The newline put in front lets the first line match like any other. The line must match whole and
// be ended by a newline: "b" is found in "a\nb\n", but not in "a\nbc\n" or "a\nb".
bool hasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

const char* const kFailure = "curl_easy_perform() failed: ";
} // namespace

TEST(BlockingGet, AnswersHeaderLinesAndBodyAsReceived)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc";
    // Declares 6 bytes but carries 3; the "def" sent as a second piece completes the body.
    const std::string twoChunks = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc";
    const std::string missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone";
    const std::string redirect = "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"status line, one header line, the empty line and the body", {ok}, ok},
        {"an answer in two chunks, the first first", {twoChunks, "def"}, twoChunks + "def"},
        {"an error status is an answer", {missing}, missing},
        {"a redirect is the answer itself", {redirect}, redirect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 100 ms gap sends the pieces apart, so the client has to join what arrives at
        // different times.
        UpdateServer server(QEL_SOURCE_DIR, answering(c.pieces, 100));
        ASSERT_NE(server.port(), 0);
        StreamCapture out(STDOUT_FILENO);
        StreamCapture err(STDERR_FILENO);
        const std::string answer = CHttpClient::get(server.url("/list.xml").c_str());
        // Taken before the first check, so that a failure message from gtest goes to the real
        // output and not into the capture.
        const std::string written = out.text();
        EXPECT_EQ(answer, c.answer);
        // The whole answer can carry a token or a cookie: it is echoed only where the debug traces are built.
        EXPECT_EQ(written, QEL_DEBUG_TRACE ? c.answer + "\n" : "");
        EXPECT_EQ(err.text().find(kFailure), std::string::npos);
        EXPECT_EQ(server.events(), std::vector<std::string>{"request GET /list.xml HTTP/1.1"});
    }
}

TEST(BlockingGet, FailuresGiveWhatArrivedAndOneLine)
{
    UpdateServer::Options stall;
    // The server takes the request and sends nothing back, so only the client's own time-out can
    // end the call.
    stall.rawStall = true;
    UpdateServer stalled(QEL_SOURCE_DIR, stall);
    ASSERT_NE(stalled.port(), 0);
    struct Case {
        const char* name;
        std::string url;
        std::string line;
    };
    // The stalled server holds the request until the 3 s time-out ends it.
    const std::vector<Case> cases = {
        {"a server that never answers", stalled.url("/list.xml"), "Timeout was reached"},
        {"a file address", "file:///etc/hostname", "Unsupported protocol"},
        {"no address", "", "URL using bad/illegal format or missing URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamCapture out(STDOUT_FILENO);
        StreamCapture err(STDERR_FILENO);
        const std::string answer = CHttpClient::get(c.url.c_str());
        EXPECT_EQ(answer, "");
        // The whole line has to match, so the message may have nothing added before or after it.
        EXPECT_TRUE(hasLine(err.text(), kFailure + c.line));
        EXPECT_EQ(out.text(), "");
    }
}

TEST(BlockingPost, SendsTheDataUpToItsFirstNul)
{
    TempDir root;
    UpdateServer::Options options;
    options.root = root.path();
    UpdateServer server(QEL_SOURCE_DIR, options);
    ASSERT_NE(server.port(), 0);
    std::string answer;
    // The explicit length of 7 keeps the NUL and the "b=2" behind it in the string; built from the
    // literal alone, it would already end at "a=1".
    EXPECT_EQ(curl_post_req(server.url("/report"), std::string("a=1\0b=2", 7), answer), 0);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 8), "\r\nposted");
    // The body is recorded in hex: 61 3d 31 is "a=1", so nothing from the NUL onwards was sent.
    EXPECT_EQ(server.events(), (std::vector<std::string>{"request POST /report HTTP/1.1", "body 613d31"}));
}

TEST(BlockingGet, VerifiesTheServerAgainstTheTrustStore)
{
    TempDir root;
    TempDir certificates;
    root.write("list.xml", "<list/>");
    UpdateServer::Options options;
    options.root = root.path();
    options.certDir = certificates.path();
    UpdateServer server(QEL_SOURCE_DIR, options);
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* name;
        std::string trustStore;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"the system's trust store only", "", false},
        {"the server's certificate as trust store", server.certificate(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since the setting is shared by the process; the blocking call takes
        // no CA file of its own.
        HttpSettings::shared().caBundle = c.trustStore;
        StreamCapture err(STDERR_FILENO);
        const std::string answer = CHttpClient::get(server.url("/list.xml").c_str());
        // Gives the error stream back before the checks, and keeps the text for both branches.
        const std::string failures = err.text();
        if (c.answered) {
            EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
            // The answer holds the header lines too, so only its last 7 characters, the length of
            // the body, are compared.
            EXPECT_EQ(answer.substr(answer.size() - 7), "<list/>");
            EXPECT_EQ(failures.find(kFailure), std::string::npos);
        } else {
            EXPECT_EQ(answer, "");
            EXPECT_TRUE(hasLine(failures, std::string(kFailure) + "SSL peer certificate or SSH remote key was not OK"))
                << failures;
        }
    }
    // Later tests in this process would otherwise go on using this server's certificate as their
    // trust store.
    HttpSettings::shared().caBundle.clear();
}
