// The copy of the player's record that threads other than the main thread read.
#pragma once

#include "_userInfo_.h"

// The main thread owns the live record (Global::m_userInfo) and publishes a copy here; Android threads
// read only the copy, under its mutex, so no reader ever sees a text half replaced. The copy lives in a
// function-local static, so no reader creates a singleton by reading.
class UserInfoSnapshot {
public:
    // Main thread: replaces the published copy.
    static void publish(const _userInfo_& record);
    // Any thread: the last published copy; the empty record before the first publish.
    static _userInfo_ read();
};
