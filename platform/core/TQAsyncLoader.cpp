// The worker thread, its two queues and the main-thread delivery.
#include "TQAsyncLoader.h"

#include "EngineLog.h"
#include "Scheduler.h"
#include "SharedInstance.h"

#include <algorithm>

// Requests move through two queues: request puts an entry in m_waiting, the worker takes it out,
// runs load and files it in m_finished, and a Scheduler tick swaps that queue out, calls deliver
// and releases the target. m_mutex guards both queues and the values shared with the worker;
// m_manual and m_scheduled are used without it, so the calls that touch them belong on one thread.
// In manual mode loadNow and failNow take the worker's place.
struct TQAsyncLoader::InstancePolicy {
    static TQAsyncLoader* create() { return new TQAsyncLoader(); }
    static void destroy(TQAsyncLoader* loader);
};

TQAsyncLoader* TQAsyncLoader::shared() { return SharedInstance<TQAsyncLoader, InstancePolicy>::get(); }

void TQAsyncLoader::purgeShared() { SharedInstance<TQAsyncLoader, InstancePolicy>::purge(); }

void TQAsyncLoader::InstancePolicy::destroy(TQAsyncLoader* loader)
{
    // Stopped first: the join lets a load in progress end and file its entry in m_finished, so the
    // sweep below finds it and releases its target too.
    loader->stopWorker();
    std::deque<Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(loader->m_mutex);
        dropped.swap(loader->m_waiting);
        for (Entry& entry : loader->m_finished)
            dropped.push_back(std::move(entry));
        loader->m_finished.clear();
    }
    // Released outside the lock, because a last release runs the target's destructor, and a call
    // from there back into the loader would block on the non-recursive mutex.
    for (Entry& entry : dropped)
        engineSafeRelease(entry.target);
    if (loader->m_scheduled) {
        loader->m_scheduled = false;
        Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&TQAsyncLoader::deliverFinished), loader);
    }
    loader->release();
}

TQAsyncLoader::~TQAsyncLoader() { stopWorker(); }

unsigned int TQAsyncLoader::request(EngineObject* target, std::unique_ptr<Job> job, const std::string& description)
{
    if (!job)
        return 0;
    engineSafeRetain(target);
    unsigned int id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = m_nextId++;
        Entry entry;
        entry.id = id;
        entry.target = target;
        entry.job = std::move(job);
        entry.description = description;
        m_waiting.push_back(std::move(entry));
    }
    if (!m_manual)
        startWorker();
    m_wake.notify_one();
    scheduleDelivery();
    return id;
}

unsigned int TQAsyncLoader::outstanding() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_loading covers the job that is in neither queue while it loads; without it deliverFinished
    // could unschedule itself before that result arrives. Two waiting, one loading and one
    // finished give 4.
    return static_cast<unsigned int>(m_waiting.size() + m_finished.size()) + m_loading;
}

void TQAsyncLoader::setManual(bool manual)
{
    m_manual = manual;
    if (manual)
        stopWorker();
    else if (outstanding() > 0)
        startWorker();
}

std::vector<unsigned int> TQAsyncLoader::waitingRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<unsigned int> ids;
    for (const Entry& entry : m_waiting)
        ids.push_back(entry.id);
    return ids;
}

std::string TQAsyncLoader::description(unsigned int request) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& entry : m_waiting)
        if (entry.id == request)
            return entry.description;
    return std::string();
}

bool TQAsyncLoader::loadNow(unsigned int request) { return finish(request, true); }

bool TQAsyncLoader::failNow(unsigned int request) { return finish(request, false); }

// True means the request was still waiting, not that its load succeeded. For failNow the job's
// load is skipped; either way the entry only joins m_finished, and a later tick delivers it.
bool TQAsyncLoader::finish(unsigned int request, bool load)
{
    Entry entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Entry& e) { return e.id == request; });
        if (it == m_waiting.end())
            return false;
        entry = std::move(*it);
        m_waiting.erase(it);
    }
    entry.loaded = load && entry.job->load();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished.push_back(std::move(entry));
    return true;
}

void TQAsyncLoader::startWorker()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker.joinable())
        return;
    m_stopping = false;
    m_worker = std::thread(&TQAsyncLoader::work, this);
}

void TQAsyncLoader::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_worker.joinable())
            return;
        // Set under the mutex, so the worker cannot test the condition, miss the change and sleep
        // through the notification. The lock is let go before the join, since the worker needs it
        // to return.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_worker = std::thread();
    m_stopping = false;
}

void TQAsyncLoader::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        // Stopping wins over a filled queue: entries still waiting stay there for a later worker,
        // loadNow or the purge.
        if (m_stopping)
            return;
        Entry entry = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_loading;
        lock.unlock();
        entry.loaded = entry.job->load();
        lock.lock();
        --m_loading;
        m_finished.push_back(std::move(entry));
    }
}

void TQAsyncLoader::scheduleDelivery()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&TQAsyncLoader::deliverFinished), this, 0, false);
}

void TQAsyncLoader::deliverFinished(float)
{
    std::deque<Entry> ready;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Deliveries run on this private batch without the lock, so deliver may call request, and
        // whatever finishes meanwhile waits for the next tick.
        ready.swap(m_finished);
    }
    // The loader stays alive through the deliveries, which may request again or purge it.
    retain();
    for (Entry& entry : ready) {
        if (!entry.loaded)
            EngineLog::log("loader: %s failed", entry.description.c_str());
        entry.job->deliver(entry.loaded);
        engineSafeRelease(entry.target);
    }
    if (m_scheduled && outstanding() == 0) {
        m_scheduled = false;
        Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&TQAsyncLoader::deliverFinished), this);
    }
    release();
}
