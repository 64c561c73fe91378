// The game server's end of the connection for the battle tests: the main connection joined to a loopback peer,
// each frame the battle sends read back (as its hex bytes, or as a quick-time score).
#pragma once

#include "BattleCommand.h"
#include "Global.h"
#include "LoopbackPeer.h"
#include "TQDataTransThread.h"
#include "TQTcpClient.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class QuickTimeLink {
public:
    QuickTimeLink() = default;
    ~QuickTimeLink() { Global::getMainTrans()->stop(); }
    QuickTimeLink(const QuickTimeLink&) = delete;
    QuickTimeLink& operator=(const QuickTimeLink&) = delete;

    // Connects the main connection to the peer; false when either end did not come up.
    bool connect()
    {
        TQDataTransThread* link = Global::getMainTrans();
        if (peer.port() == 0 || !link->connect("127.0.0.1", peer.port()) || peer.nextLine() != "accepted")
            return false;
        return waitUntil([link] { return link->m_tcpClient && link->m_tcpClient->connected(); });
    }

    // The score of the next frame the server receives, or none when no frame comes within the wait. A frame
    // that is not a 6003 of exactly one 32-bit int fails the test.
    std::optional<int> nextScore(int waitMs = 5000)
    {
        const std::optional<std::string> frame = nextFrame(waitMs);
        if (!frame)
            return std::nullopt;
        const std::string& hex = *frame;
        // Length 8 and the command, little-endian, then the int.
        const std::string head = "0800" + byteHex(BattleCommandQuickTime & 0xff) + byteHex(BattleCommandQuickTime >> 8);
        if (hex.size() != 16 || hex.compare(0, 8, head) != 0) {
            ADD_FAILURE() << "not a quick-time score: " << hex;
            return std::nullopt;
        }
        unsigned int value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned int>(std::stoi(hex.substr(8 + 2 * static_cast<std::size_t>(i), 2), nullptr, 16));
        return static_cast<int>(value);
    }

    // The hex bytes of the next frame the server receives (its length first), or none within the wait.
    std::optional<std::string> nextFrame(int waitMs = 5000)
    {
        const std::string line = peer.nextLine(waitMs);
        if (line.rfind("frame ", 0) != 0)
            return std::nullopt;
        return line.substr(6);
    }

    LoopbackPeer peer{QEL_SOURCE_DIR};

private:
    static std::string byteHex(unsigned int byte)
    {
        static const char digits[] = "0123456789abcdef";
        return {digits[byte >> 4 & 0xf], digits[byte & 0xf]};
    }
};
