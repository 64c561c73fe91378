// Fuzz target: a video file's property list.
#include "AutoreleasePool.h"
#include "EngineLog.h"
#include "PropertyList.h"
#include "VideoPlayer.h"

#include <cstdint>
#include <cstdlib>

// Checks both outcomes of readSettings: accepted settings must have a duration of zero or more,
// and refused ones must come with a reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        EngineLog::setEcho(false);
        return true;
    }();
    (void)ready;
    StringObjectDictionary* settings = PropertyList::dictionaryFromData(reinterpret_cast<const char*>(data), size);
    VideoPlayer::FileSettings read;
    std::string error;
    if (VideoPlayer::readSettings(settings, &read, &error)) {
        // Written as a negation so that NaN, which fails every comparison, aborts too.
        if (!(read.duration >= 0))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    AutoreleasePool::shared().drain();
    return 0;
}
