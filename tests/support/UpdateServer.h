// The update server of the tests (tests/support/update_server.py) in a python3 child process: static files,
// fault routes, TLS with a certificate made at start, and a raw mode that answers exact bytes; on 127.0.0.1.
#pragma once

#include "PythonChild.h"

#include <string>
#include <vector>

class UpdateServer {
public:
    struct Options {
        // The folder whose files are served (HTTP and HTTPS modes).
        std::string root = ".";
        // "{{origin}}" in the served ".xml" files becomes the server's own "http://127.0.0.1:PORT".
        bool fillOrigin = false;
        // Non-empty: HTTPS, with a certificate for certIp made in this folder (cert.pem, key.pem).
        std::string certDir;
        std::string certIp = "127.0.0.1";
        // Non-empty: raw mode, every connection answered with these bytes, in pieces gapMs apart.
        std::vector<std::string> raw;
        int gapMs = 0;
        // Raw mode that reads requests and never answers.
        bool rawStall = false;
    };

    // Starts the server and waits for its port (0 when it did not start); every wait is bounded.
    UpdateServer(const std::string& sourceDir, const Options& options);

    unsigned short port() const { return m_port; }
    // "http://127.0.0.1:PORT" (or https) followed by the path.
    std::string url(const std::string& path) const;
    // The certificate of the HTTPS mode.
    std::string certificate() const { return m_certificate; }
    // The events the server reported since the last call ("request GET /a HTTP/1.1", "body 6162"), once it
    // has handled everything that reached it before the call.
    std::vector<std::string> events();

    // The bytes of the generated bodies, from position start on: byte i is (31 * i + 7) mod 256.
    static std::string pattern(size_t size, size_t start = 0);

private:
    PythonChild m_child;
    std::string m_scheme;
    std::string m_certificate;
    unsigned short m_port = 0;
};
