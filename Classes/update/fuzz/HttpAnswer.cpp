// Fuzzes what a download and a blocking GET make of a server's answer: the input is the whole answer of a
// server on loopback, status line, header fields, declared sizes and body included.
#include "CurlRequests.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "HttpDownload.h"
#include "HttpSettings.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Answers every connection with the current answer's bytes once its request has arrived, then closes.
class OneAnswerServer {
public:
    OneAnswerServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/answer.bin";
        std::thread([this] { serve(); }).detach();
    }

    const std::string& url() const { return m_url; }
    void setAnswer(const uint8_t* data, size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer.assign(reinterpret_cast<const char*>(data), size);
    }

private:
    void serve()
    {
        for (;;) {
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                answer = m_answer;
            }
            std::thread([connection, answer] { answerOne(connection, answer); }).detach();
        }
    }

    // Reads the request first, so the close after the answer resets nothing the client has yet to read.
    static void answerOne(int connection, const std::string& answer)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && readable(connection)) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t done = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (done <= 0)
                break;
            sent += static_cast<size_t>(done);
        }
        shutdown(connection, SHUT_WR);
        while (readable(connection) && recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
        close(connection);
    }

    static bool readable(int fd)
    {
        pollfd watched{fd, POLLIN, 0};
        return poll(&watched, 1, 2000) > 0;
    }

    int m_listener = -1;
    std::string m_url;
    std::mutex m_mutex;
    std::string m_answer;
};

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Larger answers only repeat what the chunks of smaller ones already take.
    if (size > 64 * 1024)
        return 0;
    FuzzQuietLog quiet;
    static OneAnswerServer* const server = new OneAnswerServer();
    const std::string destination = FuzzScratchFolder::shared().pathOf("answer.bin");
    server->setAnswer(data, size);

    HttpSettings settings;
    settings.connectTimeoutMs = 1000;
    settings.lowSpeedSeconds = 1;
    // A redirect in the input must not send the transfer anywhere but this server.
    settings.maxRedirects = 0;
    HttpDownload download({server->url(), destination, "", "", "", ""}, settings);
    download.run();
    // The end is the one status left, the destination is there only after a whole answer 200, and no side file
    // outlives the transfer.
    int status = -1;
    int more = 0;
    if (!download.takeStatus(status) || download.takeStatus(more))
        std::abort();
    if ((status == HttpDownload::kDone) != exists(destination) || exists(destination + ".part") ||
        (status != HttpDownload::kDone && status != HttpDownload::kFailed))
        std::abort();
    double total = 0;
    uint64_t now = 0;
    download.readProgress(total, now);
    download.takeByteCounts();
    unlink(destination.c_str());

    std::string answer;
    curl_get_req(server->url(), answer);
    return 0;
}
