// Non-blocking TCP over POSIX sockets.
#include "TQTcpClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TQTcpClient::~TQTcpClient() { close(); }

void TQTcpClient::fail(const std::string& what)
{
    m_lastError = what + ": " + std::strerror(errno);
}

TQTcpClient::ConnectResult TQTcpClient::connect(const std::string& host, unsigned short port, int timeoutMs,
                                                int cancelFd)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    const std::string service = std::to_string(port);
    const int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
    if (resolved != 0) {
        m_lastError = "cannot resolve " + host + ": " + gai_strerror(resolved);
        return ConnectResult::Failed;
    }
    ConnectResult result = ConnectResult::Failed;
    for (addrinfo* at = addresses; at && result == ConnectResult::Failed; at = at->ai_next) {
        m_fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (m_fd < 0) {
            fail("socket");
            continue;
        }
        result = connectAddress(at->ai_addr, at->ai_addrlen, timeoutMs, cancelFd);
        if (result != ConnectResult::Connected)
            close();
    }
    freeaddrinfo(addresses);
    if (result == ConnectResult::Connected) {
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_connected.store(true, std::memory_order_release);
    }
    return result;
}

TQTcpClient::ConnectResult TQTcpClient::connectAddress(const void* address, unsigned int addressLength,
                                                       int timeoutMs, int cancelFd)
{
    if (::connect(m_fd, static_cast<const sockaddr*>(address), addressLength) == 0)
        return ConnectResult::Connected;
    if (errno != EINPROGRESS) {
        fail("connect");
        return ConnectResult::Failed;
    }
    pollfd fds[2] = {{m_fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
    int ready;
    do {
        ready = poll(fds, cancelFd >= 0 ? 2 : 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        fail("poll");
        return ConnectResult::Failed;
    }
    if (cancelFd >= 0 && (fds[1].revents & POLLIN))
        return ConnectResult::Cancelled;
    if (ready == 0) {
        errno = ETIMEDOUT;
        fail("connect");
        return ConnectResult::Failed;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
        errno = error;
        fail("connect");
        return ConnectResult::Failed;
    }
    return ConnectResult::Connected;
}

long TQTcpClient::sendSome(const unsigned char* bytes, std::size_t count)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t sent = ::send(m_fd, bytes, count, MSG_NOSIGNAL);
        if (sent >= 0)
            return static_cast<long>(sent);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        fail("send");
        close();
        return -1;
    }
}

long TQTcpClient::receiveSome(unsigned char* buffer, std::size_t capacity)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t received = ::recv(m_fd, buffer, capacity, 0);
        if (received > 0)
            return static_cast<long>(received);
        if (received == 0) {
            m_lastError = "closed by the peer";
            close();
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        fail("recv");
        close();
        return -1;
    }
}

void TQTcpClient::close()
{
    m_connected.store(false, std::memory_order_release);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
