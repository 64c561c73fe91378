// The copy of the player's record, and of the few facts beside it, that threads other than the main thread read.
#pragma once

#include "_userInfo_.h"

#include <string>

// The main thread owns the live record (Global::m_userInfo), the store path, the network settings and the store
// channel, and publishes copies here; Android threads read only the copies, under one mutex, so no reader ever
// sees a text half replaced. The copies live in a function-local static, so no reader creates a singleton by
// reading.
class UserInfoSnapshot {
public:
    // Everything published, taken in one hold of the mutex.
    struct Facts {
        _userInfo_ record;
        // The writable store directory, ending with a separator; empty before the first publish.
        std::string storePath;
        // The network setting "GmUrl"; "1" while the settings hold none or were never read.
        std::string gmUrl = "1";
        // The store channel the Android side gave; empty until it gave one.
        std::string channel;
    };

    // Main thread: replaces the published record and store directory.
    static void publish(const _userInfo_& record, const std::string& storePath);
    // Main thread, whenever the network settings are read.
    static void publishGmUrl(const std::string& gmUrl);
    // Main thread, once the Android side has named the channel.
    static void publishChannel(const std::string& channel);

    // Any thread: the last published record; the empty record before the first publish.
    static _userInfo_ read();
    static std::string gmUrl();
    static Facts facts();
};
