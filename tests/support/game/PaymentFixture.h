// The scene, store and stand-in game server of the payment tests: the main server connection to the loopback
// peer, frames, the store's kept reports, and the bytes a report has on the wire and in its file.
#pragma once

#include "HeadlessDirector.h"
#include "LoopbackPeer.h"
#include "TempResourceRoots.h"

#include <string>
#include <vector>

class PaymentFixture {
public:
    using Bytes = std::vector<unsigned char>;

    // Runs a scene with the store in a temporary folder and the player's record published, and starts the peer.
    PaymentFixture();
    // Stops the main server connection.
    ~PaymentFixture();
    PaymentFixture(const PaymentFixture&) = delete;
    PaymentFixture& operator=(const PaymentFixture&) = delete;

    // Connects the main server connection to the peer; true once the peer accepted it and it is connected.
    bool connect();
    // Closes the peer's end and waits until the connection has seen it go.
    bool disconnect();
    void frame(int count = 1) { m_director.step(count); }

    // The peer's next line ("frame 1b00e105..."), or "" when nothing comes within the time.
    std::string nextLine(int timeoutMs = 5000) { return m_peer.nextLine(timeoutMs); }

    const std::string& storeDir() const { return m_storeDir; }
    // The names in the store folder, sorted.
    std::vector<std::string> storeFiles() const;
    void writeStoreFile(const std::string& name, const Bytes& bytes) const;
    Bytes readStoreFile(const std::string& name) const;

    // Whether the shared busy overlay lies over the running scene.
    static bool busyShown();

    // The peer's line for the report 1505, and the report's kept file, in bytes written out by hand.
    static std::string reportLine(int number, const std::string& channel, const std::string& first,
        const std::string& second);
    static Bytes keptReport(int number, const std::string& channel, const std::string& first,
        const std::string& second);

private:
    HeadlessDirector m_director;
    TempResourceRoots m_roots;
    std::string m_storeDir;
    LoopbackPeer m_peer;
};
