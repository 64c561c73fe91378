// Fuzz target: any bytes stored as a report and replayed by the battle processor. The replay splits them into
// records and must give the stop rule's answer (true once a record before a bad one was handled, false when the
// first is bad) and keep the last result record before the stop, as an independent walk of the frames finds them.
// A begin record may make a scene, whose set-up fails here (no resources), and a scene's end frees the result: so
// after a begin record the result need only be one of the result records.
#include "AutoreleasePool.h"
#include "BattleCommand.h"
#include "BattleMessageProcessor.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "PathResolver.h"
#include "TQDataTransStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
// Many records of every size; a larger report only repeats the same splitting.
constexpr std::size_t kMaxInput = 64 * 1024;

struct Walk {
    bool played = false;
    // The command and body of every result record before the stop, in order.
    std::vector<std::vector<unsigned char>> results;
    bool sawBegin = false;
};

Walk walkFrames(const uint8_t* data, size_t size)
{
    Walk walk;
    bool anyRecord = false;
    bool whole = true;
    size_t at = 0;
    while (at < size) {
        const size_t length = size - at >= 2 ? static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8 : 0;
        if (length < 2 || length > size - at) {
            whole = false;
            break;
        }
        const uint8_t* body = data + at + 2;
        const size_t bodySize = length - 2;
        const unsigned short command = bodySize >= 2 ? static_cast<unsigned short>(body[0] | body[1] << 8) : 0;
        if (command == BattleCommandResult)
            walk.results.emplace_back(body, body + bodySize);
        walk.sawBegin = walk.sawBegin || command == BattleCommandBegin;
        anyRecord = true;
        at += length;
    }
    walk.played = whole || anyRecord;
    return walk;
}

// The resource root is the scratch folder; the processor's report cache lies in no store, so none is set.
void prepareRoots()
{
    static const bool done = [] {
        FuzzScratchFolder& scratch = FuzzScratchFolder::shared();
        std::filesystem::create_directories(scratch.pathOf("report"));
        PathResolver::shared().setRoot(PathResolver::Resources, scratch.pathOf(""));
        return true;
    }();
    (void)done;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog quiet;
    if (size > kMaxInput)
        return 0;
    prepareRoots();
    FuzzScratchFolder::shared().write("report/fuzzed", data, size);
    BattleMessageProcessor* processor = BattleMessageProcessor::getSingleton();
    processor->setResult(nullptr);
    const bool played = processor->playReport("report/fuzzed");
    const Walk expected = walkFrames(data, size);
    // An empty file is not played, though no record in it is bad.
    if (played != (size > 0 && expected.played))
        std::abort();
    const TQDataTransStream* result = processor->getResult();
    if (!expected.sawBegin) {
        if (expected.results.empty() ? result != nullptr : !result || result->contents() != expected.results.back())
            std::abort();
    } else if (result && std::find(expected.results.begin(), expected.results.end(), result->contents()) ==
                             expected.results.end()) {
        std::abort();
    }
    BattleMessageProcessor::purgeSingleton();
    AutoreleasePool::shared().drain();
    return 0;
}
