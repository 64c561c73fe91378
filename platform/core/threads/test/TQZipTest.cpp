// The archive extractor: Info-ZIP archives unpack like unzip, bad and hostile archives give one Error and write
// nothing, failed writes and kills leave whole files, the first-run sources, and the extractor's lifetime.
#include "AutoreleasePool.h"
#include "DeflatableText.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "KillTestRunner.h"
#include "TQZip.h"
#include "TQZipArchive.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using TQEngine::TQZip;
namespace fs = std::filesystem;

namespace {
// Records what the delegate hears, and on which thread.
class Recorder : public TQEngine::TQZipDelegate {
public:
    // One call to the delegate. The percent is -1 for every kind but "percent".
    struct Event {
        std::string kind;
        std::string file;
        int percent;
        bool onMainThread;
    };
    std::vector<Event> events;
    // These hooks run inside the delegate call, after the event was recorded, so a test can act on
    // the extractor from there. Either may stay unset.
    std::function<void(TQZip*)> onCompleted;
    std::function<void(TQZip*)> onBegin;

    void onZipUncompressError(TQZip*, const char* file) override { record("error", file); }
    void onZipUncompressBegin(TQZip* zip, const char* file) override
    {
        record("begin", file);
        if (onBegin)
            onBegin(zip);
    }
    void onZipUncompressing(TQZip*, const char* file, int percent) override { record("percent", file, percent); }
    void onZipUncompressCompleted(TQZip* zip, const char* file) override
    {
        record("completed", file);
        if (onCompleted)
            onCompleted(zip);
    }

    int count(const std::string& kind) const
    {
        int n = 0;
        for (const Event& event : events)
            n += event.kind == kind;
        return n;
    }
    // Turns true at the first end and stays true, so it cannot be used to wait for a second unpack
    // with the same recorder.
    bool ended() const { return count("completed") + count("error") > 0; }

private:
    void record(const char* kind, const char* file, int percent = -1)
    {
        // A null name is stored as "(null)", because building a std::string from a null pointer is
        // undefined. The failure then shows up as a wrong name.
        events.push_back(Event{kind, file ? file : "(null)", percent, std::this_thread::get_id() == m_main});
    }
    // Taken when the recorder is built, so it has to be built on the thread that steps the
    // director.
    std::thread::id m_main = std::this_thread::get_id();
};

// Counts its lives, so a test sees when the extractor is gone.
struct CountedZip : TQZip {
    // Counts constructions minus destructions, for tests that have let go of their own reference
    // and cannot ask the object any more.
    static int alive;
    CountedZip() { ++alive; }
    ~CountedZip() override { --alive; }
};
int CountedZip::alive = 0;

// A tool run with a UTF-8 locale, so zip, unzip and Python all keep names as UTF-8 bytes.
void runTool(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory = "")
{
    KillTestRunner::Options options;
    options.arguments = arguments;
    options.workingDirectory = directory;
    options.environment = {"LC_ALL=C.UTF-8"};
    const KillTestRunner::Result result = KillTestRunner::run(program, options);
    // A failed tool marks the test as failed but leaves only this helper; the caller goes on,
    // perhaps without the expected archive.
    ASSERT_TRUE(result.exitedWith(0)) << program << " " << result.describe();
}

// Zips the whole folder with Info-ZIP; entries named as below the folder, ".bin" files stored, the rest deflated.
std::string zipFolder(const std::string& folder, const std::string& archive, const std::vector<std::string>& flags = {})
{
    // Here -r takes in the subfolders and -n stores names ending in .bin without compression.
    // Because zip runs inside the folder, the archive path must be absolute. It should also be a
    // fresh name outside the folder, since zip adds to an archive that already exists.
    std::vector<std::string> arguments{"-q", "-r", "-n", ".bin"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back(archive);
    arguments.push_back(".");
    runTool("zip", arguments, folder);
    return archive;
}

// Info-ZIP's own result is the reference that the extractor's output is compared with.
void unzipTo(const std::string& archive, const std::string& folder) { runTool("unzip", {"-q", archive, "-d", folder}); }

// A file's size and a 64-bit FNV-1a hash of its bytes: short enough for failure messages.
std::string fingerprint(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    // The bytes are read as unsigned. A negative char would be sign-extended and disturb the upper
    // bits of the hash. An empty file keeps the starting value and reads "file of 0 bytes, hash
    // 14695981039346656037".
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return "file of " + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
}

// Every path below the folder with its kind and, for files, the fingerprint of its bytes.
std::map<std::string, std::string> tree(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    // A missing folder gives the same empty map as an empty one, so a test for "nothing written"
    // holds in both cases.
    if (!fs::exists(folder))
        return entries;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(item.path(), folder).string();
        // Describes the entry itself and not what it points to, so a symbolic link that got
        // unpacked is reported as a link instead of passing for its target.
        const fs::file_status status = item.symlink_status();
        if (fs::is_symlink(status))
            entries[relative] = "link";
        else if (fs::is_directory(status))
            entries[relative] = "folder";
        else
            entries[relative] = fingerprint(readWholeFile(item.path().string()));
    }
    return entries;
}

std::string bytesOf(const std::string& path) { return readWholeFile(path); }

void writeBytes(const std::string& path, const std::string& bytes)
{
    // The stream flushes and closes when it goes out of scope, so the bytes are in the file when
    // the function returns.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct TQZipTest : ::testing::Test {
    void TearDown() override
    {
        // Both settings are static and would carry over into the next test. The size goes back to
        // 2 GiB; the cast comes before the shift because 2 << 30 does not fit an int.
        TQZip::setExpansionFile("");
        TQZip::setMaxUncompressedSize(uint64_t(2) << 30);
        AutoreleasePool::shared().drain();
    }

    // Steps frames, a millisecond apart, until the recorder heard the end (bounded).
    void stepUntilEnded(const Recorder& recorder, int maxFrames = 30000)
    {
        // With a sleep of a millisecond per frame the bound is at least 30 seconds. Reaching it is
        // not reported here, so callers must check afterwards that the end was heard.
        for (int frame = 0; frame < maxFrames && !recorder.ended(); ++frame) {
            director.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Begin first, then rising percents below 100 and, for a completed unpack, 100, then the one end; each with
    // the archive as given and on the main thread.
    static void expectOrderlyEvents(const Recorder& recorder, const std::string& file, bool completed)
    {
        // With two events at least, the front and the back are different ones, and the checks
        // below may read both.
        ASSERT_GE(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events.front().kind, "begin");
        EXPECT_EQ(recorder.events.back().kind, completed ? "completed" : "error");
        EXPECT_EQ(recorder.count("completed") + recorder.count("error"), 1);
        int last = 0;
        // Visits what lies between the first and the last event. Writing i + 1 < size avoids the
        // unsigned wrap that size - 1 has on an empty list.
        for (std::size_t i = 1; i + 1 < recorder.events.size(); ++i) {
            const Recorder::Event& event = recorder.events[i];
            ASSERT_EQ(event.kind, "percent");
            // Starting from 0, this demands strictly rising values: 3, 50, 100 passes, while a
            // repeated 50 or a leading 0 fails.
            EXPECT_GT(event.percent, last);
            last = event.percent;
        }
        // A completed unpack must have told 100. A failed one may have told no percent at all,
        // which leaves 0 and passes.
        if (completed)
            EXPECT_EQ(last, 100);
        else
            EXPECT_LT(last, 100);
        for (const Recorder::Event& event : recorder.events) {
            EXPECT_EQ(event.file, file) << event.kind;
            EXPECT_TRUE(event.onMainThread) << event.kind;
        }
    }

    HeadlessDirector director;
    TempDir dir;
};

// A source tree of every kind Info-ZIP stores: stored and deflated files, nested and empty folders, an empty
// file, UTF-8 names, and one larger file so the percent has room to rise.
void writeSourceTree(const TempDir& dir)
{
    dir.write("src/a/b/c/deep.txt", deflatableText(3000, 1));
    // The .bin ending makes zipFolder store this file, while the .txt files are offered for
    // compression, so one archive covers both ways of reading an entry.
    dir.write("src/a/stored.bin", deflatableText(20000, 2));
    dir.write("src/big.txt", deflatableText(4 << 20, 3));
    // Empty folders exist in the archive only as entries of their own; no file path would create
    // them.
    dir.makeDir("src/empty");
    dir.makeDir("src/nested/empty/inner");
    dir.write("src/zero.txt", "");
    // The names are spelled as bytes, so they do not depend on the encoding of this source file.
    dir.write("src/\xc3\xbcn\xc3\xaf/\xe5\x90\x8d\xe5\x89\x8d.txt", deflatableText(500, 4));
}
} // namespace

TEST_F(TQZipTest, InfoZipArchivesUnpackAsUnzipDoes)
{
    writeSourceTree(dir);
    // The flags change the container, not the contents: -fz forces the zip64 records, and -fd puts
    // each entry's CRC and sizes after its data. All three archives must therefore unpack to the
    // same tree.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"plain", {}},
        {"zip64", {"-fz"}},
        {"data-descriptors", {"-fd"}},
    };
    for (const auto& [name, flags] : cases) {
        SCOPED_TRACE(name);
        const std::string archive = zipFolder(dir.file("src"), dir.file(std::string(name) + ".zip"), flags);
        unzipTo(archive, dir.file(std::string("expected-") + name));
        // Files already there are replaced.
        const std::string target = dir.file(std::string("out-") + name);
        // This and the next file exist with other contents before the unpack, one at the top and
        // one three folders down.
        dir.write(std::string("out-") + name + "/big.txt", "old");
        dir.write(std::string("out-") + name + "/a/b/c/deep.txt", "old");

        Recorder recorder;
        auto* zip = new TQZip();
        zip->setDelegate(&recorder);
        ASSERT_TRUE(zip->uncompressFile(archive.c_str(), target.c_str()));
        EXPECT_TRUE(recorder.events.empty()) << "told inside the request";
        stepUntilEnded(recorder);
        zip->release();

        expectOrderlyEvents(recorder, archive, true);
        // Compares the paths, the empty folders and the contents in one go; a leftover temporary
        // file would show as an extra path.
        EXPECT_EQ(tree(target), tree(dir.file(std::string("expected-") + name)));
    }
}

namespace {
// Hostile archives as Python's zipfile writes them; every one starts with a harmless file, so "nothing written"
// shows that the whole archive was checked first.
const char* const kHostileMaker = R"PY(
import sys, zipfile
out, kind, absolute = sys.argv[1], sys.argv[2], sys.argv[3]
def entry(z, name, data=b'x', mode=0o100644):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    z.writestr(info, data)
names = {'parent': '../evil', 'nested-parent': 'a/../../evil', 'absolute': absolute, 'backslash': 'dir\\..\\evil',
         'drive': 'C:/evil', 'dot': 'a/./evil', 'empty-component': 'a//evil', 'reserved': 'a/.tqzip-part',
         'nul': 'evilQtail'}
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    entry(z, 'ok.txt', b'fine')
    if kind in names:
        entry(z, names[kind])
    elif kind == 'symlink':
        entry(z, 'link', b'../..', 0o120777)
        entry(z, 'link/evil')
    elif kind == 'device':
        entry(z, 'dev', b'', 0o020644)
    elif kind == 'too-big':
        entry(z, 'one', b'a' * 600)
        entry(z, 'two', b'b' * 600)
if kind == 'nul':
    data = open(out, 'rb').read().replace(b'evilQtail', b'evil\x00tail')
    open(out, 'wb').write(data)
)PY";

// The kind picks a branch of the script; an unknown one gives an archive with only ok.txt, which
// unpacks normally. For the NUL case the name is patched into the finished file, since zipfile
// cuts names at a NUL. The replacement has the same nine bytes, so every offset in the archive
// stays right.
std::string hostileArchive(const TempDir& dir, const std::string& kind)
{
    const std::string archive = dir.file(kind + ".zip");
    // The absolute name points into the test's own folder. An extractor that followed it would
    // create abs-evil there, and the comparison of the whole folder would show it.
    runTool("python3", {"-c", kHostileMaker, archive, kind, dir.file("abs-evil")});
    return archive;
}

std::string truncatedCopy(const TempDir& dir, const std::string& archive, int percent)
{
    const std::string bytes = bytesOf(archive);
    const std::string copy = dir.file("cut" + std::to_string(percent) + ".zip");
    // Multiplying before dividing keeps the precision, and rounding down makes any cut below 100
    // lose at least a byte. An archive's closing directory record sits at its very end, so even
    // the 99 % copy is damaged there.
    writeBytes(copy, bytes.substr(0, bytes.size() * static_cast<std::size_t>(percent) / 100));
    return copy;
}

// One archive of a single file whose data has one byte flipped: stored, only the CRC-32 can tell.
std::string flippedArchive(const TempDir& dir, bool stored)
{
    const std::string name = stored ? "flip.bin" : "flip.txt";
    // The marker lies between two runs of text, 40009 bytes in all. In the stored archive it
    // appears unchanged and can be searched for.
    dir.write("flipsrc/" + name, deflatableText(20000, 5) + "FLIP-HERE" + deflatableText(20000, 6));
    const std::string archive =
        zipFolder(dir.file("flipsrc"), dir.file(stored ? "flip-stored.zip" : "flip-deflated.zip"));
    std::string bytes = bytesOf(archive);
    // Compressed data does not show the marker, so there the middle of the archive is taken,
    // inside the data of its single entry.
    const std::size_t at = stored ? bytes.find("FLIP-HERE") : bytes.size() / 2;
    // One bit changes: the F of the marker (0x46) becomes a G (0x47). Sizes and headers stay as
    // they were.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    writeBytes(archive, bytes);
    // Both variants use the same source folder. Left in place, the first file would end up in the
    // second archive too.
    fs::remove_all(dir.file("flipsrc"));
    return archive;
}
} // namespace

TEST_F(TQZipTest, BadArchivesGiveOneErrorAndWriteNothing)
{
    dir.write("good/one.txt", deflatableText(40000, 7));
    dir.write("good/two.txt", deflatableText(40000, 8));
    const std::string good = zipFolder(dir.file("good"), dir.file("good.zip"));
    dir.write("not-an-archive.zip", deflatableText(5000, 9));

    // Each with the reason the log line gives, so that no case fails for a reason other than its own.
    struct Case {
        // The archive path is complete, and the reason is a piece of the expected log line.
        std::string label;
        std::string archive;
        std::string reason;
    };
    // The list builds every archive before the folder is recorded below. For the deflated flip
    // only the entry's name is expected, because a changed byte may break the stream or merely
    // spoil the checksum. The size case holds 4 + 600 + 600 = 1204 bytes against a limit of 1000,
    // so no single entry is too big but the sum is.
    const std::vector<Case> cases = {
        {"missing file", dir.file("missing.zip"), "cannot open"},
        {"not an archive", dir.file("not-an-archive.zip"), "not a readable archive"},
        {"truncated to 60 %", truncatedCopy(dir, good, 60), "not a readable archive"},
        {"truncated to 99 %", truncatedCopy(dir, good, 99), "not a readable archive"},
        {"flipped byte, stored", flippedArchive(dir, true), "flip.bin: CRC error"},
        {"flipped byte, deflated", flippedArchive(dir, false), "flip.txt: "},
        {"../evil", hostileArchive(dir, "parent"), "\"..\" component"},
        {"a/../../evil", hostileArchive(dir, "nested-parent"), "\"..\" component"},
        {"absolute name", hostileArchive(dir, "absolute"), "an absolute name"},
        {"dir\\..\\evil", hostileArchive(dir, "backslash"), "a backslash"},
        {"C:/evil", hostileArchive(dir, "drive"), "a drive letter"},
        {"a/./evil", hostileArchive(dir, "dot"), "\".\" or"},
        {"a//evil", hostileArchive(dir, "empty-component"), "an empty component"},
        {"the temporary name", hostileArchive(dir, "reserved"), "temporary name"},
        {"NUL in a name", hostileArchive(dir, "nul"), "a NUL byte"},
        {"symbolic link", hostileArchive(dir, "symlink"), "entry \"link\": a link or a device"},
        {"device", hostileArchive(dir, "device"), "entry \"dev\": a link or a device"},
        {"over the size setting", hostileArchive(dir, "too-big"), "more than 1000 bytes"},
    };
    fs::remove_all(dir.file("good"));
    // The target lies two levels down on purpose: "../evil" and "a/../../evil" would both land at
    // out/evil, which is still inside the recorded folder and so would be noticed.
    const std::string target = dir.makeDir("out/target");
    // Covers the whole test folder, not just the target. It is taken once, so every case must
    // leave everything exactly as it was.
    const std::map<std::string, std::string> before = tree(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string& archive = c.archive;
        // The flipped archives hold 40 KiB: only the size case has the low setting.
        TQZip::setMaxUncompressedSize(c.label == "over the size setting" ? 1000 : uint64_t(1) << 20);
        // Otherwise the reason logged for an earlier case could satisfy the check for this one.
        EngineLog::clearRecent();
        Recorder recorder;
        auto* zip = new TQZip();
        zip->setDelegate(&recorder);
        // Even a missing archive is accepted here; what is wrong with it is told later, through
        // the delegate.
        ASSERT_TRUE(zip->uncompressFile(archive.c_str(), target.c_str()));
        stepUntilEnded(recorder);
        zip->release();

        expectOrderlyEvents(recorder, archive, false);
        EXPECT_TRUE(EngineLog::contains("TQZip: " + archive + ": ")) << "no log line";
        EXPECT_TRUE(EngineLog::contains(c.reason)) << "not refused for " << c.reason;
        EXPECT_EQ(tree(dir.path()), before);
    }
}

TEST_F(TQZipTest, ALinkAlreadyInTheTargetLeadsNowhereOutsideIt)
{
    dir.write("src/a/x.txt", "inside");
    const std::string archive = zipFolder(dir.file("src"), dir.file("a.zip"));
    dir.makeDir("elsewhere");
    dir.makeDir("out");
    // The entry a/x.txt has a harmless name. It is the link already on disk that would carry it to
    // elsewhere/x.txt.
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("out/a"));

    Recorder recorder;
    auto* zip = new TQZip();
    zip->setDelegate(&recorder);
    ASSERT_TRUE(zip->uncompressFile(archive.c_str(), dir.file("out").c_str()));
    stepUntilEnded(recorder);
    zip->release();
    // The unpack has to end in an error; skipping the entry and completing would not do.
    expectOrderlyEvents(recorder, archive, false);
    EXPECT_TRUE(tree(dir.file("elsewhere")).empty());
}

namespace {
// Runs the unpack in a process of its own, since a kill or a file-size limit would otherwise hit
// the test program. The child exits with 0 when completed, 1 on an error and 2 when it could not
// run or did not end.
KillTestRunner::Result runChild(const std::string& archive, const std::string& target, const std::string& killPoint,
                                const std::string& fileSizeLimit = "")
{
    KillTestRunner::Options options;
    options.arguments = {archive, target};
    // The child takes either two or three arguments, so the limit is passed only when there is
    // one.
    if (!fileSizeLimit.empty())
        options.arguments.push_back(fileSizeLimit);
    options.killPoint = killPoint;
    return KillTestRunner::run(QEL_UNPACK_CHILD, options);
}
} // namespace

TEST_F(TQZipTest, AWriteThatFailsLeavesTheEarlierFileWhole)
{
    dir.write("src/first.txt", deflatableText(3000, 10));
    dir.write("src/big.bin", deflatableText(3 << 20, 11));
    // The files are named one by one to fix their order: first.txt is unpacked before big.bin
    // fails. The .bin file is stored, at its full 3 MiB.
    runTool("zip", {"-q", "-n", ".bin", dir.file("limit.zip"), "first.txt", "big.bin"}, dir.file("src"));
    dir.write("out/big.bin", "the earlier big.bin");

    // Under a 1 MiB file-size limit the big file's write fails part way.
    const KillTestRunner::Result run = runChild(dir.file("limit.zip"), dir.file("out"), "", "1048576");
    // An exit code of 1 means the delegate heard an error. The child ignores SIGXFSZ, so the
    // failed write returns to the extractor instead of ending the process.
    ASSERT_TRUE(run.exitedWith(1)) << run.describe();
    EXPECT_NE(run.output.find("error " + dir.file("limit.zip")), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("completed"), std::string::npos) << run.output;
    EXPECT_EQ(bytesOf(dir.file("out/big.bin")), "the earlier big.bin");
    // Files finished before the failure stay. The archive itself is sound, so unlike the bad
    // archives this one fails only after writing has begun.
    EXPECT_EQ(bytesOf(dir.file("out/first.txt")), deflatableText(3000, 10));
    // The data goes to this temporary name first, which is how the earlier big.bin stays whole.
    // After a failure the extractor still runs and has to remove it.
    EXPECT_FALSE(fs::exists(dir.file(std::string("out/") + TQEngine::TQZipArchive::kTemporaryName)));
}

TEST_F(TQZipTest, AKillAtHalfLeavesOnlyWholeFilesAndASecondUnpackCompletes)
{
    // 48 files of 512 KiB make 24 MiB, and the kill comes when half of that has been reported.
    const int kFiles = 48;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        // Each file has its own seed, from 100 to 147, so contents written under the wrong name
        // would be noticed. The old contents carry the file name for the same reason.
        dir.write("src/" + name, deflatableText(512 * 1024, 100 + static_cast<uint32_t>(i)));
        dir.write("out/" + name, "old " + name);
    }
    const std::string archive = zipFolder(dir.file("src"), dir.file("kill.zip"));
    unzipTo(archive, dir.file("expected"));

    const KillTestRunner::Result killed = runChild(archive, dir.file("out"), "half");
    ASSERT_EQ(killed.ending, KillTestRunner::Ending::KilledAtPoint) << killed.describe();
    int replaced = 0;
    for (const auto& [name, content] : tree(dir.file("out"))) {
        // A killed process cannot clean up, so the file it was writing may remain under this name.
        // It is the only path allowed to be incomplete.
        if (name == TQEngine::TQZipArchive::kTemporaryName)
            continue;
        const std::string fresh = fingerprint(bytesOf(dir.file("src/" + name)));
        // Each file is either wholly new or wholly old; a cut or mixed one matches neither
        // fingerprint.
        ASSERT_TRUE(content == fresh || content == fingerprint("old " + name)) << name << " is not whole";
        // Adds one for each new file. The bound below is 48 / 2 - 1 = 23, which also catches a
        // kill that came before any real work.
        replaced += content == fresh;
    }
    // At 50 % of the bytes, all but the file being written have been renamed into place.
    EXPECT_GE(replaced, kFiles / 2 - 1);

    // Unpacks over the mixed folder that the kill left behind, without tidying it first.
    const KillTestRunner::Result again = runChild(archive, dir.file("out"), "");
    ASSERT_TRUE(again.exitedWith(0)) << again.describe();
    // The trees are equal only if the leftover temporary file is gone as well.
    EXPECT_EQ(tree(dir.file("out")), tree(dir.file("expected")));
}

TEST_F(TQZipTest, FirstRunSourcesAreTheExpansionFileOrThePackedArchive)
{
    TempResourceRoots roots;
    // The two sources differ in their version and in their other file, so the resulting tree tells
    // which one was unpacked.
    dir.write("obbsrc/common/version.txt", "7\n");
    dir.write("obbsrc/img/a.bin", deflatableText(9000, 12));
    const std::string obb = zipFolder(dir.file("obbsrc"), dir.file("main.7.com.qel.game.obb"));
    unzipTo(obb, dir.file("from-obb"));
    dir.write("apksrc/common/version.txt", "3\n");
    dir.write("apksrc/common/config/load_cfg.ini", deflatableText(700, 13));
    zipFolder(dir.file("apksrc"), dir.file("common.zip"));
    unzipTo(dir.file("common.zip"), dir.file("from-apk"));
    // The packed resources are looked for under this name in the resource folder; each case puts
    // the archive there or takes it away.
    const std::string packed = roots.resourceDir() + "common.zip";

    enum Expansion { None, Missing, Present };
    struct Case {
        const char* label;
        Expansion expansion;
        bool packedArchive;
    };
    const Case cases[] = {
        {"expansion file and packed archive", Present, true},
        {"expansion file only", Present, false},
        {"packed archive only", None, true},
        {"expansion file set but missing, packed archive", Missing, true},
        {"neither", None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The download folder is where both sources unpack to. It is emptied for each case, so
        // files of the case before cannot pass for new ones.
        fs::remove_all(roots.downloadDir());
        fs::create_directories(roots.downloadDir());
        // Removing a file that is not there is no error, so the first case needs no special
        // treatment.
        fs::remove(packed);
        if (c.packedArchive)
            fs::copy_file(dir.file("common.zip"), packed);
        // gone.obb is never created. A path that is set but leads to no file must act as if there
        // were no expansion file.
        TQZip::setExpansionFile(c.expansion == None ? "" : c.expansion == Present ? obb : dir.file("gone.obb"));

        Recorder recorder;
        auto* zip = new TQZip();
        zip->setDelegate(&recorder);
        // As the first start does: the expansion file, else the packed resources.
        const bool fromObb = zip->uncompressObbResources();
        EXPECT_EQ(fromObb, c.expansion == Present);
        if (!fromObb) {
            // After a false return nothing may be under way: three frames pass without an event
            // before the packed resources are asked for.
            director.step(3);
            EXPECT_TRUE(recorder.events.empty());
            zip->uncompressApkResources();
        }
        EXPECT_TRUE(recorder.events.empty());
        stepUntilEnded(recorder);
        zip->release();

        const std::string reported = fromObb ? obb : packed;
        // Success is expected in all five cases. With neither source present the unpack still
        // reports begin, 100 and completed, and simply writes nothing. That differs from
        // uncompressFile, where a missing archive is an error.
        expectOrderlyEvents(recorder, reported, true);
        EXPECT_NE(reported.find(fromObb ? ".obb" : "common.zip"), std::string::npos);
        if (fromObb)
            EXPECT_EQ(tree(roots.downloadDir()), tree(dir.file("from-obb")));
        else if (c.packedArchive)
            EXPECT_EQ(tree(roots.downloadDir()), tree(dir.file("from-apk")));
        else
            EXPECT_TRUE(tree(roots.downloadDir()).empty());
    }
}

TEST_F(TQZipTest, OneUnpackAtATimeAndTheNextMayStartFromCompleted)
{
    dir.write("a/one.txt", deflatableText(200000, 14));
    dir.write("b/two.txt", deflatableText(200000, 15));
    const std::string first = zipFolder(dir.file("a"), dir.file("first.zip"));
    const std::string second = zipFolder(dir.file("b"), dir.file("second.zip"));

    Recorder recorder;
    auto* zip = new TQZip();
    auto* other = new TQZip();
    zip->setDelegate(&recorder);
    ASSERT_TRUE(zip->uncompressFile(first.c_str(), dir.file("out").c_str()));
    // Refused while one runs, by this extractor or any other.
    EngineLog::clearRecent();
    // No frame has been stepped since the first request, so its end cannot have been told yet.
    // Both refusals are therefore certain, however fast the worker is.
    EXPECT_FALSE(zip->uncompressFile(second.c_str(), dir.file("out").c_str()));
    EXPECT_FALSE(other->uncompressFile(second.c_str(), dir.file("out").c_str()));
    EXPECT_TRUE(EngineLog::contains("TQZip: an unpack is running, so " + second + " is not unpacked"));

    // Holds the number of events at the moment of the second request, which is also the index of
    // the next event to come.
    std::size_t eventsAtRequest = 0;
    bool started = false;
    // The end of the second unpack calls this again; the flag keeps it from starting a third.
    recorder.onCompleted = [&](TQZip* from) {
        if (started)
            return;
        // Being accepted from inside the callback means the first unpack no longer counts as
        // running once its end is told.
        started = from->uncompressFile(second.c_str(), dir.file("out").c_str());
        eventsAtRequest = recorder.events.size();
    };
    // stepUntilEnded would return at the first end, so this loop counts to two and gives up on an
    // error.
    for (int frame = 0; frame < 30000 && recorder.count("completed") < 2 && recorder.count("error") == 0; ++frame) {
        director.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(started);
    ASSERT_EQ(recorder.count("completed"), 2);
    ASSERT_LT(eventsAtRequest, recorder.events.size());
    EXPECT_EQ(recorder.events[eventsAtRequest].kind, "begin") << "the next unpack begins at a later tick";
    EXPECT_EQ(recorder.events[eventsAtRequest].file, second);
    // Both unpacks go into the same folder, and the second leaves the first one's file alone.
    EXPECT_EQ(bytesOf(dir.file("out/one.txt")), deflatableText(200000, 14));
    EXPECT_EQ(bytesOf(dir.file("out/two.txt")), deflatableText(200000, 15));
    EXPECT_FALSE(zip->isUncompressing());
    zip->release();
    other->release();
}

TEST_F(TQZipTest, AReleasedExtractorFinishesItsUnpackThenGoes)
{
    dir.write("src/data.txt", deflatableText(2 << 20, 16));
    const std::string archive = zipFolder(dir.file("src"), dir.file("a.zip"));
    Recorder recorder;
    TQZip* zip = new CountedZip();
    zip->setDelegate(&recorder);
    ASSERT_TRUE(zip->uncompressFile(archive.c_str(), dir.file("out").c_str()));
    zip->release();
    // The test holds no reference any more, so the running unpack has to keep its extractor alive.
    // From here on the pointer must not be used.
    EXPECT_EQ(CountedZip::alive, 1);
    stepUntilEnded(recorder);
    // One more frame, as the last reference may be dropped only after the delegate was told of the
    // end.
    director.step();
    expectOrderlyEvents(recorder, archive, true);
    EXPECT_EQ(CountedZip::alive, 0);
    EXPECT_EQ(bytesOf(dir.file("out/data.txt")), deflatableText(2 << 20, 16));
}

TEST_F(TQZipTest, ADelegateSetToNullHearsNothingMore)
{
    dir.write("src/data.txt", deflatableText(1 << 20, 17));
    const std::string archive = zipFolder(dir.file("src"), dir.file("a.zip"));
    Recorder recorder;
    // Takes the delegate away from inside its own callback, so the extractor must look at it again
    // before each later call.
    recorder.onBegin = [](TQZip* zip) { zip->setDelegate(nullptr); };
    auto* zip = new TQZip();
    zip->setDelegate(&recorder);
    ASSERT_TRUE(zip->uncompressFile(archive.c_str(), dir.file("out").c_str()));
    // The recorder never hears the end here, so the loop asks the extractor itself.
    for (int frame = 0; frame < 30000 && zip->isUncompressing(); ++frame) {
        director.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(zip->isUncompressing());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, "begin");
    // Losing the delegate silences the unpack but does not stop it.
    EXPECT_EQ(bytesOf(dir.file("out/data.txt")), deflatableText(1 << 20, 17));
    zip->release();
}

// The Scheduler goes while the worker still runs (the program shuts down): the worker stops, nothing is told,
// and no half-written file stays.
TEST(TQZipShutdown, AnExtractorFreedWithItsSchedulerStopsItsWorker)
{
    TempDir dir;
    for (int i = 0; i < 16; ++i)
        dir.write("src/f" + std::to_string(i) + ".txt", deflatableText(1 << 20, 200 + static_cast<uint32_t>(i)));
    const std::string archive = zipFolder(dir.file("src"), dir.file("a.zip"));
    // Declared outside the block, so the delegate outlives both the extractor and its worker.
    Recorder recorder;
    {
        HeadlessDirector director;
        TQZip* zip = new CountedZip();
        zip->setDelegate(&recorder);
        ASSERT_TRUE(zip->uncompressFile(archive.c_str(), dir.file("out").c_str()));
        // What keeps the extractor alive now goes away with the Scheduler, at the end of this
        // block.
        zip->release();
        // Gives the worker time to get into its 16 MiB. No frame is stepped, so not even the begin
        // event can be delivered.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The count is read right after the block, so the extractor has to be freed by the shutdown
    // itself and not at some later drain.
    EXPECT_EQ(CountedZip::alive, 0);
    EXPECT_TRUE(recorder.events.empty());
    // How far the worker came is left open: no file at all is fine, but each one present must
    // equal its source. A leftover temporary file would have no source to match.
    for (const auto& [name, content] : tree(dir.file("out")))
        EXPECT_EQ(content, fingerprint(bytesOf(dir.file("src/" + name)))) << name;
    AutoreleasePool::shared().drain();
}
