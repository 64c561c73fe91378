// A click on a sender's name in the chat window: which headers count, the name cut out of the header, and the
// user-info string of the newest line with that header handed to the scripts.
#include "ChatWindowFixture.h"

#include "ChatProcessor.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace chatwindowfixture;

const char* const kFriendCall = "callGlobalFunction(FriendSelected_ChatShowFriendCtrl)";

class ChatNameClick : public ChatWindowTest {
protected:
    // Fills the store before the window opens, oldest line first, so that the window starts with
    // these six lines. Bob has two lines with the same header and different user-info strings,
    // which shows whether the newer one is found.
    ChatController* openedWithLines(const HeaderTexts& texts)
    {
        writeTexts(texts);
        const std::string bob = texts.open + "Bob" + texts.close;
        ChatDataManager* store = ChatDataManager::getSingleton();
        store->addAllData(newLine(bob, "first", false, "bob-older"), false);
        store->addAllData(newLine(texts.open + "Ann" + texts.close, "second", false, "ann"), false);
        store->addAllData(newLine(bob, "third", false, "bob-newer"), false);
        // The marks after the name make this a different header from Bob's plain one, so a click
        // on either must find its own line by the whole header, not by the name.
        store->addAllData(newLine(bob + texts.ownMark + texts.ownEnd, "fourth", false, "bob-to-me"), false);
        store->addAllData(newLine(texts.open + "Me" + texts.close, "mine", true, "me"), false);
        store->addAllData(newLine(texts.privateMark + texts.open + "Bob" + texts.close, "sent", true, "sent"), false);
        ChatController* controller = opened();
        // Cleared after the opening, so that calls counted later come from the click. The text
        // "untouched" tells a string never written from one written as empty.
        engine.clearCalls();
        ChatProcessor::getSingleton()->setUserInfoStr("untouched");
        return controller;
    }

    // The item is made for the click and is in no list, so the handler must find the stored line
    // by the header; the text "x" belongs to none.
    void click(ChatController* controller, const std::string& header)
    {
        controller->onIconClicked(TQChatItem::itemWithData(newLine(header, "x"), nullptr, nullptr, nullptr, nullptr));
    }
};

TEST_F(ChatNameClick, OnlyAnotherPlayersHeaderSelectsTheNameAndTheNewestLineOfItReachesTheScripts)
{
    struct Case {
        const char* name;
        std::string header;
        std::string selected;
        std::string userInfo;
    };
    for (const HeaderTexts* texts : {&kTwoByteBrackets, &kOneByteBrackets}) {
        const std::string& open = texts->open;
        const std::string& close = texts->close;
        // A name can be selected without a stored line, while the call to the scripts needs one:
        // Zed is selected, but the scripts hear nothing. The cut-short header is one byte long
        // with two-byte brackets and empty with one-byte ones. Brackets with nothing between them
        // select no name.
        const Case cases[] = {
            {"two lines of one header: the newer", open + "Bob" + close, "Bob", "bob-newer"},
            {"a private line to the player", open + "Bob" + close + texts->ownMark + texts->ownEnd, "Bob",
             "bob-to-me"},
            {"a header no line has", open + "Zed" + close, "Zed", "untouched"},
            {"the player's own line", open + "Me" + close, "", "untouched"},
            {"the player's private line", texts->privateMark + open + "Bob" + close, "", "untouched"},
            {"a header shorter than the bracket", open.substr(0, open.size() - 1), "", "untouched"},
            {"an empty header", "", "", "untouched"},
            {"only the brackets", open + close, "", "untouched"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in brackets of " + std::to_string(open.size()) + " bytes");
            ChatController* controller = openedWithLines(*texts);
            ASSERT_NE(controller, nullptr);
            click(controller, c.header);
            EXPECT_EQ(controller->getSelectedName(), c.selected);
            EXPECT_EQ(ChatProcessor::getSingleton()->getUserInfoStr(), c.userInfo);
            EXPECT_EQ(engine.countCalls(kFriendCall), c.userInfo == "untouched" ? 0 : 1);
            controller->onCloseClicked(nullptr);
            wait(0.3f);
            // Without this the next round would add its six lines to those of this one; the window
            // is closed first and given time to go.
            ChatDataManager::purgeSingleton();
        }
    }
}

TEST_F(ChatNameClick, TheNameButtonOfAShownLineReachesTheControllerAndTheCurrentPageIsSearched)
{
    ChatController* controller = openedWithLines(kTwoByteBrackets);
    ChatDataManager::getSingleton()->addFamilyData(
        newLine(kTwoByteBrackets.open + "Fay" + kTwoByteBrackets.close, "family", false, "fay"), false);
    TQListBox* world = controller->existingListBox(0);
    ASSERT_EQ(world->itemCount(), 6u);
    // The name of the line Bob sent to the player.
    const TQChatItem* bobs = firstChild<TQChatItem>(world->getItems()->objectAtIndex(3));
    ASSERT_NE(bobs, nullptr);
    wait(0.4f);
    const TQButton* name = bobs->getNameButton();
    // A touch on the shown button of the item at index 3, the fourth line, whose header carries
    // the marks; so "bob-to-me" must come back rather than "bob-newer".
    WorldTouch(director).tapCentreOf(name);
    EXPECT_EQ(controller->getSelectedName(), "Bob");
    EXPECT_EQ(ChatProcessor::getSingleton()->getUserInfoStr(), "bob-to-me");
    EXPECT_EQ(engine.countCalls(kFriendCall), 1);

    // A family header is not on the world page's list; on the family page it is.
    engine.clearCalls();
    // The same header is clicked twice with just the page changed in between, so the difference
    // comes from which page's lines are searched.
    click(controller, kTwoByteBrackets.open + "Fay" + kTwoByteBrackets.close);
    EXPECT_EQ(engine.countCalls(kFriendCall), 0);
    controller->getMultiPage()->selectPageWithIndex(1);
    click(controller, kTwoByteBrackets.open + "Fay" + kTwoByteBrackets.close);
    EXPECT_EQ(ChatProcessor::getSingleton()->getUserInfoStr(), "fay");
    EXPECT_EQ(engine.countCalls(kFriendCall), 1);
}

TEST_F(ChatNameClick, ANodeThatIsNoChatItemDoesNothing)
{
    ChatController* controller = openedWithLines(kTwoByteBrackets);
    // Neither null nor a plain node is a chat item; both must be passed over before a header is
    // read from them.
    controller->onIconClicked(nullptr);
    controller->onIconClicked(TQNode::node());
    EXPECT_EQ(controller->getSelectedName(), "");
    EXPECT_TRUE(engine.calls().empty());
}

} // namespace
