// One download: the state its worker and the client share, and the transfer the worker runs.
#pragma once

#include "HttpSettings.h"
#include "TQSideFile.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// The client and the worker each hold the download, so a client that goes first frees nothing the worker
// still uses. The request and the settings are fixed before the worker starts; the side file is the worker's
// alone; the statuses and the progress figures are guarded by the two process-wide mutexes.
//
// The body of an answer 200 goes to the destination followed by ".part" as it arrives, and that file is flushed
// and renamed over the destination once the whole body is in: the destination holds its old bytes until then.
class HttpDownload {
public:
    enum Status { kFailed = 0, kStarted = 1, kChunk = 2, kDone = 3 };

    // The six texts of a request.
    struct Request {
        std::string url;
        std::string destination;
        std::string cookieFile;
        std::string caFile;
        std::string certFile;
        std::string keyPassword;
    };

    HttpDownload(const Request& request, const HttpSettings& settings);
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    const Request& request() const { return m_request; }

    // The worker: the whole transfer, status kStarted first and kDone or kFailed last. The destination is
    // replaced only by the whole body of an answer 200; a failed transfer leaves no side file.
    void run();
    // Drops every status still queued and queues the final one, which is then the only entry.
    void finish(bool done);

    // Main thread: takes the oldest status; false when none waits.
    bool takeStatus(int& status);
    void readProgress(double& total, uint64_t& now) const;
    // Main thread: the sum of the byte counts queued since the last call.
    int64_t takeByteCounts();

    // What libcurl's callbacks do, on the worker.
    size_t onHttpGeting(const char* data, size_t size, size_t count);
    void onHttpPress(int64_t total, int64_t now);

    // The size of the chunks libcurl hands over.
    static const long kChunkBytes = 256 * 1024;

private:
    bool transfer(void* handle);
    bool openSideFile();
    void queueStatus(int status);

    // One download runs at a time in the whole process; the mutexes live as long as it, so a worker that
    // outlives its client never meets a destroyed one.
    static std::mutex s_statusMutex;
    static std::mutex s_progressMutex;

    const Request m_request;
    const HttpSettings m_settings;
    void* m_handle = nullptr;
    TQSideFile m_file;
    bool m_answerSeen = false;
    // Guarded by s_progressMutex.
    double m_total = 0;
    uint64_t m_now = 0;
    std::deque<int64_t> m_byteCounts;
    // Guarded by s_statusMutex.
    std::deque<int> m_statuses;
};
