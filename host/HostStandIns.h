// What the Java stand-ins of the game's Android classes answer in the host, set from its options, and the log of
// every call the library makes into them.
#pragma once

class HostOptions;

class HostStandIns {
public:
    // Sets the stand-ins' answers: the channel, the version code and the store login. False when the Java side
    // cannot be reached.
    static bool answer(const HostOptions& options);

    // Logs the calls the stand-ins received since the last time (class, method, descriptor, arguments). The
    // arguments of the login and payment calls are withheld, since they carry the player's secrets.
    void logNewCalls();

private:
    int m_logged = 0;
};
