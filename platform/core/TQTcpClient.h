// The socket of the server link: a non-blocking TCP client driven by the connection thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Every operation but `connected` belongs to the one thread that drives the socket; `connected`
// may be read from any thread.
class TQTcpClient {
public:
    // Turns a host name into the numeric addresses to try, in order; none, with the reason in `error`,
    // when the name does not resolve. Called on the thread that connects.
    using Resolver = std::function<std::vector<std::string>(const std::string& host, std::string& error)>;
    // The system's resolver (getaddrinfo); a numeric host answers itself without a lookup.
    static std::vector<std::string> systemResolve(const std::string& host, std::string& error);

    explicit TQTcpClient(Resolver resolver = systemResolve) : m_resolver(std::move(resolver)) {}
    ~TQTcpClient();
    TQTcpClient(const TQTcpClient&) = delete;
    TQTcpClient& operator=(const TQTcpClient&) = delete;

    enum class ConnectResult { Connected, Failed, Cancelled };
    // Tries each address the resolver gives for the host until one answers within the timeout. A readable
    // `cancelFd` cancels the attempt (the thread's wake-up pipe); -1 waits for the socket alone.
    ConnectResult connect(const std::string& host, unsigned short port, int timeoutMs, int cancelFd);

    // True while the socket is connected.
    bool connected() const { return m_connected.load(std::memory_order_acquire); }
    int fd() const { return m_fd; }

    // What the socket takes now, without waiting: the count sent (0 when the socket is full), or -1
    // when the link is broken.
    long sendSome(const unsigned char* bytes, std::size_t count);
    // What has arrived, without waiting: the count read (0 when nothing is waiting), or -1 when the
    // peer closed the link or it broke.
    long receiveSome(unsigned char* buffer, std::size_t capacity);
    void close();

    // The reason the last operation failed, for the log.
    const std::string& lastError() const { return m_lastError; }

private:
    ConnectResult connectAddress(const void* address, unsigned int addressLength, int timeoutMs, int cancelFd);
    void fail(const std::string& what);

    Resolver m_resolver;
    int m_fd = -1;
    std::atomic<bool> m_connected{false};
    std::string m_lastError;
};
