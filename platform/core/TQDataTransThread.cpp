// The server link's thread: connect, then one poll loop for sending, receiving and being woken.
#include "TQDataTransThread.h"

#include "EngineLog.h"
#include "TQDataTransStream.h"
#include "TQFrameReader.h"
#include "TQMessageCenter.h"
#include "TQTcpClient.h"
#include "TQWireBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace {

// Runs one server link on its own thread: connect starts run, which opens the TCP connection and
// passes it to carry, a loop that sends queued frames, polls the socket and two pipes, and posts
// received frames to the message centre. transData hands frames over through m_queue under its
// mutex and then writes to the wake pipe so that poll returns. m_sending and m_sendOffset have no
// lock; connect resets them only after stop has joined the previous thread.
bool openPipe(int (&pipe)[2])
{
    if (pipe2(pipe, O_NONBLOCK | O_CLOEXEC) == 0)
        return true;
    pipe[0] = pipe[1] = -1;
    return false;
}

void closePipe(int (&pipe)[2])
{
    for (int& fd : pipe) {
        if (fd >= 0)
            close(fd);
        // The -1 makes a second call harmless: after a failed constructor the destructor closes
        // the same pipes again.
        fd = -1;
    }
}

void signalPipe(const int (&pipe)[2])
{
    const char byte = 1;
    // A full pipe already holds a signal; nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = ::write(pipe[1], &byte, 1);
}

void drainPipe(const int (&pipe)[2])
{
    char bytes[64];
    // Ends only because the pipe is non-blocking: an empty one makes read fail instead of wait.
    // Many signals collapse into one wake-up.
    while (::read(pipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

TQDataTransThread::TQDataTransThread() : m_center(TQMessageCenter::shared())
{
    if (!openPipe(m_wakePipe) || !openPipe(m_stopPipe)) {
        EngineLog::log("server link: no wake-up pipe (%s); connecting is impossible", std::strerror(errno));
        // Closing the wake pipe when only the stop pipe failed lets connect test m_wakePipe[0]
        // alone. It follows the log line because close may change errno.
        closePipe(m_wakePipe);
    }
}

TQDataTransThread::~TQDataTransThread()
{
    // Must come first: the thread uses the client and both pipes until it is joined.
    stop();
    delete m_tcpClient;
    closePipe(m_wakePipe);
    closePipe(m_stopPipe);
}

bool TQDataTransThread::connect(const char* host, unsigned short port)
{
    if (!host || !*host || port == 0) {
        EngineLog::log("server link: cannot connect to \"%s\" port %u", host ? host : "", port);
        return false;
    }
    if (m_wakePipe[0] < 0)
        return false;
    // The checks above return before this, so a bad host or port leaves a running link alone. From
    // here on the old thread is gone, and its client and buffers can be replaced.
    stop();
    delete m_tcpClient;
    m_tcpClient = new TQTcpClient(m_resolver);
    m_host = host;
    m_port = port;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    m_sending.clear();
    m_sendOffset = 0;
    drainPipe(m_wakePipe);
    // The stop call above leaves a byte in this pipe even when no thread was running; undrained,
    // it would cut the new connection attempt short.
    drainPipe(m_stopPipe);
    m_stopRequested.store(false);
    // Set before the thread exists, so messages queued right after connect are accepted and a
    // quick failure in run cannot be overwritten with true.
    m_running.store(true, std::memory_order_release);
    try {
        m_thread = std::thread(&TQDataTransThread::run, this, std::string(host), port, m_tcpClient);
    } catch (const std::system_error& error) {
        m_running.store(false, std::memory_order_release);
        EngineLog::log("server link: no thread (%s)", error.what());
        return false;
    }
    return true;
}

void TQDataTransThread::transData(TQDataTransStream* message)
{
    if (!message)
        return;
    const std::vector<unsigned char>& contents = message->contents();
    // The length field counts its own two bytes: a 5-byte body plus the command makes 7 bytes of
    // contents and a frame length of 9.
    const std::size_t frameSize = 2 + contents.size();
    if (message->writeFailed() || frameSize < TQFrameReader::kHeaderSize || frameSize > TQFrameReader::kMaxFrameSize) {
        EngineLog::log("server link: message %u refused: %d body bytes%s do not make a frame", message->getCommand(),
                       message->m_length, message->writeFailed() ? " and a refused field" : "");
        return;
    }
    // The link may still end right after this check; the frame then stays in m_queue until the
    // next connect clears it.
    if (!isRunning()) {
        EngineLog::log("server link: message %u dropped: no link", message->getCommand());
        return;
    }
    std::vector<unsigned char> frame;
    frame.reserve(frameSize);
    TQWireBytes::putU16(frame, static_cast<unsigned short>(frameSize));
    frame.insert(frame.end(), contents.begin(), contents.end());
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(std::move(frame));
    }
    signalPipe(m_wakePipe);
}

void TQDataTransThread::stop()
{
    // The flag goes up before the byte is written, so a thread woken by the pipe finds it set.
    m_stopRequested.store(true);
    if (m_stopPipe[1] >= 0)
        signalPipe(m_stopPipe);
    if (m_thread.joinable())
        m_thread.join();
}

void TQDataTransThread::run(std::string host, unsigned short port, TQTcpClient* client)
{
    const std::string where = host + ":" + std::to_string(port);
    const TQTcpClient::ConnectResult result = client->connect(host, port, kConnectTimeoutMs, m_stopPipe[0]);
    if (result == TQTcpClient::ConnectResult::Failed)
        EngineLog::log("server link: connecting to %s failed: %s", where.c_str(), client->lastError().c_str());
    else if (result == TQTcpClient::ConnectResult::Connected && !m_stopRequested.load())
        carry(client, where);
    // Closed before m_running drops, so whoever sees isRunning answer false also finds the link
    // closed.
    client->close();
    m_running.store(false, std::memory_order_release);
}

void TQDataTransThread::takeQueued()
{
    std::deque<std::vector<unsigned char>> queued;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        queued.swap(m_queue);
    }
    // Only bytes already sent are cut off. With 60 of 100 sent, the other 40 move to the front and
    // new frames follow them, which keeps a half-sent frame whole.
    if (m_sendOffset > 0) {
        m_sending.erase(m_sending.begin(), m_sending.begin() + static_cast<std::ptrdiff_t>(m_sendOffset));
        m_sendOffset = 0;
    }
    for (const std::vector<unsigned char>& frame : queued)
        m_sending.insert(m_sending.end(), frame.begin(), frame.end());
}

bool TQDataTransThread::flushSends(TQTcpClient* client)
{
    while (m_sendOffset < m_sending.size()) {
        const long sent = client->sendSome(m_sending.data() + m_sendOffset, m_sending.size() - m_sendOffset);
        if (sent < 0)
            return false;
        // The socket takes no more for now. True therefore means the link still works, not that
        // everything went out; the rest waits for POLLOUT.
        if (sent == 0)
            break;
        m_sendOffset += static_cast<std::size_t>(sent);
    }
    return true;
}

void TQDataTransThread::carry(TQTcpClient* client, const std::string& where)
{
    TQFrameReader reader;
    std::vector<unsigned char> received(64 * 1024);
    std::vector<unsigned char> frame;
    for (;;) {
        // Drained before the queue is taken, so a frame queued after takeQueued still has its byte
        // in the pipe and poll returns at once. In the other order that byte could be swallowed
        // and the frame left waiting.
        drainPipe(m_wakePipe);
        // Read before the queue is taken: whatever was queued before the stop is then in the queue.
        const bool stopping = m_stopRequested.load();
        takeQueued();
        if (!flushSends(client)) {
            EngineLog::log("server link: %s: %s", where.c_str(), client->lastError().c_str());
            return;
        }
        if (stopping)
            return;
        pollfd fds[3] = {{client->fd(), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        // Asked for only while bytes are left, since a writable socket would otherwise end every
        // poll at once and keep the loop spinning.
        if (m_sendOffset < m_sending.size())
            fds[0].events |= POLLOUT;
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            EngineLog::log("server link: %s: poll: %s", where.c_str(), std::strerror(errno));
            return;
        }
        // Pipe signals and POLLOUT need no work here; the top of the loop takes the queue and
        // sends.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const long count = client->receiveSome(received.data(), received.size());
        if (count < 0) {
            EngineLog::log("server link: %s: %s", where.c_str(), client->lastError().c_str());
            return;
        }
        reader.append(received.data(), static_cast<std::size_t>(count));
        TQFrameReader::Result cut;
        // One receive may hold several frames or end inside one, so the reader outlives the
        // rounds. Frames cut before a fault are still posted.
        while ((cut = reader.next(frame)) == TQFrameReader::Result::Frame)
            m_center->postFrame(std::move(frame));
        if (cut == TQFrameReader::Result::Fault) {
            EngineLog::log("server link: %s: protocol fault, frame length %u is shorter than its header; link closed",
                           where.c_str(), reader.faultLength());
            return;
        }
    }
}
