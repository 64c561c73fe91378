// What an extractor tells the one who asked for an unpack: its start, its progress and how it ended.
#pragma once

namespace TQEngine {

class TQZip;

// Called on the main thread during the Scheduler's tick, never inside the request that started the unpack. The
// file is the archive as the request named it.
class TQZipDelegate {
public:
    virtual void onZipUncompressError(TQZip* zip, const char* file) = 0;
    virtual void onZipUncompressBegin(TQZip* zip, const char* file) = 0;
    // Percent of the uncompressed bytes written so far, 0 to 100; reported only when it has grown.
    virtual void onZipUncompressing(TQZip* zip, const char* file, int percent) = 0;
    virtual void onZipUncompressCompleted(TQZip* zip, const char* file) = 0;

protected:
    // Nobody deletes a delegate through this interface.
    ~TQZipDelegate() = default;
};

} // namespace TQEngine
