// The server link over real TCP against the loopback peer: frames both ways, faults, loss and stopping.
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "LoopbackPeer.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQMessageCenter.h"
#include "TQTcpClient.h"
#include "WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The message center is shared and outlives each test, while the recorder is a fixture member.
// Without the unregistering in the destructor, frames of a later test would be handed to a
// destroyed object.
struct Recorder : EngineObject {
    ~Recorder() override { TQMessageCenter::shared()->unregistCommandForTarget(this); }
    void onMessage(EngineObject* message)
    {
        auto* stream = static_cast<TQDataTransStream*>(message);
        const Bytes& contents = stream->contents();
        // The first two bytes of the contents are skipped, so only the body appears in hex. A body
        // of AA BB under command 1004 is recorded as "1004 aabb", and an empty body leaves just
        // "6001 " with its space.
        received.push_back(std::to_string(stream->getCommand()) + " " +
                           LoopbackPeer::hex(Bytes(contents.begin() + 2, contents.end())));
    }
    std::vector<std::string> received;
};

class TQDataTransThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        // Tests search the recent log lines, so lines from an earlier test must not be there to
        // satisfy them.
        EngineLog::clearRecent();
        ASSERT_NE(peer.port(), 0) << "the loopback peer did not start";
        center->registCommand(1004, &recorder, &Recorder::onMessage);
        center->registCommand(6001, &recorder, &Recorder::onMessage);
    }
    // Runs before the fixture's members are destroyed, so the link lets go while the peer, the
    // recorder and the director still exist.
    void TearDown() override { link->release(); }

    // No client exists before the first connect, hence the null check.
    bool connected() const { return link->m_tcpClient && link->m_tcpClient->connected(); }

    void connectToPeer()
    {
        // A true result only means that the attempt has started. The link is usable once the peer
        // has accepted and the client reports the connection, so both are awaited. Taking the
        // "accepted" line here also leaves the first frame as the next line a test reads.
        ASSERT_TRUE(link->connect("127.0.0.1", peer.port()));
        ASSERT_EQ(peer.nextLine(), "accepted");
        ASSERT_TRUE(waitUntil([this] { return connected(); }));
        ASSERT_TRUE(link->isRunning());
    }

    // Waits until the link has posted `count` frames, without delivering any.
    bool waitForPosted(std::size_t count)
    {
        // Posted frames stay pending in the center until a tick, so the count can be watched
        // without changing it.
        return waitUntil([this, count] { return center->pendingCount() >= count; });
    }

    void tick() { director.step(); }

    HeadlessDirector director;
    LoopbackPeer peer{QEL_SOURCE_DIR};
    TQMessageCenter* center = TQMessageCenter::shared();
    TQDataTransThread* link = new TQDataTransThread();
    Recorder recorder;
};

} // namespace

TEST_F(TQDataTransThreadTest, ConstructedLinkIsIdleAndHasNoClient)
{
    EXPECT_FALSE(link->isRunning());
    EXPECT_EQ(link->m_tcpClient, nullptr);
    EXPECT_EQ(link->m_port, 0);
    EXPECT_TRUE(link->m_host.isEmpty());
}

TEST_F(TQDataTransThreadTest, PeerReceivesFramesInSendOrderWithTheExactBytes)
{
    connectToPeer();
    TQDataTransStream first(1004);
    // The frame is little-endian: length 0f00 (15, counting itself), command ec03 (1004), d107
    // (2001), the string as 0300 and its three bytes, then 04030201. That makes 2 + 2 + 2 + 5 + 4
    // = 15.
    first << static_cast<short>(2001) << TQString("h\xC3\xA9") << 0x01020304;
    TQDataTransStream second(6001);
    second << static_cast<unsigned short>(20);
    // A message without a body is still a frame of four bytes, the length and the command.
    TQDataTransStream empty(6003);
    link->transData(&first);
    link->transData(&second);
    link->transData(&empty);
    EXPECT_EQ(link->m_host, "127.0.0.1");
    EXPECT_EQ(link->m_port, peer.port());
    EXPECT_EQ(peer.nextLine(), "frame 0f00ec03d107030068c3a904030201");
    EXPECT_EQ(peer.nextLine(), "frame 060071171400");
    EXPECT_EQ(peer.nextLine(), "frame 04007317");
}

TEST_F(TQDataTransThreadTest, TransDataSendsItsOwnCopy)
{
    connectToPeer();
    auto* message = new TQDataTransStream(1004);
    *message << 7;
    link->transData(message);
    // Drops the test's only reference straight after the call, when the frame may not have been
    // sent yet. What is queued must therefore not depend on this object.
    message->release();
    EXPECT_EQ(peer.nextLine(), "frame 0800ec0307000000");
}

TEST_F(TQDataTransThreadTest, PeerFramesReachHandlersOnlyDuringATickInOrder)
{
    connectToPeer();
    // Two frames in one piece, then one that arrives a byte at a time.
    ASSERT_TRUE(peer.send({0x06, 0x00, 0xEC, 0x03, 0xAA, 0xBB, 0x04, 0x00, 0x71, 0x17}));
    // The length says 7: four header bytes and three of body. The reader has to gather it over
    // several reads, just as it has to split the two frames sent together above.
    ASSERT_TRUE(peer.trickle({0x07, 0x00, 0xEC, 0x03, 0x01, 0x02, 0x03}));
    ASSERT_TRUE(waitForPosted(3));
    EXPECT_TRUE(recorder.received.empty()) << "nothing is delivered off the engine thread's tick";
    tick();
    EXPECT_EQ(recorder.received, (std::vector<std::string>{"1004 aabb", "6001 ", "1004 010203"}));
}

TEST_F(TQDataTransThreadTest, FrameShorterThanItsHeaderClosesTheLink)
{
    connectToPeer();
    // A whole frame of 6 bytes, then a length of 3, which is less than the 4 header bytes, then a
    // well-formed frame for 6001. After such a length the frame borders are lost, so the last one
    // must not be read.
    ASSERT_TRUE(peer.send({0x06, 0x00, 0xEC, 0x03, 0x11, 0x22, 0x03, 0x00, 0xEC, 0x04, 0x00, 0x71, 0x17}));
    EXPECT_EQ(peer.nextLine(), "eof");
    EXPECT_TRUE(waitUntil([this] { return !link->isRunning(); }));
    EXPECT_FALSE(connected());
    EXPECT_THAT(EngineLog::recentLines(), ::testing::Contains("server link: 127.0.0.1:" + std::to_string(peer.port()) +
                                    ": protocol fault, frame length 3 is shorter than its header; link closed"));
    // The good frame was already posted when the link closed, and pending frames survive that
    // until the tick.
    tick();
    EXPECT_EQ(recorder.received, (std::vector<std::string>{"1004 1122"}))
        << "the frame before the fault arrives; nothing after it does";
}

TEST_F(TQDataTransThreadTest, MessageTooLongForTheLengthIsRefusedAndTheLinkGoesOn)
{
    connectToPeer();
    // 65531 body bytes and the 4 header bytes make 65535, the largest value the 16-bit length can
    // hold. The single byte added below makes the message one too long.
    const std::string bytes(65531, 'z');
    TQDataTransStream tooLong(1004);
    tooLong.write(bytes.data(), static_cast<unsigned short>(bytes.size()));
    tooLong << static_cast<unsigned char>(0);
    link->transData(&tooLong);
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("server link: message 1004 refused: 65532 body bytes do not make a frame"));

    TQDataTransStream longest(1004);
    longest.write(bytes.data(), static_cast<unsigned short>(bytes.size()));
    link->transData(&longest);
    const std::string line = peer.nextLine();
    // The peer prints two hex digits for each byte, so the line holds 6 + 2 * 65535 = 131076
    // characters.
    EXPECT_EQ(line.size(), std::string("frame ").size() + 2 * 65535);
    EXPECT_EQ(line.substr(0, 14), "frame ffffec03");
    EXPECT_TRUE(connected());
}

TEST_F(TQDataTransThreadTest, MessageWithARefusedFieldIsNotSent)
{
    connectToPeer();
    // 70000 bytes do not fit a 16-bit field length, so writeData refuses the field. The stream
    // remembers the refusal, and transData then rejects the whole message instead of sending the
    // two bytes that did go in.
    const std::string tooLong(70000, 'x');
    TQDataTransStream broken(1505);
    broken << static_cast<unsigned short>(1);
    broken.writeData(tooLong.data(), tooLong.size());
    link->transData(&broken);
    TQDataTransStream next(1505);
    link->transData(&next);
    // 0400e105 is the empty second message, as 1505 is 0x05e1. It being the first line read proves
    // that nothing of the broken one went ahead of it.
    EXPECT_EQ(peer.nextLine(), "frame 0400e105") << "only the complete message travels";
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("server link: message 1505 refused: 2 body bytes and a refused field do not make "
                                    "a frame"));
}

TEST_F(TQDataTransThreadTest, PeerClosingLeavesTheClientNotConnected)
{
    connectToPeer();
    ASSERT_TRUE(peer.closeClient());
    EXPECT_TRUE(waitUntil([this] { return !link->isRunning(); }));
    EXPECT_FALSE(connected());
    ASSERT_NE(link->m_tcpClient, nullptr) << "the client stays readable after the link ends";
    TQDataTransStream late(1004);
    link->transData(&late);
    EXPECT_THAT(EngineLog::recentLines(), ::testing::Contains("server link: message 1004 dropped: no link"));

    // The scripts reconnect through the same object.
    connectToPeer();
    TQDataTransStream again(1004);
    link->transData(&again);
    EXPECT_EQ(peer.nextLine(), "frame 0400ec03");
}

TEST_F(TQDataTransThreadTest, StopJoinsPromptly)
{
    connectToPeer();
    // The connected thread waits without a timeout, so only the stop can end it while the peer is quiet:
    // a stop that did not wake it would wait for ever. Closing the peer ends it anyway, so a failing
    // run still finishes.
    std::future<void> stopped = std::async(std::launch::async, [this] { link->stop(); });
    // The wait is bounded so that a stop that hangs becomes a failed check and not a hung test
    // run.
    const bool joined = stopped.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!joined)
        peer.closeClient();
    stopped.get();
    EXPECT_TRUE(joined) << "stop waited for the peer";
    EXPECT_FALSE(link->isRunning());
    EXPECT_FALSE(connected());
    EXPECT_EQ(peer.nextLine(), "eof");
}

TEST_F(TQDataTransThreadTest, MessagesQueuedRightBeforeStopStillGoOut)
{
    connectToPeer();
    for (int i = 0; i < 3; ++i) {
        TQDataTransStream message(1004);
        message << static_cast<unsigned char>(i);
        link->transData(&message);
    }
    // Called with nothing awaited in between, so the frames may still be queued. Stopping has to
    // send the queue before it closes the socket; the peer reads three frames of 5 bytes and then
    // the end.
    link->stop();
    EXPECT_EQ(peer.nextLine(), "frame 0500ec0300");
    EXPECT_EQ(peer.nextLine(), "frame 0500ec0301");
    EXPECT_EQ(peer.nextLine(), "frame 0500ec0302");
    EXPECT_EQ(peer.nextLine(), "eof");
}

TEST_F(TQDataTransThreadTest, RefusedConnectionEndsTheThreadWithoutALink)
{
    // A port that was just free and has no listener.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one. getsockname then reads which one it
    // was, and closing the socket frees it again without it ever having listened.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);

    const unsigned short port = ntohs(address.sin_port);
    // Starting succeeds even though nobody listens. The failure shows only later, when the thread
    // ends and leaves its log line.
    ASSERT_TRUE(link->connect("127.0.0.1", port));
    EXPECT_TRUE(waitUntil([this] { return !link->isRunning(); }));
    EXPECT_FALSE(connected());
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("server link: connecting to 127.0.0.1:" + std::to_string(port) +
                                    " failed: connect: Connection refused"));
}

TEST_F(TQDataTransThreadTest, ConnectRefusesAMissingHostOrPort)
{
    // Missing arguments are refused at once with false: no thread starts and no client is made,
    // unlike a connection that fails on the way.
    EXPECT_FALSE(link->connect("", 4000));
    EXPECT_FALSE(link->connect(nullptr, 4000));
    EXPECT_FALSE(link->connect("127.0.0.1", 0));
    EXPECT_FALSE(link->isRunning());
    EXPECT_EQ(link->m_tcpClient, nullptr);
}

TEST_F(TQDataTransThreadTest, UnresolvableHostEndsTheThread)
{
    std::vector<std::string> asked;
    // Replaces the system lookup, so the test needs no network. The list is filled while the link
    // runs and read only after it has stopped running.
    link->setResolver([&asked](const std::string& host, std::string& error) {
        asked.push_back(host);
        error = "Name or service not known";
        return std::vector<std::string>{};
    });
    ASSERT_TRUE(link->connect("no-such-host.invalid", 4000));
    EXPECT_TRUE(waitUntil([this] { return !link->isRunning(); }));
    EXPECT_FALSE(connected());
    // One entry means the name was looked up once and not retried.
    EXPECT_EQ(asked, std::vector<std::string>{"no-such-host.invalid"});
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("server link: connecting to no-such-host.invalid:4000 failed: cannot resolve "
                                    "no-such-host.invalid: Name or service not known"));
}

TEST_F(TQDataTransThreadTest, AResolvedNameConnectsThroughItsAddressesInOrder)
{
    // An address that is not numeric, then one of the loopback network that nothing listens on, then the peer.
    link->setResolver([](const std::string& host, std::string&) {
        // The first two entries must each fail without ending the attempt; only the third reaches
        // the peer.
        return host == "game.server" ? std::vector<std::string>{"game.server", "127.0.0.2", "127.0.0.1"}
                                     : std::vector<std::string>{};
    });
    ASSERT_TRUE(link->connect("game.server", peer.port()));
    ASSERT_EQ(peer.nextLine(), "accepted");
    ASSERT_TRUE(waitUntil([this] { return connected(); }));
    // The link keeps the name it was given, not the address that worked.
    EXPECT_EQ(link->m_host, "game.server");
    TQDataTransStream message(1004);
    link->transData(&message);
    EXPECT_EQ(peer.nextLine(), "frame 0400ec03");
}
