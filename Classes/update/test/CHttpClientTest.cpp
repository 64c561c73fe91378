// Downloads against the update server on loopback: what the delegate hears, frame by frame, and what the
// destination holds afterwards.
#include "CHttpClient.h"
#include "Director.h"
#include "EngineLog.h"
#include "FileSizeLimit.h"
#include "HeadlessDirector.h"
#include "HttpSettings.h"
#include "KillTestRunner.h"
#include "TempDir.h"
#include "UpdateServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// The tests start servers on loopback, ask the process-wide client for a file and step the
// director's frames by hand until the delegate has heard an end; the kill test does its downloads
// in a child process instead. The recording delegate stores each callback with its frame number
// and thread, so order and timing can be checked once the download is over. Where a test first
// writes these old bytes to the destination, a replaced file can be told from one left alone. The
// HTTP settings are shared by the whole process, so a changed trust store has to be cleared again
// by the test that set it.
const std::string kOldBytes = "the old archive";

// One callback as it was heard. For "getting", first and second hold the total and the bytes so
// far; for "speed", first holds the bytes per second; for "error" and "completed" both stay 0.
struct Call {
    std::string kind;
    std::string url;
    int first = 0;
    int second = 0;
    // The number of the step in which the call came. It orders calls and shows which shared a
    // frame, but says nothing about real time.
    int frame = 0;
    std::thread::id thread;
};

// Nothing here is locked, so the callbacks must come on the thread that steps the frames; the
// thread id kept with each call lets expectProtocol check that.
class RecordingDelegate : public CHttpClientDelegate {
public:
    void onHttpGetError(const char* url) override { add("error", url); }
    void onHttpGetting(const char* url, int total, int now) override { add("getting", url, total, now); }
    void onHttpSpeed(const char* url, int bytesPerSecond) override { add("speed", url, bytesPerSecond); }
    void onHttpGetCompleted(const char* url) override
    {
        // Recorded before the hook runs, so a hook that starts another download finds this end
        // already counted.
        add("completed", url);
        if (whenCompleted)
            whenCompleted(url);
    }

    // The calls since the last download started.
    std::vector<Call> calls;
    // Raised by the fixture's step() before the main loop runs, so the first frame is 1. Clearing
    // calls between downloads does not reset it.
    int frame = 0;
    // Runs inside the client's own callback, so whatever it does happens while the client is still
    // delivering the completion. Left empty, it is skipped.
    std::function<void(const char*)> whenCompleted;

    // Counts both kinds of end among the recorded calls, so clearing calls also starts this count
    // again from 0.
    int ends() const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const Call& call) {
            return call.kind == "error" || call.kind == "completed";
        }));
    }
    std::vector<Call> ofKind(const std::string& kind) const
    {
        std::vector<Call> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const Call& call) { return call.kind == kind; });
        return found;
    }

private:
    void add(const char* kind, const char* url, int first = 0, int second = 0)
    {
        // The url is copied into a string here, so the record does not depend on how long the
        // client keeps the pointer valid.
        calls.push_back({kind, url, first, second, frame, std::this_thread::get_id()});
    }
};

// The port in the address is 0, so bind lets the system pick a free one, and getsockname reads
// which. The socket never listens and is closed at once, so a connection to that port is refused
// as long as nothing else takes it meanwhile.
unsigned short closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// rfind with position 0 tests only the start of the line, so other events, such as the "cookie"
// lines, are not counted.
int requestCount(const std::vector<std::string>& events)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const std::string& line) { return line.rfind("request ", 0) == 0; }));
}

// With the defaults the server gets no certificate folder and talks plain http. certIp is the
// address the certificate is made for, which a test can set apart from the one it connects to.
UpdateServer::Options servingFiles(const std::string& root, const std::string& certDir = "",
                                   const std::string& certIp = "127.0.0.1")
{
    UpdateServer::Options options;
    options.root = root;
    options.certDir = certDir;
    options.certIp = certIp;
    return options;
}

// What every download must keep to: calls on the main thread only, about the requested url; at most one
// status a frame reaches the delegate, a speed report only right after a getting call of the same frame; and
// exactly one end, the last call.
void expectProtocol(const std::vector<Call>& calls, const std::string& url)
{
    // back() on an empty vector is undefined, so this has to stop the helper. An ASSERT leaves
    // only this function; the calling test goes on.
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().kind == "error" || calls.back().kind == "completed") << calls.back().kind;
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        EXPECT_EQ(call.thread, std::this_thread::get_id());
        EXPECT_EQ(call.url, url);
        // The last call was checked to be an end; allowing only progress calls before it is what
        // proves there is exactly one.
        if (i + 1 < calls.size()) {
            EXPECT_TRUE(call.kind == "getting" || call.kind == "speed") << "call " << i << ": " << call.kind;
        }
        // A speed call must share the frame of the getting call before it, and any other call
        // needs a later frame. Getting in 3, speed in 3, getting in 4 passes; getting in 3 and
        // completed in 3 fails.
        if (call.kind == "speed") {
            // The index is unsigned, so i - 1 at 0 would wrap round and read far outside the
            // vector.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(calls[i - 1].kind, "getting");
            EXPECT_EQ(calls[i - 1].frame, call.frame);
        } else if (i > 0) {
            EXPECT_LT(calls[i - 1].frame, call.frame) << "two statuses in one frame at call " << i;
        }
    }
}

// gtest builds a new fixture for each test, so director, folders, delegate and client start afresh
// each time. The time-outs set here are not put back, since they live in the shared settings.
class Downloads : public ::testing::Test {
protected:
    Downloads()
    {
        headless.runScene();
        HttpSettings& settings = HttpSettings::shared();
        settings.connectTimeoutMs = 2000;
        // One second of silence is enough to end a download, which keeps the stall and
        // silent-server cases short.
        settings.lowSpeedSeconds = 1;
        served.write("file.bin", UpdateServer::pattern(20000));
        client = CHttpClient::getSingleton();
        client->m_delegate = &delegate;
    }
    // The body of a destructor runs before the members are destroyed, so the client is purged
    // while the delegate it points to and the director still exist.
    ~Downloads() override { CHttpClient::purgeSingleton(); }

    // Steps frames until the delegate heard as many ends. The bound is far below the default time-outs (15 s to
    // connect, 60 s of silence), so a stalled download that ends within it ended by the shortened settings.
    void runUntilEnds(int ends, float dt = HeadlessDirector::kFrameTime)
    {
        // The condition itself steps a frame each time it is polled, so the game loop advances
        // only while the test waits. After a time-out the EXPECT lets the test go on to its other
        // checks.
        EXPECT_TRUE(waitUntil([&] {
            step(dt);
            return delegate.ends() >= ends;
        }));
    }
    void step(float dt = HeadlessDirector::kFrameTime)
    {
        ++delegate.frame;
        headless.director()->mainLoop(dt);
    }
    // Downloads the url into the destination, which held the old bytes, and runs frames to the end.
    void download(const std::string& url, const std::string& destination, const std::string& caFile = "",
                  const std::string& cookieFile = "")
    {
        // Without this the end of an earlier download would still be counted and runUntilEnds(1)
        // would return after a single frame.
        delegate.calls.clear();
        // Unused arguments go in as empty strings, not null: a null key password makes the client
        // refuse the call.
        client->GetFile(url.c_str(), destination.c_str(), cookieFile.c_str(), caFile.c_str(), "", "");
        runUntilEnds(1);
    }
    // Writes the old bytes anew on each call, so every case of a loop starts from the same file
    // even if the one before replaced it.
    std::string destination() { return target.write("file.bin", kOldBytes); }
    // The download ended as asked, with the destination whole, old or new, and no side file beside it.
    void expectEnd(bool completes, const std::string& body)
    {
        // For a failed download the body is ignored and the old bytes are expected. The folder
        // must hold nothing but file.bin, so a test that puts a second file there cannot use this
        // check.
        EXPECT_EQ(delegate.ofKind(completes ? "completed" : "error").size(), 1u);
        EXPECT_EQ(delegate.ends(), 1);
        EXPECT_EQ(readWholeFile(target.file("file.bin")), completes ? body : kOldBytes);
        EXPECT_EQ(target.entries(), std::vector<std::string>{"file.bin"});
    }

    HeadlessDirector headless;
    TempDir served;
    TempDir target;
    TempDir certificates;
    RecordingDelegate delegate;
    CHttpClient* client = nullptr;
};
} // namespace

TEST_F(Downloads, ServerBehavioursEndAsTheyShould)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    const std::string file = UpdateServer::pattern(20000);
    struct Case {
        const char* name;
        std::string url; // a path on the server, or a url with {port}, {closed} and {served} filled in
        bool completes;
        std::string body;
        // Requests the server should see, redirects included. Ten hops give 11: the first request
        // and ten followed redirects. Eleven hops also give 11, because the eleventh redirect is
        // no longer followed. Urls that never reach the server give 0.
        int requests;
        // Without a declared length the getting calls are expected to carry 0 for both numbers,
        // even though bytes are arriving.
        bool lengthUnknown;
        // Chunks far enough apart that frames see them before the end, which drops the statuses still waiting.
        bool paced;
    };
    // A whole answer with a status other than 200 ends as an error, and that includes 206. The url
    // the delegate hears stays the one asked for, also in the rows that redirect.
    const std::vector<Case> cases = {
        {"paced chunks", "/_/drip?chunks=8&size=4096&gap=30", true, UpdateServer::pattern(8 * 4096), 1, false, true},
        {"a static file", "/file.bin", true, file, 1, false, false},
        {"not found", "/_/status/404?body=missing", false, "", 1, false, false},
        {"server error", "/_/status/500?body=broken", false, "", 1, false, false},
        {"partial content", "/_/status/206?body=part", false, "", 1, false, false},
        {"declared length cut short", "/_/short?declared=5000&sent=100", false, "", 1, false, false},
        {"no declared length", "/_/nolength?chunks=6&size=500&gap=30", true, UpdateServer::pattern(3000), 1, true,
         true},
        {"chunked", "/_/chunked?chunks=6&size=1000&gap=30", true, UpdateServer::pattern(6000), 1, true, true},
        {"a stall after the headers", "/_/stall?size=100", false, "", 1, false, false},
        {"a server that never answers", "/_/silent", false, "", 1, false, false},
        {"a closed port", "http://127.0.0.1:{closed}/file.bin", false, "", 0, false, false},
        {"a redirect from http to http", "/_/redirect?to=http://127.0.0.1:{port}/file.bin", true, file, 2, false,
         false},
        {"ten redirects", "/_/hops/10?to=/file.bin", true, file, 11, false, false},
        {"eleven redirects", "/_/hops/11?to=/file.bin", false, "", 11, false, false},
        {"an ftp address", "ftp://127.0.0.1:{port}/file.bin", false, "", 0, false, false},
        {"a file address", "file://{served}/file.bin", false, "", 0, false, false},
        {"no address", "", false, "", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A leading slash marks a path on this server. Anything else is used as it stands, so the
        // row without an address really passes an empty url.
        std::string url = c.url.empty() || c.url[0] != '/' ? c.url : server.url(c.url);
        // Fills in the first place of each name, which is enough because no row uses one twice.
        // The list is built again for each case, so a fresh closed port is picked every time.
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"{port}", std::to_string(server.port())},
                                          {"{closed}", std::to_string(closedPort())},
                                          {"{served}", served.path()}}) {
            const size_t at = url.find(name);
            if (at != std::string::npos)
                url.replace(at, name.size(), value);
        }
        download(url, destination());
        expectProtocol(delegate.calls, url);
        expectEnd(c.completes, c.body);
        // One server handles all the cases while the expected number is for this case alone, so
        // the check relies on events() handing out only the lines since it was last asked.
        EXPECT_EQ(requestCount(server.events()), c.requests);

        const std::vector<Call> getting = delegate.ofKind("getting");
        // Only paced rows must show progress: a quick download may end before any frame has
        // delivered a status.
        if (c.paced) {
            EXPECT_FALSE(getting.empty());
        }
        int lastNow = 0;
        for (const Call& call : getting) {
            if (c.lengthUnknown) {
                EXPECT_EQ(call.first, 0);
                EXPECT_EQ(call.second, 0);
            } else if (c.completes) {
                // The total may still be 0 in early calls; once known it must be the full body,
                // 32768 for the 8 chunks of 4096. The bytes so far may stand still between calls
                // but never go back.
                EXPECT_TRUE(call.first == 0 || call.first == static_cast<int>(c.body.size())) << call.first;
                EXPECT_LE(call.second, static_cast<int>(c.body.size()));
                EXPECT_GE(call.second, lastNow);
                lastNow = call.second;
            }
        }
    }
}

TEST_F(Downloads, TlsIsVerifiedAndNeverLeftForHttp)
{
    UpdateServer plain(QEL_SOURCE_DIR, servingFiles(served.path()));
    UpdateServer secure(QEL_SOURCE_DIR, servingFiles(served.path(), certificates.makeDir("right")));
    // This certificate is made for 127.0.0.2. Its row passes that very certificate as CA file and
    // must still fail, which shows that the address is checked as well as the trust.
    UpdateServer misnamed(QEL_SOURCE_DIR, servingFiles(served.path(), certificates.makeDir("wrong"), "127.0.0.2"));
    ASSERT_NE(plain.port(), 0);
    ASSERT_NE(secure.port(), 0);
    ASSERT_NE(misnamed.port(), 0);
    const std::string file = UpdateServer::pattern(20000);
    struct Case {
        const char* name;
        std::string url;
        std::string caFile;
        std::string caBundle; // the trust store setting
        bool completes;
    };
    const std::vector<Case> cases = {
        {"the system's trust store only", secure.url("/file.bin"), "", "", false},
        {"the certificate as CA file", secure.url("/file.bin"), secure.certificate(), "", true},
        {"the certificate as trust store", secure.url("/file.bin"), "", secure.certificate(), true},
        {"a certificate for another address", misnamed.url("/file.bin"), misnamed.certificate(), "", false},
        {"a redirect from https to https", secure.url("/_/redirect?to=" + secure.url("/file.bin")),
         secure.certificate(), "", true},
        {"a redirect from https to http", secure.url("/_/redirect?to=" + plain.url("/file.bin")), secure.certificate(),
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, empty ones too, so the trust store of one case does not carry over
        // into the next.
        HttpSettings::shared().caBundle = c.caBundle;
        download(c.url, destination(), c.caFile);
        expectProtocol(delegate.calls, c.url);
        expectEnd(c.completes, file);
    }
    // The setting belongs to the whole process and would otherwise stay in force for later tests.
    HttpSettings::shared().caBundle.clear();
    // The redirect to http must be refused before anything is sent, so the plain server may not
    // have seen a single request in the whole test.
    EXPECT_EQ(requestCount(plain.events()), 0);
}

TEST_F(Downloads, AFailedWriteLeavesTheOldFileWhole)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    // 256 KiB against the 64 KiB limit further down, so the write fails after about a quarter of
    // the body.
    served.write("large.bin", UpdateServer::pattern(256 * 1024));

    // A destination in a missing folder.
    download(server.url("/large.bin"), target.file("missing/folder/large.bin"));
    expectProtocol(delegate.calls, server.url("/large.bin"));
    EXPECT_EQ(delegate.ofKind("error").size(), 1u);
    // The client is not expected to create the missing folders, nor to leave a side file elsewhere
    // in the target.
    EXPECT_TRUE(target.entries().empty());

    // A write that fails part way, as on a full disk: the file-size limit stops it.
    const std::string path = destination();
    {
        FileSizeLimit limit(64 * 1024);
        // Without a working limit the download would simply complete, and the failure case would
        // not be tested.
        ASSERT_TRUE(limit.active());
        download(server.url("/large.bin"), path);
    }
    expectProtocol(delegate.calls, server.url("/large.bin"));
    expectEnd(false, "");
}

TEST_F(Downloads, ARefusedGetFileChangesNothing)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    // The log keeps earlier lines, so it is emptied before the "treadinit" lines of this test are
    // looked for.
    EngineLog::clearRecent();
    const std::string url = server.url("/file.bin");
    const std::string path = target.file("file.bin");
    client->GetFile(nullptr, path.c_str(), "", "", "", "");
    client->GetFile(url.c_str(), nullptr, "", "", "", "");
    client->GetFile(url.c_str(), path.c_str(), "", "", "", nullptr);
    // Gives a download that was started after all some frames in which to report.
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_FALSE(EngineLog::contains("treadinit"));

    // A second download while one runs: no second request, and the first keeps its url and destination.
    const std::string slow = server.url("/_/drip?chunks=5&size=1000&gap=50");
    // Five chunks 50 ms apart take some 200 ms, so this download is still running when the second
    // call comes a frame later.
    client->GetFile(slow.c_str(), path.c_str(), "", "", "", "");
    step();
    const std::string other = target.file("other.bin");
    client->GetFile(url.c_str(), other.c_str(), "", "", "", "");
    runUntilEnds(1);
    expectProtocol(delegate.calls, slow);
    EXPECT_EQ(delegate.ofKind("completed").size(), 1u);
    EXPECT_EQ(readWholeFile(path), UpdateServer::pattern(5000));
    EXPECT_EQ(target.entries(), std::vector<std::string>{"file.bin"});
    // The events have not been read before, so a single line also shows that the three refused
    // calls sent nothing.
    EXPECT_EQ(server.events(), std::vector<std::string>{"request GET /_/drip?chunks=5&size=1000&gap=50 HTTP/1.1"});
    const std::vector<std::string> lines = EngineLog::recentLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "treadinit"), 1);
}

TEST_F(Downloads, SpeedIsReportedAfterMoreThanASecondOfFrames)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    const std::string url = server.url("/_/drip?chunks=40&size=2048&gap=25");
    client->GetFile(url.c_str(), destination().c_str(), "", "", "", "");
    // Each frame passes 0.25 s whatever time it really took, so the speed interval is measured in
    // frames here, not by the clock.
    runUntilEnds(1, 0.25f);
    expectProtocol(delegate.calls, url);
    expectEnd(true, UpdateServer::pattern(40 * 2048));

    // Frames of 0.25 s: four gather exactly 1 s, which is not yet more than a second.
    const std::vector<Call> speeds = delegate.ofKind("speed");
    ASSERT_FALSE(speeds.empty());
    // Five frames give 1.25 s, the first sum above one second. The gathered time then starts again
    // from zero, so the next report can come no sooner than five frames later.
    EXPECT_GE(speeds.front().frame, 5);
    for (size_t i = 1; i < speeds.size(); ++i)
        EXPECT_GE(speeds[i].frame - speeds[i - 1].frame, 5);
    // A single report may be 0 if no bytes came in its stretch, so only one of them has to be
    // positive.
    EXPECT_TRUE(std::any_of(speeds.begin(), speeds.end(), [](const Call& call) { return call.first > 0; }));
    int reported = 0;
    for (const Call& call : speeds) {
        EXPECT_GE(call.first, 0);
        reported += call.first;
    }
    // Each report is the bytes of its stretch over its frame time, at least 1.25 s: the sum stays below the body.
    EXPECT_LE(reported, 40 * 2048);
}

TEST_F(Downloads, TheCookieFileIsSent)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    // The tab-separated cookie file format that libcurl reads: domain, whether subdomains match,
    // path, whether https is required, expiry, name and value. An expiry of 0 makes it a session
    // cookie.
    const std::string cookies = served.write("cookies.txt", "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tabc123\n");
    download(server.url("/file.bin"), destination(), "", cookies);
    expectEnd(true, UpdateServer::pattern(20000));
    EXPECT_EQ(server.events(),
              (std::vector<std::string>{"request GET /file.bin HTTP/1.1", "cookie session=abc123"}));
}

TEST_F(Downloads, ADelegateMayStartTheNextDownloadWhenOneCompletes)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    served.write("second.bin", "second");
    const std::string first = server.url("/file.bin");
    const std::string second = server.url("/second.bin");
    const std::string secondPath = target.file("second.bin");
    std::string urlAfterRestart;
    delegate.whenCompleted = [&](const char* url) {
        // The hook also runs when the second download completes; without this guard it would start
        // that download again and again.
        if (!urlAfterRestart.empty())
            return;
        client->GetFile(second.c_str(), secondPath.c_str(), "", "", "", "");
        // Read only after GetFile has taken the new url, to show that the pointer given to the
        // callback still holds the first one.
        urlAfterRestart = url;
    };
    client->GetFile(first.c_str(), target.file("file.bin").c_str(), "", "", "", "");
    // Waits for both ends in one recording, which is why download(), made for a single end, is not
    // used here.
    runUntilEnds(2);
    EXPECT_EQ(urlAfterRestart, first);
    const std::vector<Call> completed = delegate.ofKind("completed");
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[0].url, first);
    EXPECT_EQ(completed[1].url, second);
    EXPECT_EQ(readWholeFile(target.file("file.bin")), UpdateServer::pattern(20000));
    EXPECT_EQ(readWholeFile(secondPath), "second");
}

TEST_F(Downloads, AClientReleasedWhileItsWorkerRunsTellsNoOne)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    const std::string path = target.file("file.bin");
    client->GetFile(server.url("/_/drip?chunks=10&size=1000&gap=40").c_str(), path.c_str(), "", "", "", "");
    // A getting call proves that the worker is running and has received something before the
    // client is taken away.
    ASSERT_TRUE(waitUntil([&] {
        step();
        return !delegate.ofKind("getting").empty();
    }));
    // The fixture's client pointer must not be used after this. Its destructor will purge once
    // more, then with the slot already empty.
    CHttpClient::purgeSingleton();
    EXPECT_EQ(CHttpClient::_singleton, nullptr);
    const size_t heard = delegate.calls.size();

    // The worker runs on to its end and writes its file; nothing reaches the delegate meanwhile.
    EXPECT_TRUE(waitUntil([&] {
        step();
        // The destination did not exist before, so the first non-empty read means the worker has
        // put its file there.
        return !readWholeFile(path).empty();
    }));
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(delegate.calls.size(), heard);
    EXPECT_EQ(readWholeFile(path), UpdateServer::pattern(10000));
}

TEST_F(Downloads, AKillDuringTheDownloadLeavesTheOldDestination)
{
    UpdateServer server(QEL_SOURCE_DIR, servingFiles(served.path()));
    ASSERT_NE(server.port(), 0);
    const std::string path = destination();
    KillTestRunner::Options options;
    options.arguments = {server.url("/_/drip?chunks=10&size=1000&gap=30"), path};
    options.killPoint = "receiving";
    // The download runs in a child process because the kill ends the whole process; this one stays
    // alive to look at the files.
    const KillTestRunner::Result killed = KillTestRunner::run(QEL_DOWNLOAD_CHILD, options);
    ASSERT_EQ(killed.ending, KillTestRunner::Ending::KilledAtPoint) << killed.describe();
    // Only the destination is checked at this point. What else the kill left in the folder matters
    // after the next run, when entries() must show file.bin alone.
    EXPECT_EQ(readWholeFile(path), kOldBytes);

    // The next download of it completes whole, and leaves no side file.
    options.killPoint.clear();
    const KillTestRunner::Result finished = KillTestRunner::run(QEL_DOWNLOAD_CHILD, options);
    EXPECT_TRUE(finished.exitedWith(0)) << finished.describe();
    EXPECT_EQ(readWholeFile(path), UpdateServer::pattern(10000));
    EXPECT_EQ(target.entries(), std::vector<std::string>{"file.bin"});
}
