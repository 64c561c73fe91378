// The archive unpacker of the update: one unpack at a time on a worker thread, told to its delegate on the main
// thread during the Scheduler's tick.
#pragma once

#include "EngineObject.h"
#include "TQZipDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace TQEngine {

class TQZip : public EngineObject {
public:
    TQZip() = default;
    // Only reached once no unpack of this extractor runs (a running one is held by the Scheduler), or when the
    // Scheduler is freed under it: then the worker is stopped and its half-written file removed.
    ~TQZip() override;
    TQZip(const TQZip&) = delete;
    TQZip& operator=(const TQZip&) = delete;

    // Not retained; null stops every further call.
    void setDelegate(TQZipDelegate* delegate) { m_delegate = delegate; }
    TQZipDelegate* getDelegate() const { return m_delegate; }

    // The three requests are virtual so that a test can stand in for the extractor.
    //
    // Unpacks the archive into the destination folder. The delegate hears Begin at the next tick, then at most
    // one growing percent per tick up to 100, then Completed, or else Error, each with the archive's path as
    // given. Refused, with a log line and false, while any unpack of the process runs.
    virtual bool uncompressFile(const char* archivePath, const char* destination);
    // Unpacks the expansion file into the download directory and answers true, or answers false, and tells
    // nothing, when no expansion file is set or none is there.
    virtual bool uncompressObbResources();
    // Unpacks the installed resource folder's packed archive "common.zip" into the download directory. Without
    // one there is nothing to extract: Begin, 100 and Completed follow with that archive's path.
    virtual void uncompressApkResources();

    // True from an accepted request until its last call to the delegate.
    bool isUncompressing() const { return m_job != nullptr; }

    // The expansion file's full path (empty: none, the default).
    static void setExpansionFile(const std::string& path);
    static const std::string& expansionFile();
    // The most uncompressed bytes an archive may hold (2 GiB by default); a larger one gives Error and writes
    // nothing.
    static void setMaxUncompressedSize(uint64_t bytes);
    static uint64_t maxUncompressedSize();

    static const char* const kPackedArchiveName;

private:
    struct Job;

    bool start(const std::string& archivePath, const std::string& destination, bool nothingToExtract);
    // The Scheduler's call while a job runs.
    void poll(float dt);
    void finish(bool completed);
    static void work(std::shared_ptr<Job> job);

    TQZipDelegate* m_delegate = nullptr;
    std::shared_ptr<Job> m_job;
    std::thread m_worker;
    bool m_begun = false;
    int m_percent = -1;
};

} // namespace TQEngine
