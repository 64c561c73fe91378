// The connection thread: owns the TCP link to the game server, sends queued messages, posts received ones.
#pragma once

#include "EngineObject.h"
#include "TQString.h"
#include "TQTcpClient.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TQDataTransStream;
class TQMessageCenter;

// Its public operations and members belong to the engine thread. The thread itself touches only the
// socket, the outgoing queue (under its mutex), the message centre's inbox and the atomic flags, so the
// engine thread may read `m_tcpClient`, `connected` and `isRunning` while it runs.
class TQDataTransThread : public EngineObject {
public:
    static constexpr int kConnectTimeoutMs = 10000;

    // Does not connect.
    TQDataTransThread();
    // Stops and joins the thread.
    ~TQDataTransThread() override;
    TQDataTransThread(const TQDataTransThread&) = delete;
    TQDataTransThread& operator=(const TQDataTransThread&) = delete;

    // Ends a running link, then starts the thread that connects to host:port and carries the new link;
    // whether it connected shows in `m_tcpClient->connected()`, a failure also in `isRunning`. False,
    // with a log line, for an empty host or port 0, or when no thread can be started.
    bool connect(const char* host, unsigned short port);
    // Takes its own copy of the message and queues it for sending. While no link runs, and for a
    // message that does not fit a frame, nothing is queued and a log line says why.
    void transData(TQDataTransStream* message);
    // True from `connect` until the link fails, the server closes it or `stop` ends it.
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // Ends the link and joins the thread; what the socket takes at once of the queue is still sent.
    void stop();
    // How the next `connect` turns its host into addresses (the system's resolver until set); the
    // connection thread calls it.
    void setResolver(TQTcpClient::Resolver resolver) { m_resolver = std::move(resolver); }

    TQString m_host;
    unsigned short m_port = 0;
    // Null before the first `connect`; then the link's client, replaced only by the next `connect`.
    TQTcpClient* m_tcpClient = nullptr;

private:
    void run(std::string host, unsigned short port, TQTcpClient* client);
    // Carries the connected link until it breaks, the server closes it or a stop is asked for.
    void carry(TQTcpClient* client, const std::string& where);
    bool flushSends(TQTcpClient* client);
    void takeQueued();

    TQMessageCenter* m_center;
    TQTcpClient::Resolver m_resolver = TQTcpClient::systemResolve;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    // Written by `transData` to have the queue sent, and by `stop` alone, which must also cut a
    // connection attempt short.
    int m_wakePipe[2] = {-1, -1};
    int m_stopPipe[2] = {-1, -1};

    std::mutex m_queueMutex;
    std::deque<std::vector<unsigned char>> m_queue;
    // The connection thread's own: frames taken from the queue and not yet fully sent.
    std::vector<unsigned char> m_sending;
    std::size_t m_sendOffset = 0;
};
