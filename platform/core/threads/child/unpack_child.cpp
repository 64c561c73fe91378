// The child program of the extractor's kill and write-failure tests: unpacks one archive while ticking the
// Scheduler, prints what its delegate hears, and passes the kill point "half" once the percent reaches 50.
//
//   unpack_child ARCHIVE DESTINATION [FILE_SIZE_LIMIT]
//
// Exits 0 when the unpack completed, 1 on its error, 2 for bad arguments or when it did not end in time.
#include "KillPoint.h"
#include "Scheduler.h"
#include "TQZip.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {
class PrintingDelegate : public TQEngine::TQZipDelegate {
public:
    int ended = -1;

    void onZipUncompressError(TQEngine::TQZip*, const char* file) override { end(1, "error", file); }
    void onZipUncompressBegin(TQEngine::TQZip*, const char* file) override { std::printf("begin %s\n", file); }
    void onZipUncompressing(TQEngine::TQZip*, const char*, int percent) override
    {
        std::printf("percent %d\n", percent);
        std::fflush(stdout);
        if (percent >= 50)
            KillPoint::reached("half");
    }
    void onZipUncompressCompleted(TQEngine::TQZip*, const char* file) override { end(0, "completed", file); }

private:
    void end(int code, const char* word, const char* file)
    {
        std::printf("%s %s\n", word, file);
        ended = code;
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    if (argc == 4) {
        // A write past the limit must fail with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(std::strtoull(argv[3], nullptr, 10)), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    PrintingDelegate delegate;
    auto* zip = new TQEngine::TQZip();
    zip->setDelegate(&delegate);
    zip->uncompressFile(argv[1], argv[2]);
    zip->release();
    // Ticks back to back, so the percent is seen close to where the worker is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (delegate.ended < 0 && std::chrono::steady_clock::now() < deadline)
        Scheduler::sharedScheduler()->tick(1.0f / 60);
    Scheduler::purgeSharedScheduler();
    return delegate.ended < 0 ? 2 : delegate.ended;
}
