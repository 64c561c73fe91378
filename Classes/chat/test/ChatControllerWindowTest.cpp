// The open chat window: closing and opening again, the moves for the keyboard, and a touch inside the window.
#include "ChatWindowFixture.h"

#include "DesignUnits.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace chatwindowfixture;

// Drives an open window with touches and keyboard attachments, then reads its position partway
// through a move and again at the end. The moves run on director time, so each check depends on
// the waits before it. Tests that look at a window or controller after it has closed hold their
// own reference and release it last. The window rests at the middle height and stands a fixed
// distance above it while a field has the keyboard.
class ChatWindow : public ChatWindowTest {
protected:
    // Takes world coordinates, so a point inside the window has to be converted with
    // convertToWorldSpace first.
    void tapWorld(const Point& world) { WorldTouch(director).tap(world.x, world.y); }

    void tapCentreOf(const TQNode* node) { WorldTouch(director).tapCentreOf(node); }

    static constexpr float kMiddle = HeadlessDirector::kHeightInPoints / 2;
};

TEST_F(ChatWindow, TheCloseButtonSlidesTheWindowOutThenTheTopBarComesBackAndTheTagCounterStays)
{
    storeLines(0, 1);
    // The link in this line makes the parser hand out item tags while the page is filled. The
    // counter is then above 0, and finding it unchanged after the close means something.
    ChatDataManager::getSingleton()->addAllData(newLine("Ann", "a pet #(2,9,1001)^link"), false);
    ChatController* controller = opened();
    ASSERT_NE(controller, nullptr);
    const int nextTag = TQTextParser::getSingleton()->getNextItemTag();
    EXPECT_GT(nextTag, 0);
    TQWindow* shown = controller->getWindow();
    // Closing takes the window off its parent and the stack. This reference keeps it alive for the
    // checks that follow, until the release at the end.
    shown->retain();
    const Point start = shown->getPosition();
    // Forgets the calls made while opening, so the counts below belong to the close alone.
    engine.clearCalls();

    tapCentreOf(dynamic_cast<TQNode*>(shown->getChildByTag(15)));
    // The call is made by the tap, before the slide is over; the same count at the end shows that
    // the slide's end does not repeat it.
    EXPECT_EQ(engine.countCalls("callGlobalFunction(MainScene_setTopShowTrue)"), 1);
    EXPECT_EQ(TQTextParser::getSingleton()->getNextItemTag(), nextTag);
    wait(0.1f);
    EXPECT_LT(shown->getPosition().x, start.x);
    EXPECT_FLOAT_EQ(shown->getPosition().y, start.y);
    // At 0.1 the window is on its way left but still attached; by 0.25 in total it has been
    // removed.
    EXPECT_NE(shown->getParent(), nullptr);
    wait(0.15f);
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(chatOnStack(), nullptr);
    EXPECT_EQ(scene->getNavigationController()->getWindowControllers()->count(), 0u);
    EXPECT_EQ(engine.countCalls("callGlobalFunction(MainScene_setTopShowTrue)"), 1);
    shown->release();
}

TEST_F(ChatWindow, OpeningAgainStartsEveryMemberAfresh)
{
    storeLines(0, 2);
    storeLines(1, 1, "family ");
    ChatController* first = opened();
    ASSERT_NE(first, nullptr);
    // Keeps the first controller allocated. Were it freed, the second could be given the same
    // address and the comparison of the two would say nothing.
    first->retain();
    // Gives the first controller state that must not carry over: a filled family page and, below,
    // a selected name.
    first->getMultiPage()->selectPageWithIndex(1);
    first->getMultiPage()->selectPageWithIndex(0);
    // The sender carries the two-byte brackets, and the selected name comes out without them.
    first->onIconClicked(TQChatItem::itemWithData(newLine(kTwoByteBrackets.open + "Zed" + kTwoByteBrackets.close, "x"),
                                                   nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(first->getSelectedName(), "Zed");
    first->onCloseClicked(nullptr);
    wait(0.3f);

    ChatController* second = open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(windowsBuilt, 2);
    EXPECT_NE(second->getWindow(), first->getWindow());
    EXPECT_EQ(second->getSelectedName(), "");
    // Read before the push ends, while the new controller has filled no page yet.
    for (int page = 0; page < 3; ++page) {
        EXPECT_FALSE(second->isPageFilled(page)) << page;
        EXPECT_EQ(second->existingListBox(page), nullptr) << page;
    }
    wait(0.35f);
    EXPECT_EQ(second->getMultiPage()->selectedPageIndex(), 0);
    // The lines come from the store, which outlives the first window.
    EXPECT_EQ(second->existingListBox(0)->itemCount(), 2u);
    EXPECT_EQ(chatOnStack(), second);
    first->release();
}

TEST_F(ChatWindow, TheKeyboardMovesTheWindowUpAndBackAndAnotherFieldKeepsItUp)
{
    ChatController* controller = opened();
    ASSERT_NE(controller, nullptr);
    TQWindow* shown = controller->getWindow();
    const float x = shown->getPosition().x;
    const float up = kMiddle + DesignUnits::y(200);

    ASSERT_TRUE(controller->getMessageEdit()->attachWithIME());
    wait(0.1f);
    // Strictly between the two heights, so the window glides and does not jump. The move is
    // complete after 0.25.
    EXPECT_GT(shown->getPosition().y, kMiddle);
    EXPECT_LT(shown->getPosition().y, up);
    wait(0.15f);
    EXPECT_EQ(shown->getPosition(), Point(x, up));

    // The keyboard passes to another field: it is given up and taken at once, and the window stays up.
    ASSERT_TRUE(controller->getPrivateNameEdit()->attachWithIME());
    EXPECT_FALSE(controller->getMessageEdit()->getIsInputing());
    wait(0.25f);
    EXPECT_EQ(shown->getPosition(), Point(x, up));

    // No other field takes the keyboard this time, so the window goes back down.
    ASSERT_TRUE(controller->getPrivateNameEdit()->detachWithIME());
    wait(0.25f);
    EXPECT_EQ(shown->getPosition(), Point(x, kMiddle));
}

TEST_F(ChatWindow, ATouchInsideTheWindowReleasesTheKeyboardHidesTheChoicesAndRemovesThePicker)
{
    ChatController* controller = opened();
    ASSERT_NE(controller, nullptr);
    TQWindow* shown = controller->getWindow();
    ASSERT_TRUE(controller->getPrivateMessageEdit()->attachWithIME());
    wait(0.25f);
    for (TQButton* choice :
         {controller->getAddEquipButton(), controller->getAddPetButton(), controller->getAddItemButton()})
        choice->setIsVisible(true);
    // A plain node with tag 100 is enough for a picker here, as the check after the touch looks
    // for a child with that tag.
    TQNode* picker = TQNode::node();
    picker->setContentSize(Size(10, 10));
    picker->setTag(100);
    shown->addChild(picker);
    director.step();

    tapWorld(shown->convertToWorldSpace(Point(ChatWindowTest::kWindowWidth - 5, 45)));
    EXPECT_FALSE(controller->getPrivateMessageEdit()->getIsInputing());
    for (TQButton* choice :
         {controller->getAddEquipButton(), controller->getAddPetButton(), controller->getAddItemButton()})
        EXPECT_FALSE(choice->getIsVisible());
    EXPECT_EQ(shown->getChildByTag(100), nullptr);
    // Losing the keyboard through the touch also brings the window down, which takes the same time
    // as the way up.
    wait(0.25f);
    EXPECT_FLOAT_EQ(shown->getPosition().y, kMiddle);

    // Nothing to release or remove: the touch changes nothing.
    tapWorld(shown->convertToWorldSpace(Point(ChatWindowTest::kWindowWidth - 5, 45)));
    EXPECT_EQ(chatOnStack(), controller);
}

} // namespace
