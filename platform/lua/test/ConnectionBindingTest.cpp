// The server connection as the scripts see it: messages built and read in Lua, sent to a real peer.
#include "EngineLog.h"
#include "LoopbackPeer.h"
#include "LuaEngine.h"
#include "LuaObjectRegistry.h"
#include "LuaSnippet.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQMessageCenter.h"
#include "ToluaRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Drives message streams and the server connection from Lua and compares the results with what
// native code or a loopback peer sees. A stream holds a two-byte command followed by little-endian
// fields, and it is read back in the order it was written; on the wire a two-byte length goes in
// front. The return path posts a frame to the shared message center, delivers it on request and
// keeps the stream for the scripts to read. Native objects handed to Lua as globals stay owned by
// the test, which has to release them itself.
class ConnectionBindingTest : public ::testing::Test {
protected:
    void SetUp() override { EngineLog::setEcho(false); }

    // Hands the scripts a native object under a global name, as a native getter would.
    template <class T>
    void give(const char* name, T* object, const char* type)
    {
        tolua_pushobject(engine.luaState(), object, type);
        lua_setglobal(engine.luaState(), name);
    }

    // The scripts' global "link", connected to the peer, which has accepted it; the caller releases it.
    void connectLink(LoopbackPeer& peer, TQDataTransThread*& link)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // HasFatalFailure() before they go on. With no port the link is not made and the caller's
        // pointer keeps its old value.
        ASSERT_NE(peer.port(), 0) << "the loopback peer did not start";
        link = new TQDataTransThread();
        give("link", link, "TQDataTransThread");
        ASSERT_EQ(lua.text("link:connect('127.0.0.1', " + std::to_string(peer.port()) + ")"), "true");
        // Taking this line off the peer's output matters: the next nextLine() a test calls must
        // give the frame it sent.
        ASSERT_EQ(peer.nextLine(), "accepted");
    }

    static std::string hex(const std::vector<unsigned char>& bytes) { return LoopbackPeer::hex(bytes); }

    LuaEngine engine;
    // Built from the engine's state, so the engine has to be declared before it.
    LuaSnippet lua{engine.luaState()};
};
} // namespace

TEST_F(ConnectionBindingTest, ScriptWritesEveryFieldKindInOrder)
{
    // The values sit where signedness shows: 200, 60000 and 4000000000 do not fit the signed type
    // of their width. The doubled backslashes leave Lua its decimal escapes, and \195\169 are the
    // two bytes C3 A9.
    lua.run("s = TQDataTransStream(1004)"
            " s:writeInt8(-2) s:writeUInt8(200) s:writeInt16(-3) s:writeUInt16(60000)"
            " s:writeInt32(-4) s:writeUInt32(4000000000) s:writeString('h\\195\\169')");
    auto* stream = lua.object<TQDataTransStream>("s");
    ASSERT_NE(stream, nullptr);
    // Low byte first: 1004 is 0x03EC and gives ec03, 60000 is 0xEA60 and gives 60ea. The text has
    // a two-byte count of bytes, not characters, so its two characters count 3.
    EXPECT_EQ(hex(stream->contents()), "ec03" "fe" "c8" "fdff" "60ea" "fcffffff" "00286bee" "030068c3a9");
    // The command is not part of the length: 1 + 1 + 2 + 2 + 4 + 4 + 5 makes 19, while the
    // contents hold 21 bytes.
    EXPECT_EQ(lua.number("s.m_length"), 19);
    EXPECT_EQ(lua.number("s:getCommand()"), 1004);
    EXPECT_FALSE(stream->writeFailed());

    // A stream made with a command reads back from its first field.
    EXPECT_EQ(lua.number("s:readUInt8()"), 254);
    // The byte read before this one was written as -2 and came back as 254, because the stream
    // keeps no field types and the reader's choice decides the sign.
    EXPECT_EQ(lua.number("s:readUInt8()"), 200);
    EXPECT_EQ(lua.number("s:readShort()"), -3);
    EXPECT_EQ(lua.number("s:readUInt16()"), 60000);
    EXPECT_EQ(lua.number("s:readInt()"), -4);
    EXPECT_EQ(lua.number("s:readUInt32()"), 4000000000.0);
    EXPECT_EQ(lua.text("s:readString()"), "h\xC3\xA9");
    EXPECT_EQ(lua.number("s:getRemainSize()"), 0);
    EXPECT_EQ(lua.text("s:readFailed()"), "false");
}

TEST_F(ConnectionBindingTest, ReadsPastTheBodyGiveZeroOrNilAndMarkTheStream)
{
    lua.run("s = TQDataTransStream(6005) s:writeInt16(7)");
    // The body has two bytes and an int needs four, so the read fails as a whole and does not give
    // the 7 that is there.
    EXPECT_EQ(lua.number("s:readInt()"), 0);
    EXPECT_EQ(lua.text("s:readFailed()"), "true");
    // Every later read fails too, even one that would fit.
    EXPECT_EQ(lua.number("s:readShort()"), 0);
    // A failed number read gives 0, which could also be a real value, so scripts need readFailed()
    // to tell them apart; a failed text read gives nil.
    EXPECT_EQ(lua.text("s:readString()"), "nil");
    EXPECT_EQ(lua.text("TQDataTransStream():readString()"), "nil");
    std::string message = lua.error("s.m_length = 0");
    EXPECT_EQ(message, "snippet:1: attempt to assign to the read-only variable 'm_length'");
    // The refused assignment changed nothing: the length is still the two bytes of the one 16-bit
    // field.
    EXPECT_EQ(lua.number("s.m_length"), 2);
}

TEST_F(ConnectionBindingTest, StreamNativeCodeDestroyedGivesInvalidSelf)
{
    auto* stream = new TQDataTransStream(6005);
    *stream << 42;
    // Handing the stream to Lua takes no reference, so the release below is the last one and
    // destroys it while the global still exists.
    give("result", stream, "TQDataTransStream");
    EXPECT_EQ(lua.number("result:readInt()"), 42);
    stream->release();

    std::string message = lua.error("return result:readInt()");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in function 'readInt'");
    message = lua.error("return result.m_length");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in accessing variable 'm_length'");
    // The binding goes when the native object dies, without waiting for Lua to collect the global
    // that still refers to it.
    EXPECT_EQ(LuaObjectRegistry::boundCount(engine.luaState()), 0);
}

TEST_F(ConnectionBindingTest, ScriptMadeStreamThatNativeCodeRetainedOutlivesItsCollection)
{
    // The second stream, made with new_local, is never stored, so the collections below also cover
    // a stream nobody holds.
    lua.run("kept = TQDataTransStream(1505) kept:writeInt32(9) TQDataTransStream:new_local(1)");
    auto* stream = lua.object<TQDataTransStream>("kept");
    ASSERT_NE(stream, nullptr);
    // This reference is what keeps the stream alive once the script's own is given up.
    stream->retain();
    // Lua runs the finalizer of an unreachable userdata in one collection and frees its memory in
    // a later one, so two passes take it through both.
    lua.run("kept = nil collectgarbage('collect') collectgarbage('collect')");
    // The count fell from two to one: the collection gave up the script's reference and left the
    // one taken here.
    EXPECT_EQ(stream->retainCount(), 1u);
    EXPECT_EQ(stream->getCommand(), 1505);
    EXPECT_EQ(stream->readInt(), 9);
    stream->release();
}

TEST_F(ConnectionBindingTest, ConnectRefusesAMissingHostAndPortsOutsideTheRange)
{
    auto* link = new TQDataTransThread();
    give("link", link, "TQDataTransThread");
    // The ports lie just outside 1 to 65535 at both ends, and 1e20 is beyond any integer type, so
    // the check must not depend on a wrapped conversion. A missing host is tried as empty text and
    // as nil.
    for (const char* call : {"link:connect('127.0.0.1', 0)", "link:connect('127.0.0.1', -1)",
             "link:connect('127.0.0.1', 65536)", "link:connect('127.0.0.1', 1e20)", "link:connect('', 80)",
             "link:connect(nil, 80)"}) {
        EXPECT_EQ(lua.text(call), "false") << call;
        EXPECT_FALSE(link->isRunning()) << call;
    }
    // A refused call makes no client at all, so nothing is left to stop before the release.
    EXPECT_EQ(link->m_tcpClient, nullptr);
    // Leaving the port out is a script error, unlike a bad port, which answers false. The port is
    // argument #3 because self counts as the first.
    EXPECT_EQ(lua.error("link:connect('127.0.0.1')"),
              "snippet:1: error in function 'connect'.\n"
              "     argument #3 is '[no object]'; 'number' expected.\n");
    link->release();
}

TEST_F(ConnectionBindingTest, ScriptTalksToTheServer)
{
    LoopbackPeer peer(QEL_SOURCE_DIR);
    ASSERT_NE(peer.port(), 0) << "the loopback peer did not start";
    auto* link = new TQDataTransThread();
    give("link", link, "TQDataTransThread");

    EXPECT_EQ(lua.text("link:isRunning()"), "false");
    EXPECT_EQ(lua.text("link:connect('127.0.0.1', " + std::to_string(peer.port()) + ")"), "true");
    ASSERT_EQ(peer.nextLine(), "accepted");
    EXPECT_EQ(lua.text("link:isRunning()"), "true");
    lua.run("local talk = TQDataTransStream(1004) talk:writeInt16(2001) talk:writeString('h\\195\\169')"
            " talk:writeInt32(0x01020304) link:transData(talk)");
    // The length 0f00 is 15 and counts itself: 2 for the length, 2 for the command, 2 for 2001
    // (d107), 5 for the text with its count and 4 for the int.
    EXPECT_EQ(peer.nextLine(), "frame 0f00ec03d107030068c3a904030201");

    lua.run("link:stop()");
    EXPECT_EQ(lua.text("link:isRunning()"), "false");
    link->release();
}

namespace {
// Keeps the last message the center delivered for its command.
class Receiver : public EngineObject {
public:
    // Gives back the reference onMessage() took; without a delivery there is none to give back.
    ~Receiver() override
    {
        if (last)
            last->release();
    }
    void onMessage(EngineObject* message)
    {
        last = static_cast<TQDataTransStream*>(message);
        // The test reads the message after the delivery has returned, so the receiver needs a
        // reference of its own.
        last->retain();
    }
    TQDataTransStream* last = nullptr;
};

// Bytes counting up from 0 and wrapping, so zero bytes stand inside and the order shows.
std::string countingBytes(size_t size)
{
    std::string bytes;
    // For 300 bytes this runs from 0 to 255 and then from 0 to 43.
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(i & 0xFF));
    return bytes;
}

// Writes the bytes as a Lua literal made of decimal escapes alone, so quotes, newlines and zero
// bytes need no special case. A short escape cannot swallow a following digit, since what follows
// is a backslash or the closing quote: "a1" becomes '\97\49'.
std::string luaQuoted(const std::string& bytes)
{
    std::string text = "'";
    // The bytes must be taken as unsigned, or those from 128 up could print as negative numbers
    // and break the escape.
    for (unsigned char byte : bytes)
        text += "\\" + std::to_string(byte);
    return text + "'";
}
} // namespace

TEST_F(ConnectionBindingTest, DataFieldsTravelWholeBothWays)
{
    // A size above 255 needs both bytes of the count: 300 is 0x012C, sent as 2c 01.
    const std::string data = countingBytes(300);
    lua.run("data = " + luaQuoted(data));

    LoopbackPeer peer(QEL_SOURCE_DIR);
    TQDataTransThread* link = nullptr;
    connectLink(peer, link);
    // The fatal assertions in connectLink() end only that helper, so the test has to stop here
    // itself.
    if (HasFatalFailure())
        return;
    lua.run("local m = TQDataTransStream(1004) assert(m:writeData(data)) m:writeString('a\\0b') link:transData(m)");
    // Length 311 (its own two bytes counted), command 1004, the field's count 300 and its bytes, then the
    // text's count 3 and its bytes.
    const std::string sent = std::string("\x37\x01\xec\x03\x2c\x01", 6) + data + std::string("\x03\x00" "a\0b", 5);
    const std::vector<unsigned char> frame(sent.begin(), sent.end());
    EXPECT_EQ(peer.nextLine(), "frame " + hex(frame));
    lua.run("link:stop()");
    link->release();

    // The same command and body received read back whole, and a field that is not all there reads nil.
    auto* receiver = new Receiver();
    TQMessageCenter::shared()->registCommand(1004, receiver, &Receiver::onMessage);
    // The center takes a frame without its length, so the first two bytes are left out and the
    // command comes first.
    TQMessageCenter::shared()->postFrame(std::vector<unsigned char>(frame.begin() + 2, frame.end()));
    // The posted frame waits in the center until this call hands it to the receiver.
    TQMessageCenter::shared()->deliverPending();
    ASSERT_NE(receiver->last, nullptr);
    give("received", receiver->last, "TQDataTransStream");
    EXPECT_EQ(lua.text("received:readData() == data"), "true");
    EXPECT_EQ(lua.text("received:readString() == 'a\\0b'"), "true");
    // Both fields have been read, so not even a count is left.
    EXPECT_EQ(lua.text("received:readData()"), "nil");
    // The count promises five bytes and only one follows.
    lua.run("cut = TQDataTransStream(1) cut:writeUInt16(5) cut:writeUInt8(1)");
    EXPECT_EQ(lua.text("cut:readData()"), "nil");
    // The center is shared and outlives this test, so the registration must go before the receiver
    // does.
    TQMessageCenter::shared()->unregistCommandForTarget(receiver);
    receiver->release();
}

TEST_F(ConnectionBindingTest, RawBytesOfAStoredRecordReadLikeAReceivedMessage)
{
    // A stored record: the command 2001, a data field with a zero byte and an int.
    lua.run("s = TQDataTransStream() s:write('\\209\\7' .. '\\2\\0' .. 'x\\0' .. '\\4\\3\\2\\1')");
    EXPECT_EQ(lua.number("s:getCommand()"), 2001);
    // A stream made without a command reads from its very first byte, so the command comes out as
    // a field: 209 + 7 * 256 is 2001. getCommand() before it did not move the read position.
    EXPECT_EQ(lua.number("s:readUInt16()"), 2001);
    EXPECT_EQ(lua.text("s:readData() == 'x\\0'"), "true");
    EXPECT_EQ(lua.number("s:readInt()"), 0x01020304);

    // More raw bytes than one write may hold are refused and append nothing.
    lua.run("big = TQDataTransStream(1)");
    EXPECT_EQ(lua.error("big:write(string.rep('a', 65536))"),
              "snippet:1: error in function 'write'.\n"
              "     argument #2 is 'string'; 'string of at most 65535 bytes' expected.\n");
    // The length is still 0, so the oversized write did not keep a first part of the bytes.
    EXPECT_EQ(lua.number("big.m_length"), 0);
    // Exactly 65535 bytes is still accepted.
    lua.run("big:write(string.rep('a', 65535))");
    EXPECT_EQ(lua.number("big:getRemainSize()"), 65535);
    EXPECT_EQ(lua.error("big:write({})"),
              "snippet:1: error in function 'write'.\n     argument #2 is 'table'; 'string' expected.\n");
}

TEST_F(ConnectionBindingTest, AnOverlongDataFieldMarksTheMessageSoItIsNeverSent)
{
    LoopbackPeer peer(QEL_SOURCE_DIR);
    TQDataTransThread* link = nullptr;
    connectLink(peer, link);
    if (HasFatalFailure())
        return;
    // The count before a data field has two bytes and reaches 65535, so 65536 cannot be expressed.
    // Unlike the raw write, writeData() raises no error: it answers false and marks the stream.
    lua.run("long = TQDataTransStream(1004) ok = long:writeData(string.rep('\\0', 65536))");
    EXPECT_EQ(lua.text("ok"), "false");
    EXPECT_EQ(lua.text("long:writeFailed()"), "true");
    lua.run("link:transData(long)");
    // The next message goes out, so the refused one never reached the peer.
    lua.run("local m = TQDataTransStream(1005) m:writeUInt8(1) link:transData(m)");
    // Length 5 is 2 for itself, 2 for the command 1005 (ed03) and 1 for the single byte.
    EXPECT_EQ(peer.nextLine(), "frame 0500ed0301");
    lua.run("link:stop()");
    link->release();
    EXPECT_EQ(lua.error("TQDataTransStream.readData(nil)"), "snippet:1: invalid 'self' in function 'readData'");
}
