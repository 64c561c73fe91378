// The whole road of chat messages over real TCP: the history request and its answer opening the window, a typed
// message reaching the server, the server's lines on the page and in the strip, a cut message and the link closing.
#include "ChatSendFixture.h"
#include "StaticTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace chatsendfixture;

// The item record the other player's line names, with the fixture item's icon.
constexpr int kRoadItem = 34;

std::vector<unsigned char> frameOf(unsigned short command, const std::vector<unsigned char>& body)
{
    const std::size_t length = body.size() + 4;
    std::vector<unsigned char> frame = {static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8),
                                        static_cast<unsigned char>(command & 0xFF),
                                        static_cast<unsigned char>(command >> 8)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

void appendText(std::vector<unsigned char>& body, const std::string& text)
{
    body.push_back(static_cast<unsigned char>(text.size() & 0xFF));
    body.push_back(static_cast<unsigned char>(text.size() >> 8));
    body.insert(body.end(), text.begin(), text.end());
}

// A chat record as the server writes it: the line type, then sender, target, text and user-info string.
std::vector<unsigned char> chatFrame(unsigned short command, unsigned short type, const std::string& sender,
                                     const std::string& text, const std::string& userInfo = "")
{
    std::vector<unsigned char> body = {static_cast<unsigned char>(type & 0xFF), static_cast<unsigned char>(type >> 8)};
    for (const std::string& field : {sender, std::string(), text, userInfo})
        appendText(body, field);
    return frameOf(command, body);
}

class ChatRoad : public ChatSendTest {
protected:
    void SetUp() override
    {
        ChatSendTest::SetUp();
        writeTableSet(roots, {{EnumStaticTable_ItemTemplate,
                               rowWithCell(EnumStaticTable_ItemTemplate, kItem, kItemIconCell, 601) +
                                   rowWithCell(EnumStaticTable_ItemTemplate, kRoadItem, kItemIconCell, 601)}});
        StaticTable::purgeSingleton();
        ASSERT_TRUE(StaticTable::getSingleton()->init(0));
        addStrip();
        // Made now, it receives the chat commands from the start.
        processor();
    }

    void TearDown() override
    {
        StaticTable::purgeSingleton();
        ChatSendTest::TearDown();
    }

    // Hands the frames to the client and steps frames until the condition holds.
    bool arrive(const std::vector<std::vector<unsigned char>>& frames, const std::function<bool()>& condition,
                const std::string& what)
    {
        std::vector<unsigned char> bytes;
        for (const auto& frame : frames)
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        return peer.send(bytes) && director.runUntil(condition, what);
    }

    std::vector<std::string> page0() const { return shownTexts(chat ? chat->existingListBox(0) : nullptr); }

    static bool holds(const std::string& shown, const std::string& part) { return shown.find(part) != std::string::npos; }
};

TEST_F(ChatRoad, AMessageTravelsToTheServerAndTheServersLinesComeBack)
{
    engine.onGlobal("MainScene_ChatGetUserInfoStr", [] { processor()->setUserInfoStr("lvl=3"); });

    // A live line while the window is closed is kept for it.
    ASSERT_TRUE(arrive({chatFrame(ChatProcessor::kTalkCommand, kWorld, "Zed", "early")},
                       [] { return allLines().size() == 1; }, "the live line"));

    processor()->pushChatController();
    EXPECT_EQ(nextFrame(), "0600ec03d607");
    EXPECT_EQ(peer.nextLine(), "talk action=2006");
    ASSERT_EQ(chatOnStack(), nullptr) << "the window waits for the history";

    ASSERT_TRUE(arrive({chatFrame(ChatProcessor::kHistoryLineCommand, kWorld, "Ann", "old one"),
                        chatFrame(ChatProcessor::kHistoryLineCommand, kWorld, "Bob", "old two"),
                        frameOf(ChatProcessor::kHistoryEndCommand, {})},
                       [this] { return chatOnStack() != nullptr; }, "the window to open"));
    wait(0.35f);
    chat = chatOnStack();
    std::vector<std::string> shown = page0();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(holds(shown[0], "old one") && holds(shown[1], "old two") && holds(shown[2], "early"));

    // Typed and sent.
    clock.set(1000);
    chat->getMessageEdit()->insertText("hi", 2);
    chat->onSendClicked(nullptr);
    EXPECT_EQ(nextTalk(), (Talk{"2001", "Me", "", "*12hi", "lvl=3"}));

    // The server's copy of it and another player's line with an item code.
    ASSERT_TRUE(arrive({chatFrame(ChatProcessor::kTalkCommand, kWorld, "Me", "*12hi", "lvl=3"),
                        chatFrame(ChatProcessor::kTalkCommand, kWorld, "Zed", "look a12,34)")},
                       [this] { return page0().size() == 5; }, "the two lines"));
    const ObjectArray<TQNode>* holders = chat->existingListBox(0)->getItems();
    EXPECT_GT(holders->objectAtIndex(3)->getPosition().x, 0) << "the player's line on the right";
    EXPECT_EQ(holders->objectAtIndex(4)->getPosition().x, 0) << "another player's on the left";
    shown = page0();
    EXPECT_TRUE(holds(shown[3], "hi"));
    EXPECT_TRUE(holds(shown[4], "look") && holds(shown[4], "icon/601.png")) << shown[4];
    EXPECT_TRUE(holds(stripLine(), "look #(3,12,34)")) << stripLine();
    ChatDataArray* all = ChatDataManager::getSingleton()->getAllData();
    const TQChatItemData* zed = all->m_array.objectAtIndex(all->m_array.count() - 1);
    ASSERT_EQ(zed->m_itemInfos.size(), 1u);
    EXPECT_EQ(zed->m_itemInfos.begin()->second.type, 3);
    EXPECT_EQ(zed->m_itemInfos.begin()->second.value, 12);

    // Another player's script button shows no button.
    ASSERT_TRUE(arrive({chatFrame(ChatProcessor::kTalkCommand, kWorld, "Zed", "press #(5,Go) now")},
                       [this] { return page0().size() == 6; }, "the button line"));
    EXPECT_TRUE(holds(page0()[5], "now"));
    EXPECT_FALSE(holds(page0()[5], "button")) << page0()[5];

    // A message cut short is dropped; the next frame still arrives.
    std::vector<unsigned char> cutBody = {0xD1, 0x07};
    appendText(cutBody, "Zed");
    ASSERT_TRUE(arrive({frameOf(ChatProcessor::kTalkCommand, cutBody),
                        chatFrame(ChatProcessor::kTalkCommand, kWorld, "Zed", "after the cut")},
                       [this] { return holds(page0().back(), "after the cut"); }, "the line after the cut"));
    EXPECT_EQ(page0().size(), 7u);

    // The server closes the link: the client is no longer connected and the window still works.
    ASSERT_TRUE(peer.closeClient());
    TQDataTransThread* link = Global::getMainTrans();
    EXPECT_TRUE(waitUntil([link] { return !link->m_tcpClient || !link->m_tcpClient->connected(); }));
    clock.set(2000);
    chat->getMessageEdit()->setContentText("anyone?");
    chat->onSendClicked(nullptr);
    EXPECT_EQ(publicText(), "");
    processor()->addSysMessage("system line");
    director.step();
    EXPECT_EQ(page0().size(), 8u);
    EXPECT_TRUE(holds(page0().back(), "system line"));
}

} // namespace
