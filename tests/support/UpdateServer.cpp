// Starting and asking the update server process.
#include "UpdateServer.h"

namespace {
// Turns the options into a command line for a Python child process, then talks to that child in
// lines of text. The constructor starts the child before it asks for the port, and url() builds
// its addresses on that port. The modes exclude one another in a fixed order: a stall wins over
// raw bytes, and raw bytes win over served files.
std::vector<std::string> argumentsOf(const UpdateServer::Options& options)
{
    if (options.rawStall)
        return {"--raw-stall"};
    if (!options.raw.empty()) {
        std::string pieces;
        for (const std::string& piece : options.raw) {
            static const char digits[] = "0123456789abcdef";
            if (!pieces.empty())
                pieces += ',';
            // Raw bytes travel as lower-case hex so that any byte value fits in an argument: the
            // pieces "ab" and "\n" become "6162,0a".
            for (unsigned char byte : piece) {
                pieces += digits[byte >> 4];
                pieces += digits[byte & 0xF];
            }
        }
        return {"--raw", pieces, "--gap", std::to_string(options.gapMs)};
    }
    std::vector<std::string> arguments = {"--root", options.root};
    if (options.fillOrigin)
        arguments.push_back("--fill-origin");
    if (!options.certDir.empty())
        arguments.insert(arguments.end(), {"--https", options.certDir, "--cert-ip", options.certIp});
    return arguments;
}
} // namespace

UpdateServer::UpdateServer(const std::string& sourceDir, const Options& options)
    : m_child(sourceDir, "tests/support/update_server.py", argumentsOf(options)),
      m_scheme(options.certDir.empty() ? "http" : "https"),
      m_certificate(options.certDir.empty() ? "" : options.certDir + "/cert.pem")
{
    // Making the certificate takes a moment on a busy machine.
    m_port = m_child.readPort(30000);
}

std::string UpdateServer::url(const std::string& path) const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> UpdateServer::events()
{
    std::vector<std::string> events;
    m_child.command("sync");
    // An empty line ends the loop as "synced" does, so a child that falls silent yields the events
    // read so far.
    for (std::string line = m_child.nextLine(); !line.empty() && line != "synced"; line = m_child.nextLine())
        events.push_back(line);
    return events;
}

std::string UpdateServer::pattern(size_t size, size_t start)
{
    std::string bytes(size, '\0');
    // Counting from start lets a partial body be compared alone: start 8 gives 255 first, then 286
    // mod 256 = 30.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((31 * (start + i) + 7) % 256);
    return bytes;
}
