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

// Opens a non-blocking stream socket to the first address that accepts and then moves bytes
// without waiting. Connecting resolves the host and gives each address a fresh socket, whose
// outcome connectAddress awaits with poll. An m_fd of -1 means no socket, and both transfer calls
// then return -1; they also close a broken link themselves, so the caller has to connect again.
// m_connected mirrors the state for other threads: it is set once a connection stands and cleared
// before the descriptor is closed.
TQTcpClient::~TQTcpClient() { close(); }

// Reads errno, so it must run before close or another call that can change it.
void TQTcpClient::fail(const std::string& what)
{
    m_lastError = what + ": " + std::strerror(errno);
}

std::vector<std::string> TQTcpClient::systemResolve(const std::string& host, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Fixing the socket type keeps an address from being listed once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (resolved != 0) {
        error = gai_strerror(resolved);
        return {};
    }
    std::vector<std::string> addresses;
    for (addrinfo* at = found; at; at = at->ai_next) {
        char numeric[NI_MAXHOST];
        // NI_NUMERICHOST gives the address as digits without a reverse lookup; an entry that
        // cannot be converted is left out.
        if (getnameinfo(at->ai_addr, at->ai_addrlen, numeric, sizeof numeric, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses.push_back(numeric);
    }
    freeaddrinfo(found);
    if (addresses.empty())
        error = "no address";
    return addresses;
}

TQTcpClient::ConnectResult TQTcpClient::connect(const std::string& host, unsigned short port, int timeoutMs,
                                                int cancelFd)
{
    // An earlier connection is dropped even when the new host then fails to resolve.
    close();
    std::string why;
    const std::vector<std::string> numeric = m_resolver ? m_resolver(host, why) : std::vector<std::string>();
    if (numeric.empty()) {
        m_lastError = "cannot resolve " + host + ": " + (why.empty() ? "no address" : why);
        return ConnectResult::Failed;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With these flags getaddrinfo only parses, so a resolver that returns a name instead of a
    // numeric address fails here without a lookup.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    ConnectResult result = ConnectResult::Failed;
    // Cancelled ends the loop as Connected does. The timeout counts per address: three silent ones
    // at 5000 ms can take about 15 seconds.
    for (auto address = numeric.begin(); address != numeric.end() && result == ConnectResult::Failed; ++address) {
        addrinfo* at = nullptr;
        const int parsed = getaddrinfo(address->c_str(), service.c_str(), &hints, &at);
        if (parsed != 0) {
            m_lastError = "address " + *address + " of " + host + ": " + gai_strerror(parsed);
            continue;
        }
        m_fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (m_fd < 0)
            fail("socket");
        else
            result = connectAddress(at->ai_addr, at->ai_addrlen, timeoutMs, cancelFd);
        freeaddrinfo(at);
        // The socket has to be closed before the next round overwrites m_fd, or its descriptor
        // would leak.
        if (result != ConnectResult::Connected)
            close();
    }
    if (result == ConnectResult::Connected) {
        const int on = 1;
        // Small writes go out at once instead of being held back to be joined with later ones.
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
    // EINPROGRESS is the normal answer of a non-blocking connect; anything else is a real failure.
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
    // Tested before the socket's own result, so a cancel wins when both are ready. The byte in
    // cancelFd is not read here and stays for its owner.
    if (cancelFd >= 0 && (fds[1].revents & POLLIN))
        return ConnectResult::Cancelled;
    if (ready == 0) {
        // poll sets no errno on a timeout, so it is filled in for the message.
        errno = ETIMEDOUT;
        fail("connect");
        return ConnectResult::Failed;
    }
    // A writable socket only says that the attempt has ended; SO_ERROR tells whether it succeeded.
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
        // MSG_NOSIGNAL turns a write to a broken link into an error return instead of a SIGPIPE,
        // which by default ends the process. The count may be short, and the caller keeps the
        // rest.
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
        // Zero means the peer ended its stream; capacity must be above 0, since an empty read
        // returns 0 too. No errno is set, hence the fixed text.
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
    // Repeated calls are harmless, and m_lastError is kept for the caller to read.
    m_connected.store(false, std::memory_order_release);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
