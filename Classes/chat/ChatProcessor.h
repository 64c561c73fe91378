// The chat's link to the game server (incoming lines, the channel history, the talk packet, the opening of the chat
// window) and the small services the whole game uses: hints, the one-string relay to the scripts, the black-list
// test and the main scene's chat strip.
#pragma once

#include "EngineObject.h"
#include "ObjectArray.h"
#include "SharedInstance.h"
#include "TQString.h"

class ChatController;
class SceneNode;
struct __SRV_MSG_INFO__;

namespace TQEngine {
class TQChatItemData;
class TQDragNode;
} // namespace TQEngine

// The localised-text keys of the channel labels of the strip: world, family, private.
extern const TQString ChatChannelNameKeys[3];

// Main thread only. Made at its first use; from then on it receives the chat commands until the scripts purge it.
class ChatProcessor : public EngineObject {
public:
    // Commands with the game server.
    static constexpr unsigned short kTalkCommand = 1004;
    static constexpr unsigned short kHistoryLineCommand = 6064;
    static constexpr unsigned short kHistoryEndCommand = 6065;
    // The talk action that asks for the channel history.
    static constexpr short kHistoryRequestAction = 2006;
    // A talk packet's body may hold at most as many bytes.
    static constexpr int kMaxTalkBytes = 1000;
    // The busy overlay shows for as long while the history is asked for, and a history end counts only as long.
    static constexpr float kHistoryWaitSeconds = 8.0f;
    // The window stack knows the chat window by this tag.
    static constexpr int kChatWindowTag = 512;

    static ChatProcessor* _singleton;
    // The processor, created on first use.
    static ChatProcessor* getSingleton() { return Singleton::get(); }
    // Done with the processor at once (as its destructor is), then releases it. The next use makes a new one,
    // which registers again and will ask for the history again.
    static void purgeSingleton() { Singleton::purge(); }

    // Registers the three chat commands with the message centre.
    ChatProcessor();
    // Unregisters, frees the chat store, removes the live hints, releases the hint list and the black-list
    // handler, and stops the history wait.
    ~ChatProcessor() override;
    ChatProcessor(const ChatProcessor&) = delete;
    ChatProcessor& operator=(const ChatProcessor&) = delete;

    // Server commands, each given its message positioned after the command. A body too short for its record is
    // dropped whole.
    void processMessage(EngineObject* message);
    void processMessageOpen(EngineObject* message);
    // Acts only while a history request is pending (see sendOpenChatCtrl); any other is ignored.
    void processMessageOpenEnd(EngineObject* message);
    // A live line of type 2001, 2002, 2003 or 2005; its text is coloured and converted in place.
    void processChannelMessage(__SRV_MSG_INFO__& info);
    // Makes one copy of the line and hands it to the open chat window or to the store.
    void addTextContent(const __SRV_MSG_INFO__& info, bool isExtraCopy, bool atFront);
    // A system line of the scripts: on the all list and in the strip, with full markup.
    void addSysMessage(const char* text);

    // Sends the talk of a chat window page; page 2 goes to m_privateName whatever the target. A packet of more
    // than kMaxTalkBytes is refused with a hint. The user-info string goes into this one packet at most.
    void sendTalkPacket(short page, TQString text, TQString target);
    // Asks for the channel history once per processor, with the busy overlay; true when this call asked.
    bool sendOpenChatCtrl();
    // Opens the chat window, or asks for the history first (its end opens the window).
    void pushChatController();
    // The same on the private page for the name, which becomes the private partner either way.
    void pushChatControllerWithPrivateName(const char* name);

    // Has the scripts' black-list handler answer for the name; true refuses it. A handler that does not answer
    // (or none) lets the name through.
    bool CheckIsInBlackList(const char* name, int code);
    void setPrivateName(TQString name) { m_privateName = name; }
    TQString getPrivateName() const { return m_privateName; }
    // Hands an attachment the scripts chose to the open chat window; nothing while it is closed.
    void setNameData(int position, const char* name, const char* code, const char* link);
    // Switches the open chat window to its private page for the name; nothing while it is closed.
    void luaSetPrivateNameAndSelected(const char* name);
    // Whether the running scene's window stack holds the chat window.
    bool isChating() const;
    // 0 world, 1 family, 2 private for the line types 2001 to 2003; 255 for every other type.
    static unsigned char convertToChannelIndex(unsigned short type);
    // The talk action of a page: 2002 family, 2003 private, 2001 for every other page.
    static short getSendAction(int page);

    // Shows a framed one-line hint in the middle of the running scene for 1.2 seconds; the hints still shown
    // step up. Closes the busy overlay first.
    void showHintWindow(const char* text);
    // A hint's end: the hint leaves the screen and the hint list.
    void onEndCallFunction(SceneNode* window);
    // Removes every live hint at once; none of them reaches its end step afterwards.
    void clearVecRunImgLabel();
    // The live hints, oldest first.
    const ObjectArray<TQEngine::TQDragNode>* getRunningHints() const { return m_vecRunImgLabel; }

    // Replaces the relay; reading it does not clear it.
    void setLuaData(const TQString& data) { m_luaData = data; }
    const TQString& luaGetChatData() const { return m_luaData; }

    // A sender's user-info string: set before the scripts show that sender, and by the scripts before a talk
    // packet takes it. The reference shows every later set. Null is taken as "".
    void setUserInfoStr(const char* info) { m_userInfoStr = info; }
    const TQString& getUserInfoStr() const { return m_userInfoStr; }

    // Installs the scripts' black-list handler (0 for none), releasing the one before.
    void luaSetSelectedToCheckBlackList(int handler);
    // The handler's answer, during its call: true refuses the name.
    void setCheckResult(bool refused) { m_checkResult = refused; }

    // The header of a strip line of the channel (0, 1 or 2) from `name` about `other`. Local and withLink are
    // false for every line the processor shows.
    TQString getChatStr(int channel, TQString name, TQString other, bool local, bool withLink) const;
    // Shows the line in the main scene's strip, replacing the one before; nothing without the strip.
    void addMainSceneTextBox(TQString line);
    void onTestBoxCallBack(SceneNode* node);

private:
    struct Policy : SharedObjectPolicy<ChatProcessor> {
        static void destroy(ChatProcessor* instance);
    };
    using Singleton = SharedInstance<ChatProcessor, Policy, &_singleton>;

    // What the destructor does before it frees the hint list: unregisters, frees the chat store, removes the live
    // hints, releases the black-list handler and stops the history wait. Once only.
    void shutDown();
    // The open chat window, or null.
    static ChatController* openChatController();
    // The history request's answer no longer counts.
    void endHistoryWait(float elapsed);
    void stopHistoryWait();
    void pushChatWindow(const char* privateName);
    // Hands a line to the open chat window's page or, with the window closed, to the store after telling the
    // main scene. `list` is the store list: 0 all, 1 family, 2 private, any other none.
    void routeLine(TQEngine::TQChatItemData* line, int page, int list, bool atFront);

    bool m_isOpenChatSent = false;
    TQString m_privateName;
    ObjectArray<TQEngine::TQDragNode>* m_vecRunImgLabel;
    TQString m_luaData;
    TQString m_userInfoStr;
    int m_checkBlackListHandler = 0;
    bool m_checkResult = false;
    // From the history request until its end or kHistoryWaitSeconds later.
    bool m_historyPending = false;
    bool m_isShutDown = false;
};
