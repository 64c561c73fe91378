// The payment tests' fixture.
#include "PaymentFixture.h"

#include "Global.h"
#include "TQActivityIndicator.h"
#include "TQDataTransThread.h"
#include "TQPath.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fstream>

namespace {
// Connects the game's main server link to a loopback peer and spells out the bytes expected of a
// report, both on the wire and in the store. The two byte helpers build those expectations without
// the library's own encoder, so an error there cannot hide in both. A test calls connect() before
// it expects frames from the peer.
void appendInt(PaymentFixture::Bytes& bytes, uint32_t value, int width)
{
    // Low byte first: 1505 is 0x05E1, so two bytes give e1 05.
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void appendText(PaymentFixture::Bytes& bytes, const std::string& text)
{
    // A 16-bit byte count goes before the text and no terminator follows: "ab" becomes 02 00 61
    // 62.
    appendInt(bytes, static_cast<uint32_t>(text.size()), 2);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

bool linkConnected()
{
    const TQTcpClient* client = Global::getMainTrans()->m_tcpClient;
    return client && client->connected();
}
} // namespace

PaymentFixture::PaymentFixture() : m_storeDir(m_roots.storeDir()), m_peer(QEL_SOURCE_DIR)
{
    // The members are built before this body, so the path service and Global start with the
    // temporary roots already set.
    TQPath::getSingleton();
    Global::getSingleton();
    m_director.runScene();
}

// Stopped here, while the peer and the director still exist.
PaymentFixture::~PaymentFixture() { Global::getMainTrans()->stop(); }

bool PaymentFixture::connect()
{
    // The chain stops at the first failure. Reading "accepted" here also takes it off the queue,
    // so a test's first nextLine() gets what follows it.
    return m_peer.port() != 0 && Global::getMainTrans()->connect("127.0.0.1", m_peer.port()) &&
           m_peer.nextLine() == "accepted" && waitUntil(linkConnected);
}

bool PaymentFixture::disconnect()
{
    return m_peer.closeClient() && waitUntil([] { return !linkConnected(); });
}

std::vector<std::string> PaymentFixture::storeFiles() const
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(m_storeDir.c_str())) {
        while (dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
    }
    // readdir() promises no order, so sorting makes the list comparable. A folder that cannot be
    // opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

void PaymentFixture::writeStoreFile(const std::string& name, const Bytes& bytes) const
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // method returns.
    std::ofstream(m_storeDir + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
        static_cast<std::streamsize>(bytes.size()));
}

PaymentFixture::Bytes PaymentFixture::readStoreFile(const std::string& name) const
{
    const std::string content = readWholeFile(m_storeDir + name);
    return Bytes(content.begin(), content.end());
}

bool PaymentFixture::busyShown()
{
    // The pointer is read directly, so asking does not create the overlay. One that exists without
    // a parent counts as not shown.
    const TQEngine::TQActivityIndicator* busy = TQEngine::TQActivityIndicator::_singleton;
    return busy && busy->getParent();
}

std::string PaymentFixture::reportLine(int number, const std::string& channel, const std::string& first,
    const std::string& second)
{
    Bytes body;
    appendInt(body, 1505, 2);
    appendInt(body, 1, 2);
    appendInt(body, static_cast<uint32_t>(number), 4);
    appendText(body, channel);
    appendText(body, first);
    appendText(body, second);
    Bytes frame;
    // The length counts its own two bytes. With three one-letter texts the body is 8 + 3 * 3 = 17
    // bytes and the length 19, or 13 00.
    appendInt(frame, static_cast<uint32_t>(body.size() + 2), 2);
    frame.insert(frame.end(), body.begin(), body.end());
    return "frame " + LoopbackPeer::hex(frame);
}

PaymentFixture::Bytes PaymentFixture::keptReport(int number, const std::string& channel, const std::string& first,
    const std::string& second)
{
    // The kept file starts at the number, without the length and the two 16-bit values before it:
    // 13 bytes for three one-letter texts.
    Bytes bytes;
    appendInt(bytes, static_cast<uint32_t>(number), 4);
    appendText(bytes, channel);
    appendText(bytes, first);
    appendText(bytes, second);
    return bytes;
}
