// Commanding the loopback peer process.
#include "LoopbackPeer.h"

#include <sstream>

// Talks to the child in text lines: bytes go out as hex in a command, and the call waits for the
// matching acknowledgement. talkFields turns a reported line back into bytes.
LoopbackPeer::LoopbackPeer(const std::string& sourceDir, bool decodeTalks)
    : m_child(sourceDir, "tests/support/loopback_peer.py",
              decodeTalks ? std::vector<std::string>{"--decode-talk"} : std::vector<std::string>{})
{
    m_port = m_child.readPort();
}

bool LoopbackPeer::send(const std::vector<unsigned char>& bytes)
{
    return m_child.commandAcknowledged("send " + hex(bytes), "sent");
}

bool LoopbackPeer::trickle(const std::vector<unsigned char>& bytes)
{
    return m_child.commandAcknowledged("trickle " + hex(bytes), "sent");
}

bool LoopbackPeer::closeClient() { return m_child.commandAcknowledged("close", "closed"); }

std::string LoopbackPeer::hex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::map<std::string, std::string> LoopbackPeer::talkFields(const std::string& line)
{
    std::map<std::string, std::string> fields;
    // Matches the prefix at position 0 only; its five characters are then cut off.
    if (line.rfind("talk ", 0) != 0)
        return fields;
    std::istringstream words(line.substr(5));
    std::string word;
    while (words >> word) {
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        // A word without '=' has no value, so the decoding loop is skipped and its name maps to
        // "".
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        if (name == "action") {
            fields[name] = value;
            continue;
        }
        std::string bytes;
        // Two digits make one byte, so "6869" becomes "hi"; a leftover odd digit is dropped, and
        // stoi throws on a pair that does not start as hex.
        for (std::size_t i = 0; i + 1 < value.size(); i += 2)
            bytes += static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
        fields[name] = bytes;
    }
    return fields;
}
