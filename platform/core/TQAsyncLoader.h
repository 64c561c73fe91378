// The one background worker of the picture, skeleton and armature loaders: it reads and decodes files off
// the main thread, and the results reach their targets on the main thread at a later Scheduler tick, never
// during the request. A pending request holds a reference to its target, so a target is never called after
// it is destroyed; it is released after its one delivery.
#pragma once

#include "EngineObject.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TQAsyncLoader : public EngineObject {
public:
    // What one request does: load runs on the worker (and must touch no engine object), deliver runs on the
    // main thread exactly once, told whether the load succeeded.
    class Job {
    public:
        virtual ~Job() = default;
        virtual bool load() = 0;
        virtual void deliver(bool loaded) = 0;
    };

    static TQAsyncLoader* shared();
    // Stops the worker and drops every request undelivered (their targets are released, not called).
    static void purgeShared();
    ~TQAsyncLoader() override;

    // Queues a job for the target; answers the request's number (never 0).
    unsigned int request(EngineObject* target, std::unique_ptr<Job> job, const std::string& description);
    unsigned int outstanding() const;

    // Manual control, for tests: while manual, nothing loads by itself. The waiting requests can be loaded
    // or failed one by one in any order; each is delivered at the next tick after that, in the order
    // they finished.
    void setManual(bool manual);
    std::vector<unsigned int> waitingRequests() const;
    std::string description(unsigned int request) const;
    bool loadNow(unsigned int request);
    bool failNow(unsigned int request);

    // The Scheduler's call: delivers what had finished when the tick began.
    void deliverFinished(float dt = 0);

private:
    struct Entry {
        unsigned int id = 0;
        EngineObject* target = nullptr;
        std::unique_ptr<Job> job;
        std::string description;
        bool loaded = false;
    };

    // How the shared instance is made and freed.
    struct InstancePolicy;

    TQAsyncLoader() = default;
    void startWorker();
    void stopWorker();
    void work();
    void scheduleDelivery();
    bool finish(unsigned int request, bool load);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_waiting;
    std::deque<Entry> m_finished;
    unsigned int m_loading = 0; // taken by the worker, not yet finished
    unsigned int m_nextId = 1;
    bool m_manual = false;
    bool m_stopping = false;
    bool m_scheduled = false;
    std::thread m_worker;
};
