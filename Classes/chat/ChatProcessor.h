// The chat processor: for now its one-string relay, which native code fills right before it calls a script
// function that needs data and which the scripts read, and the user-info string the scripts read and set.
#pragma once

#include "EngineObject.h"
#include "SharedInstance.h"
#include "TQString.h"

// Main thread only.
class ChatProcessor : public EngineObject {
public:
    static ChatProcessor* _singleton;
    // The processor, created on first use.
    static ChatProcessor* getSingleton() { return Singleton::get(); }

    ChatProcessor() = default;
    ChatProcessor(const ChatProcessor&) = delete;
    ChatProcessor& operator=(const ChatProcessor&) = delete;

    // Replaces the relay; reading it does not clear it.
    void setLuaData(const TQString& data) { m_luaData = data; }
    const TQString& luaGetChatData() const { return m_luaData; }

    // A sender's user-info string: set before the scripts show that sender, and by the scripts before a talk
    // packet takes it. The reference shows every later set. Null is taken as "".
    void setUserInfoStr(const char* info) { m_userInfoStr = info; }
    const TQString& getUserInfoStr() const { return m_userInfoStr; }

private:
    using Singleton = SharedInstance<ChatProcessor, SharedObjectPolicy<ChatProcessor>, &_singleton>;

    TQString m_luaData;
    TQString m_userInfoStr;
};
