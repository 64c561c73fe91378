// The chat's store: the all, family and private lists of at most 30 lines each, the chat window's current page,
// the colour code before the player's texts, the chat place text and the closed-channel flags.
#pragma once

#include "ChatDataArray.h"
#include "EngineObject.h"
#include "SharedInstance.h"
#include "TQString.h"

// Main thread only. The all and family lists have a front position: history lines are inserted there, live lines
// appended, and the oldest line goes when a list passes 30. The position drops with each line removed from the
// front and may fall below 0, from when on the list takes no more history lines.
class ChatDataManager : public EngineObject {
public:
    static constexpr unsigned int kMaxLines = 30;

    static ChatDataManager* _singleton;
    // The store, created empty on first use.
    static ChatDataManager* getSingleton() { return Singleton::get(); }
    // Frees the store and every line only it holds; the next getSingleton makes an empty one.
    static void purgeSingleton() { Singleton::purge(); }

    ChatDataManager();
    ~ChatDataManager() override;
    ChatDataManager(const ChatDataManager&) = delete;
    ChatDataManager& operator=(const ChatDataManager&) = delete;

    virtual const TQString& getChatPlace() const { return m_chatPlace; }
    virtual void setChatPlace(const TQString& place) { m_chatPlace = place; }

    // A history line (atFront) at the front position, or a live line at the end. Nothing for null.
    void addAllData(TQEngine::TQChatItemData* line, bool atFront);
    void addFamilyData(TQEngine::TQChatItemData* line, bool atFront);
    // Appended; the private list has no front position. Nothing for null.
    void addPrivateData(TQEngine::TQChatItemData* line);

    ChatDataArray* getAllData() const { return m_allData; }
    ChatDataArray* getFamilyData() const { return m_familyData; }
    ChatDataArray* getPrivateData() const { return m_privateData; }
    // The list of a chat window page: 0 the all list, 1 family, 2 private; null for any other page.
    ChatDataArray* getDataOfPage(unsigned char page) const;
    int getAllInsertIndex() const { return m_allInsertIndex; }
    int getFamilyInsertIndex() const { return m_familyInsertIndex; }

    // The chat window's page: 0 the all list, 1 family, 2 private.
    void setCurrentType(unsigned char page) { m_currentType = page; }
    unsigned char getCurrentType() const { return m_currentType; }
    // False for every channel but a closed one of 0, 1 and 2; the game itself closes none.
    bool isClosedChannel(unsigned char channel) const { return channel < 3 && m_closedChannel[channel]; }
    // Ignored for a channel other than 0, 1 and 2.
    void setClosedChannel(unsigned char channel, bool closed)
    {
        if (channel < 3)
            m_closedChannel[channel] = closed;
    }

    // Put before the player's texts, and before incoming texts without a colour code.
    TQString m_fontColor = "*12";

private:
    using Singleton = SharedInstance<ChatDataManager, SharedObjectPolicy<ChatDataManager>, &_singleton>;

    static void addWithFront(ChatDataArray* list, int& frontIndex, TQEngine::TQChatItemData* line, bool atFront);

    TQString m_chatPlace;
    bool m_closedChannel[3] = {false, false, false};
    int m_allInsertIndex = 0;
    int m_familyInsertIndex = 0;
    unsigned char m_currentType = 0;
    ChatDataArray* m_allData;
    ChatDataArray* m_familyData;
    ChatDataArray* m_privateData;
};
