// Commanding the loopback peer process.
#include "LoopbackPeer.h"

LoopbackPeer::LoopbackPeer(const std::string& sourceDir) : m_child(sourceDir, "tests/support/loopback_peer.py", {})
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
