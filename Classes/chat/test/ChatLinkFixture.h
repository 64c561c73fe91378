// The chat processor fixture connected through the game's server link to a loopback server.
#pragma once

#include "ChatProcessorFixture.h"
#include "Global.h"
#include "LoopbackPeer.h"
#include "TQDataTransThread.h"
#include "TQTcpClient.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace chatlinkfixture {

using namespace chatprocessorfixture;

class ChatLinkTest : public ChatProcessorTest {
protected:
    // With decodeTalks the server reports the fields of each talk packet after its frame.
    explicit ChatLinkTest(bool decodeTalks = false) : peer(QEL_SOURCE_DIR, decodeTalks) {}

    void SetUp() override
    {
        ChatProcessorTest::SetUp();
        ASSERT_NE(peer.port(), 0) << "the loopback peer did not start";
        TQDataTransThread* link = Global::getMainTrans();
        ASSERT_TRUE(link->connect("127.0.0.1", peer.port()));
        ASSERT_EQ(peer.nextLine(), "accepted");
        ASSERT_TRUE(waitUntil([link] { return link->m_tcpClient && link->m_tcpClient->connected(); }));
    }

    void TearDown() override
    {
        Global::getMainTrans()->stop();
        ChatProcessorTest::TearDown();
    }

    // The next frame the server receives (its hex), "" when none comes.
    std::string nextFrame()
    {
        const std::string line = peer.nextLine();
        return line.rfind("frame ", 0) == 0 ? line.substr(6) : "";
    }

    LoopbackPeer peer;
};

} // namespace chatlinkfixture
