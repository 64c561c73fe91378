// The extractor's requests, its worker and the delegate calls at the Scheduler's tick.
#include "TQZip.h"

#include "EngineLog.h"
#include "Scheduler.h"
#include "TQFile.h"
#include "TQPath.h"
#include "TQZipArchive.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <system_error>

namespace TQEngine {

const char* const TQZip::kPackedArchiveName = "common.zip";

namespace {
// Main thread only: the extractor whose unpack runs, so that two never write at once.
TQZip* g_running = nullptr;
std::string g_expansionFile;
uint64_t g_maxUncompressedSize = uint64_t(2) << 30;
} // namespace

// What the worker needs and what it reports back; shared, so the worker never reaches the extractor itself.
struct TQZip::Job {
    std::string archive;
    std::string destination;
    uint64_t maxTotal = 0;
    std::atomic<uint64_t> total{0};
    std::atomic<uint64_t> written{0};
    std::atomic<bool> cancel{false};
    // Released once `completed` is written.
    std::atomic<bool> finished{false};
    bool completed = false;

    int percent() const
    {
        const uint64_t all = total.load(std::memory_order_relaxed);
        const uint64_t done = written.load(std::memory_order_relaxed);
        if (all == 0)
            return 0;
        const uint64_t share = all > std::numeric_limits<uint64_t>::max() / 100 ? done / (all / 100) : done * 100 / all;
        return static_cast<int>(std::min<uint64_t>(share, 100));
    }
};

void TQZip::setExpansionFile(const std::string& path) { g_expansionFile = path; }

const std::string& TQZip::expansionFile() { return g_expansionFile; }

void TQZip::setMaxUncompressedSize(uint64_t bytes) { g_maxUncompressedSize = bytes; }

uint64_t TQZip::maxUncompressedSize() { return g_maxUncompressedSize; }

TQZip::~TQZip()
{
    if (m_job)
        m_job->cancel.store(true);
    if (m_worker.joinable())
        m_worker.join();
    if (g_running == this)
        g_running = nullptr;
}

bool TQZip::uncompressFile(const char* archivePath, const char* destination)
{
    return start(archivePath ? archivePath : "", destination ? destination : "", false);
}

bool TQZip::uncompressObbResources()
{
    const std::string& archive = expansionFile();
    if (archive.empty() || !TQFile::isFileExists(archive.c_str()))
        return false;
    return start(archive, TQPath::getSingleton()->m_downloadPath.getData(), false);
}

void TQZip::uncompressApkResources()
{
    const TQPath* paths = TQPath::getSingleton();
    const std::string archive = std::string(paths->m_resourcePath.getData()) + kPackedArchiveName;
    const bool present = !paths->m_resourcePath.isEmpty() && TQFile::isFileExists(archive.c_str());
    start(archive, paths->m_downloadPath.getData(), !present);
}

bool TQZip::start(const std::string& archivePath, const std::string& destination, bool nothingToExtract)
{
    if (g_running) {
        EngineLog::log("TQZip: an unpack is running, so %s is not unpacked", archivePath.c_str());
        return false;
    }
    if (m_worker.joinable())
        m_worker.join();
    auto job = std::make_shared<Job>();
    job->archive = archivePath;
    job->destination = destination;
    job->maxTotal = g_maxUncompressedSize;
    if (nothingToExtract) {
        job->completed = true;
        job->finished.store(true);
    } else {
        try {
            m_worker = std::thread(&TQZip::work, job);
        } catch (const std::system_error& error) {
            EngineLog::log("TQZip: %s: no worker thread: %s", archivePath.c_str(), error.what());
            job->finished.store(true);
        }
    }
    m_job = job;
    m_begun = false;
    m_percent = 0;
    g_running = this;
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&TQZip::poll), this, 0, false);
    return true;
}

void TQZip::work(std::shared_ptr<Job> job)
{
    bool ok = false;
    std::string error;
    {
        // Freed before the job is marked finished, since the main thread reports the end at its next tick and
        // an archive of 10,000 entries takes milliseconds to free.
        TQZipArchive archive;
        ok = archive.openFile(job->archive) && archive.check(job->maxTotal);
        if (ok) {
            job->total.store(archive.totalSize(), std::memory_order_relaxed);
            ok = archive.extractTo(job->destination, job->written, job->cancel);
        }
        error = archive.error();
    }
    if (!ok && !job->cancel.load())
        EngineLog::log("TQZip: %s: %s", job->archive.c_str(), error.c_str());
    job->completed = ok;
    job->finished.store(true, std::memory_order_release);
}

void TQZip::poll(float)
{
    // The delegate may drop its hold on this extractor or change the delegate from any call; the Scheduler
    // holds the extractor through this call, and the job is held here.
    std::shared_ptr<Job> job = m_job;
    if (!job)
        return;
    if (!m_begun) {
        m_begun = true;
        if (m_delegate)
            m_delegate->onZipUncompressBegin(this, job->archive.c_str());
    }
    const bool finished = job->finished.load(std::memory_order_acquire);
    if (finished && !job->completed) {
        finish(false);
        return;
    }
    // 100 only once the unpack has completed: the last file's check may still fail after its last byte.
    const int percent = finished ? 100 : std::min(job->percent(), 99);
    if (percent > m_percent) {
        m_percent = percent;
        if (m_delegate)
            m_delegate->onZipUncompressing(this, job->archive.c_str(), percent);
    }
    if (finished)
        finish(true);
}

void TQZip::finish(bool completed)
{
    // Over before the delegate hears the end, so that it may start the next unpack from its call. The worker
    // has finished its work but may still be ending (its thread's memory goes back to the system); it is
    // joined by the next request or the destructor, outside this frame.
    std::shared_ptr<Job> job = std::move(m_job);
    if (g_running == this)
        g_running = nullptr;
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&TQZip::poll), this);
    if (!m_delegate)
        return;
    if (completed)
        m_delegate->onZipUncompressCompleted(this, job->archive.c_str());
    else
        m_delegate->onZipUncompressError(this, job->archive.c_str());
}

} // namespace TQEngine
