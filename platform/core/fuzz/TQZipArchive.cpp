// Fuzzes the archive reader: opening from memory, the checks of every entry, and the writing of what passes
// them into a scratch folder that is removed after each input.
#include "TQZipArchive.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {
int removeOne(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeTree(const std::string& path) { ::nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS); }

// A fresh scratch folder, in memory where the machine has one, so the flush at the end of each extraction
// costs nothing; empty when it could not be made.
std::string makeScratch()
{
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/qel-fuzz-zip-XXXXXX");
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TQEngine::TQZipArchive archive;
    if (archive.openMemory(data, size) && archive.check(1 << 20)) {
        std::atomic<uint64_t> written{0};
        const std::atomic<bool> cancel{false};
        const std::string scratch = makeScratch();
        if (scratch.empty())
            std::abort();
        archive.extractTo(scratch + "/out", written, cancel);
        removeTree(scratch);
    }
    return 0;
}
