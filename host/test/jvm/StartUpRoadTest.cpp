// The start-up road as `make demo` runs it: the host (channel "shop", version code 27) on a run folder of
// tests/support/demo_road.py against the demo update server, a first and a second launch, and the faults a phone
// meets on the way, each followed by a launch on the same store without it.
#include "EngineObject.h"
#include "KillTestRunner.h"
#include "TQInputStream.h"
#include "TQString.h"
#include "TempDir.h"
#include "UpdateServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A launch ends once the game has started (the line of its first script's luaMain), within this many frames at
// 60 a second: the logos take 270, the road after them a few dozen, or seconds where a busy machine is slow to
// flush what the extractor wrote.
constexpr int kFrameLimit = 1800;
const char* const kGameStarted = "luaMain: the scripts of resource version ";
// A launch that meets the unpack-error box runs this many frames, pressing the box's "no" (on the host's
// 1334x750 window) every second from shortly after the logos, whenever the box has opened by then.
constexpr int kBoxFrames = 900;
constexpr float kNoX = 537;
constexpr float kNoY = 524;
constexpr int kFirstPress = 330;
constexpr int kPressEvery = 60;
const char* const kGameOfVersion1 = "luaMain: the scripts of resource version 1 have started";
const char* const kGameOfVersion11 = "luaMain: the scripts of resource version 11 have started";
const char* const kList = "GET /update/shop.xml";
const char* const kNoList = "update: the version list could not be downloaded from http://127.0.0.1:";
const char* const kNotDownloaded = "/update/r11.zip could not be downloaded; the game starts on the installed resources";
const char* const kNoMatch = "/update/r11.zip does not match its digest and was deleted";
const char* const kArchive = "GET /update/r11.zip";
// The network settings' data file ("common/config/" and the MD5 of "network_config"), which the run folder
// writes and the packed resources leave out.
const char* const kSettingsFile = "common/config/d0faf412ba64969efae318d33b5237d2";
// The demo's game server settings script, which the packed resources leave out as well.
const char* const kGameSettingsScript = "common/config/game/server.lua";

std::string source(const std::string& relative) { return std::string(QEL_SOURCE_DIR) + "/" + relative; }

// A loopback port nothing listens on.
unsigned short closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned short port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The files below a folder by their path inside it, with their bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::is_directory(folder))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readWholeFile(entry.path().string());
    return files;
}

// What a fault does to one launch.
struct Fault {
    // A list of the server's faults/ folder served in place of update/shop.xml; "-" serves none (404).
    std::string list;
    bool serverDown = false;
    std::string killPoint;
    unsigned long long fileSizeLimit = 0;
    // Presses the unpack-error box's "no"; the launch runs kBoxFrames, the game need not start.
    bool pressNo = false;
};

Fault listed(const char* list)
{
    Fault fault;
    fault.list = list;
    return fault;
}

Fault killedAt(const char* list, const char* point)
{
    Fault fault = listed(list);
    fault.killPoint = point;
    return fault;
}

Fault serverDown()
{
    Fault fault;
    fault.serverDown = true;
    return fault;
}

Fault pressingNo(const char* list)
{
    Fault fault = listed(list);
    fault.pressNo = true;
    return fault;
}

Fault limitedTo(unsigned long long bytes)
{
    Fault fault;
    fault.fileSizeLimit = bytes;
    return fault;
}

struct Launch {
    KillTestRunner::Result result;
    // The request lines the server received, without their query and protocol: "GET /update/shop.xml".
    std::vector<std::string> requests;
};

// A run folder of its own, the server's content copied so a fault may change it, and the server on it.
class Road {
public:
    Road()
    {
        fs::copy(QEL_DEMO_SERVER, m_dir.file("server"), fs::copy_options::recursive);
        UpdateServer::Options options;
        options.root = m_dir.file("server");
        options.fillOrigin = true;
        m_server = std::make_unique<UpdateServer>(QEL_SOURCE_DIR, options);
        KillTestRunner::Options prepare;
        prepare.arguments = {source("tests/support/demo_road.py"), "prepare", "--run", run(), "--resources",
                             QEL_DEMO_RESOURCES};
        m_prepared = KillTestRunner::run("python3", prepare).exitedWith(0) && m_server->port() != 0;
        // The archive's files as they are installed, for the checks of what the download directory holds.
        m_packed = filesBelow(QEL_DEMO_RESOURCES);
        m_packed.erase("common.zip");
        m_packed.erase(kSettingsFile);
        m_packed.erase(kGameSettingsScript);
        const std::string unpacked = m_dir.makeDir("r11");
        const std::string command = "unzip -q " + std::string(QEL_DEMO_SERVER) + "/update/r11.zip -d " + unpacked;
        m_prepared = m_prepared && std::system(command.c_str()) == 0;
        m_update = filesBelow(unpacked);
    }

    bool prepared() const { return m_prepared; }
    std::string run() const { return m_dir.file("run"); }
    std::string download(const std::string& name = "") const { return run() + "/store/download/" + name; }

    // A launch on the run folder; a recovery presses "no" when a box opens, but ends once the game has started.
    Launch launch(const Fault& fault = {}, bool recovery = false)
    {
        const std::string list = m_dir.file("server/update/shop.xml");
        const std::string good = readWholeFile(list);
        if (fault.list == "-")
            fs::remove(list);
        else if (!fault.list.empty())
            fs::copy_file(m_dir.file("server/faults/" + fault.list), list, fs::copy_options::overwrite_existing);
        KillTestRunner::Options options;
        const unsigned short port = fault.serverDown ? closedPort() : m_server->port();
        options.arguments = {source("tests/support/demo_road.py"), "launch", "--run", run(), "--port",
                             std::to_string(port), "--host", QEL_HOST_BINARY, "--datafile", QEL_DATAFILE_TOOL};
        const bool toTheEnd = fault.pressNo && !recovery;
        if (!toTheEnd)
            options.arguments.insert(options.arguments.end(), {"--until", kGameStarted});
        const int frames = toTheEnd ? kBoxFrames : kFrameLimit;
        options.arguments.insert(options.arguments.end(), {"--frames", std::to_string(frames)});
        const std::string at = std::to_string(kNoX) + "," + std::to_string(kNoY);
        for (int frame = kFirstPress; fault.pressNo && frame + 1 < std::min(frames, kBoxFrames); frame += kPressEvery)
            options.arguments.insert(options.arguments.end(), {"--touch", std::to_string(frame) + ",began," + at,
                                                               "--touch", std::to_string(frame + 1) + ",ended," + at});
        options.killPoint = fault.killPoint;
        options.fileSizeLimit = fault.fileSizeLimit;
        options.timeoutMs = (frames / 60 + 20) * 1000;
        Launch launch;
        launch.result = KillTestRunner::run("python3", options);
        m_dir.write("server/update/shop.xml", good);
        for (const std::string& event : m_server->events()) {
            if (event.rfind("request ", 0) != 0)
                continue;
            const std::string line = event.substr(8);
            launch.requests.push_back(line.substr(0, line.find_first_of("? ", line.find(' ') + 1)));
        }
        return launch;
    }

    // The store file "versionCode": its int, or nullopt when it is missing or not one int.
    std::optional<int> versionCode() const
    {
        const std::string bytes = readWholeFile(run() + "/store/versionCode");
        if (bytes.size() != 4)
            return std::nullopt;
        TQInputStream* stream = new TQInputStream(bytes.data(), static_cast<unsigned int>(bytes.size()));
        const int code = stream->readInt();
        stream->release();
        return code;
    }

    // The store file "UnZipInfo" as "NAME DONE", "" when it is missing, "unreadable" when it is not one record.
    std::string unZipInfo() const
    {
        const std::string path = run() + "/store/UnZipInfo";
        if (!fs::exists(path))
            return "";
        const std::string bytes = readWholeFile(path);
        TQInputStream* stream = new TQInputStream(bytes.data(), static_cast<unsigned int>(bytes.size()));
        TQString name;
        const bool read = stream->readString(name) && stream->getRemainSize() == 1;
        const int done = read ? stream->readByte() : -1;
        stream->release();
        return read ? std::string(name.getData(), name.length()) + " " + std::to_string(done) : "unreadable";
    }

    // "" when every installed file of the download directory is whole: the packed resources' or the archive's
    // version of it, nothing else but the version list, the extractor's side files and a downloaded archive.
    std::string resourcesWhole() const
    {
        std::string faults;
        for (const auto& [name, bytes] : filesBelow(download())) {
            const auto packed = m_packed.find(name);
            const auto update = m_update.find(name);
            const bool known = (packed != m_packed.end() && packed->second == bytes) ||
                               (update != m_update.end() && update->second == bytes);
            const bool extra = name == "shop.xml" || name.find(".zip") != std::string::npos ||
                               fs::path(name).filename() == ".tqzip-part";
            if (!known && !extra)
                faults += name + " is not an installed file; ";
        }
        return faults;
    }

    // "" when the download directory holds every packed file and, with the update, all of the archive's.
    std::string installed(bool withUpdate) const
    {
        std::map<std::string, std::string> expected = m_packed;
        if (withUpdate)
            for (const auto& [name, bytes] : m_update)
                expected[name] = bytes;
        const std::map<std::string, std::string> present = filesBelow(download());
        std::string faults;
        for (const auto& [name, bytes] : expected) {
            const auto found = present.find(name);
            if (found == present.end())
                faults += name + " missing; ";
            else if (found->second != bytes)
                faults += name + " differs; ";
        }
        return faults;
    }

private:
    TempDir m_dir;
    std::unique_ptr<UpdateServer> m_server;
    bool m_prepared = false;
    std::map<std::string, std::string> m_packed;
    std::map<std::string, std::string> m_update;
};

bool has(const Launch& launch, const std::string& text)
{
    return launch.result.output.find(text) != std::string::npos;
}

using Requests = std::vector<std::string>;
} // namespace

// The first launch extracts the packed resources, asks for the list and then the archive, unpacks it and runs its
// scripts; the second finds nothing newer on the list.
TEST(StartUpRoad, AFirstLaunchUpdatesTheResourcesAndASecondOnlyAsksForTheList)
{
    Road road;
    ASSERT_TRUE(road.prepared());
    const Launch first = road.launch();
    ASSERT_TRUE(first.result.exitedWith(0)) << first.result.describe();
    EXPECT_EQ(first.requests, (Requests{kList, kArchive}));
    EXPECT_EQ(road.versionCode(), 27);
    EXPECT_EQ(road.unZipInfo(), "r11.zip 1");
    EXPECT_TRUE(fs::exists(road.download("shop.xml")));
    EXPECT_FALSE(fs::exists(road.download("r11.zip")));
    EXPECT_EQ(road.installed(true), "");
    EXPECT_TRUE(has(first, "scripts of resource version 11")) << first.result.output;
    EXPECT_TRUE(has(first, kGameOfVersion11)) << first.result.output;

    const Launch second = road.launch();
    ASSERT_TRUE(second.result.exitedWith(0)) << second.result.describe();
    EXPECT_EQ(second.requests, (Requests{kList}));
    EXPECT_TRUE(has(second, kGameOfVersion11)) << second.result.output;
    EXPECT_EQ(road.unZipInfo(), "r11.zip 1");
}

namespace {
struct FaultCase {
    const char* name;
    // Starts from a store whose packed resources are extracted already (a launch that found no list).
    bool extracted;
    Fault fault;
    // How the launch with the fault ends: exit 0, or killed at its point.
    bool killed;
    // The requests of the launch with the fault, in order; with repeats, the pair repeats one or more times more.
    Requests requests;
    bool repeats;
    // A line of its output naming the failure.
    const char* failure;
    // Whether it starts the game on the installed resources.
    bool game;
    // What it may leave in "UnZipInfo".
    std::vector<std::string> unZipInfo;
    // The requests of the launch after it, without the fault.
    Requests recovery;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// Whether the requests are the pair, then the pair again any number of times (the last one perhaps begun only).
bool repeated(const Requests& requests, const Requests& pair)
{
    if (requests.size() < pair.size())
        return false;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (requests[i] != pair[i % pair.size()])
            return false;
    return true;
}

class StartUpRoadFault : public testing::TestWithParam<FaultCase> {};
} // namespace

TEST_P(StartUpRoadFault, LeavesTheResourcesWholeAndTheStoreReadableAndTheNextLaunchCompletes)
{
    const FaultCase& c = GetParam();
    Road road;
    ASSERT_TRUE(road.prepared());
    if (c.extracted) {
        const Launch setUp = road.launch(listed("-"));
        ASSERT_TRUE(setUp.result.exitedWith(0)) << setUp.result.describe();
        ASSERT_EQ(road.versionCode(), 27) << setUp.result.output;
    }

    const Launch faulty = road.launch(c.fault);
    if (c.killed) {
        ASSERT_EQ(faulty.result.ending, KillTestRunner::Ending::KilledAtPoint) << faulty.result.describe();
    } else {
        ASSERT_TRUE(faulty.result.exitedWith(0)) << faulty.result.describe();
    }
    if (c.repeats) {
        EXPECT_TRUE(repeated(faulty.requests, c.requests)) << testing::PrintToString(faulty.requests);
    } else {
        EXPECT_EQ(faulty.requests, c.requests);
    }
    EXPECT_TRUE(has(faulty, c.failure)) << faulty.result.output;
    EXPECT_EQ(has(faulty, kGameOfVersion1), c.game) << faulty.result.output;
    EXPECT_EQ(road.resourcesWhole(), "");
    const std::string record = road.unZipInfo();
    EXPECT_NE(std::find(c.unZipInfo.begin(), c.unZipInfo.end(), record), c.unZipInfo.end()) << record;
    if (fs::exists(road.run() + "/store/versionCode")) {
        EXPECT_EQ(road.versionCode(), 27);
    }
    // A failed download leaves no side file; a killed one may, which the next download of it replaces.
    if (!c.killed) {
        EXPECT_FALSE(fs::exists(road.download("r11.zip.part")));
    }
    // Nothing of an archive that did not unpack is written: the version file comes with the archive alone.
    if (record.rfind("r11.zip", 0) != 0) {
        EXPECT_FALSE(fs::exists(road.download("common/version.txt")));
    }
    if (record.empty()) {
        EXPECT_FALSE(fs::exists(road.download("r11.zip")));
    }

    const Launch recovery = road.launch(c.fault.pressNo ? pressingNo("") : Fault{}, true);
    ASSERT_TRUE(recovery.result.exitedWith(0)) << recovery.result.describe();
    EXPECT_EQ(recovery.requests, c.recovery);
    EXPECT_TRUE(has(recovery, kGameOfVersion11)) << recovery.result.output;
    EXPECT_EQ(road.versionCode(), 27);
    EXPECT_EQ(road.unZipInfo(), "r11.zip 1");
    EXPECT_FALSE(fs::exists(road.download("r11.zip")));
    EXPECT_FALSE(fs::exists(road.download("r11.zip.part")));
    EXPECT_EQ(road.installed(true), "");
}

// The archive is 1,505 bytes and the list about 500, so a limit of 1,000 bytes a file stops the archive's download.
INSTANTIATE_TEST_SUITE_P(Faults, StartUpRoadFault,
    testing::Values(
        FaultCase{"ServerDown", false, serverDown(), false, {}, false, kNoList, true, {""}, {kList, kArchive}},
        FaultCase{"NoList", false, listed("-"), false, {kList}, false, kNoList, true, {""}, {kList, kArchive}},
        // The box opens; its "no" unpacks again, and the second failure deletes the archive and asks for the list,
        // which offers it again, and so on at each press. The next launch, whose first "no" meets either the box
        // of the archive left behind or none, gets the whole archive.
        FaultCase{"BadArchiveWithoutDigest", true, pressingNo("nodigest.xml"), false,
                  {kList, "GET /faults/bad.zip"}, true,
                  "update: the archive failed twice; it is deleted and the version list offers it anew", false,
                  {"bad.zip 0", ""}, {kList, kArchive}},
        FaultCase{"DigestMismatch", true, listed("mismatch.xml"), false, {kList, kArchive}, false, kNoMatch, true,
                  {""}, {kList, kArchive}},
        FaultCase{"DownloadKilled", true, killedAt("drip.xml", "archive-piece"), true,
                  {kList, "GET /_/slow/256/100/update/r11.zip"}, false, "kill point archive-piece", false, {""},
                  {kList, kArchive}},
        FaultCase{"ExtractionKilled", false, killedAt("", "extraction-half"), true, {}, false,
                  "kill point extraction-half", false, {""}, {kList, kArchive}},
        FaultCase{"UnpackKilled", true, killedAt("", "unpack-half"), true, {kList, kArchive}, false,
                  "kill point unpack-half", false, {"r11.zip 0"}, {}},
        FaultCase{"DiskFull", true, limitedTo(1000), false, {kList, kArchive}, false, kNotDownloaded, true, {""},
                  {kList, kArchive}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
