// The channel history: its lines before the live ones, its end opening the chat window only while asked for, and
// the opening of the window.
#include "ChatProcessorFixture.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chatprocessorfixture;
using Lines = std::vector<std::string>;

// The first pushChatController asks for the history and shows the overlay, and historyEnd plays
// the server's answer, which opens the window. The tests tell the stages apart by the overlay, by
// the controller on the stack and by the calls to the script function that supplies the window.
class ChatHistoryTest : public ChatProcessorTest {
protected:
    static bool overlayShown() { return TQActivityIndicator::getSingleton()->getParent() != nullptr; }
    // Counts the attempts to open a window, including those where the script supplies none.
    int getWndCalls() const { return engine.countCalls("callGlobalFunction(Chat_getWnd)"); }
};

TEST_F(ChatHistoryTest, HistoryLinesStandBeforeLiveLinesInArrivalOrder)
{
    // This line comes first but ends up fifth: the four history lines take places 0 to 3 in their
    // order of arrival and push it to 4, and "live2" follows at 5. The hint key takes no place.
    live(kWorld, "Ann", "live");
    history(kWorld, "Ann", "old1");
    history(kFamily, "Cid", "old2");
    history(kHintKey, "Ann", "str100");
    history(kPrivate, "Dan", "old3", "Me");
    history(kNoChannel, "Eve", "old4");
    live(kFamily, "Ann", "live2");
    // No colour code, no conversion for history lines.
    EXPECT_EQ(allLines(), (Lines{"<Ann>|old1", "<Fam><Cid>|old2", "<Dan>[me]|old3", "<Eve>|old4", "<Ann>|*12live",
                                 "<Fam><Ann>|*12live2"}));
    // The family list keeps the same order on its own: history first, then live.
    EXPECT_EQ(familyLines(), (Lines{"<Fam><Cid>|old2", "<Fam><Ann>|*12live2"}));
    EXPECT_EQ(privateLines(), (Lines{"<Dan>[me]|old3"}));
    EXPECT_EQ(processor()->getRunningHints()->count(), 0u) << "a history hint key is ignored";
}

TEST_F(ChatHistoryTest, HistoryLinesGoToTheOpenWindowAppended)
{
    live(kWorld, "Ann", "live");
    ChatController* chat = opened();
    ASSERT_NE(chat, nullptr);
    // The live line came while the window was closed and made the chat flash, so the record is
    // emptied before flashes are counted.
    engine.clearCalls();
    history(kWorld, "Ann", "old");
    // With the window open, the old line goes to the end, so the lines already on show keep their
    // places.
    EXPECT_EQ(allLines(), (Lines{"<Ann>|*12live", "<Ann>|old"}));
    EXPECT_EQ(shownTexts(chat->existingListBox(0)).size(), 2u);
    EXPECT_EQ(flashes(), 0);
}

TEST_F(ChatHistoryTest, FirstOpeningAsksForTheHistoryAndItsEndOpensTheWindowOnce)
{
    processor()->pushChatController();
    // The first opening only sends the request; the script is not asked for its window before the
    // history has ended.
    EXPECT_EQ(getWndCalls(), 0);
    EXPECT_EQ(chatOnStack(), nullptr);
    EXPECT_TRUE(overlayShown());

    historyEnd();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(getWndCalls(), 1);
    ChatController* chat = chatOnStack();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(processor()->isChating());

    // A second end is not asked for.
    historyEnd();
    // The first end used up the pending opening, so the count stays at 1 and the same controller
    // stays on the stack.
    EXPECT_EQ(getWndCalls(), 1);
    EXPECT_EQ(chatOnStack(), chat);
}

TEST_F(ChatHistoryTest, UnsolicitedOrLateHistoryEndDoesNothing)
{
    historyEnd();
    EXPECT_EQ(getWndCalls(), 0);
    EXPECT_FALSE(processor()->isChating());

    processor()->pushChatController();
    // Waiting 0.1 s past the limit lets the overlay run out, and the pending opening lapses with
    // it, so the end that follows finds nothing to open.
    wait(ChatProcessor::kHistoryWaitSeconds + 0.1f);
    EXPECT_FALSE(overlayShown()) << "the overlay closes itself";
    historyEnd();
    EXPECT_EQ(getWndCalls(), 0);
    EXPECT_EQ(chatOnStack(), nullptr);

    // The next opening goes straight to the window.
    processor()->pushChatController();
    // The history is asked for once in a processor's life, even if its end came too late, so this
    // call opens the window without another wait.
    EXPECT_EQ(getWndCalls(), 1);
    EXPECT_NE(chatOnStack(), nullptr);
}

TEST_F(ChatHistoryTest, SecondOpeningBeforeTheEndOpensAtOnce)
{
    processor()->pushChatController();
    processor()->pushChatController();
    // The second call does not wait for the history again: the request is already out, so the
    // window opens at once.
    EXPECT_EQ(getWndCalls(), 1);
    ChatController* chat = chatOnStack();
    ASSERT_NE(chat, nullptr);
    // The end still pending finds the window open and pushes no second one.
    historyEnd();
    EXPECT_EQ(chatOnStack(), chat);
    EXPECT_FALSE(overlayShown());
}

TEST_F(ChatHistoryTest, PrivateOpeningKeepsTheNameForTheHistoryEnd)
{
    processor()->pushChatControllerWithPrivateName("Bob");
    EXPECT_EQ(processor()->getPrivateName().toStdString(), "Bob");
    EXPECT_EQ(chatOnStack(), nullptr);
    // The name was stored when the opening was asked for and is used only now, when the window
    // opens on the private page, index 2.
    historyEnd();
    ChatController* chat = chatOnStack();
    ASSERT_NE(chat, nullptr);
    wait(0.35f);
    EXPECT_EQ(chat->getMultiPage()->selectedPageIndex(), 2);
    EXPECT_EQ(std::string(chat->getPrivateNameEdit()->getContentText()), "Bob");

    // Handing an attachment and a private partner to the open window; nothing once it is closed.
    processor()->setNameData(3, "Sword", "a5,6)", "link");
    // The attachment is stored under the number passed in, here 3, and not at the next free
    // position.
    ASSERT_EQ(chat->getNameData().size(), 1u);
    EXPECT_EQ(chat->getNameData().at(3).code, "a5,6)");
    processor()->luaSetPrivateNameAndSelected("Cid");
    EXPECT_EQ(std::string(chat->getPrivateNameEdit()->getContentText()), "Cid");
}

TEST_F(ChatHistoryTest, NoWindowWithoutTheScriptsWindowOrSceneAndNothingWhileClosed)
{
    processor()->pushChatController();
    // The empty handler replaces the fixture's, so the script function gives no window and the end
    // of the history has nothing to push.
    engine.onGlobal("Chat_getWnd", {});
    historyEnd();
    EXPECT_EQ(chatOnStack(), nullptr);
    // With no window open there is nobody to take the attachment or the name; both calls must
    // return without effect.
    processor()->setNameData(0, "a", "b", "c");
    processor()->luaSetPrivateNameAndSelected("Cid");
    EXPECT_FALSE(processor()->isChating());
}

TEST_F(ChatHistoryTest, PurgeUnregistersEmptiesTheStoreAndTheNextUseAsksAgain)
{
    processor()->pushChatController();
    processor()->showHintWindow("hint");
    live(kWorld, "Ann", "one");
    ASSERT_EQ(allLines().size(), 1u);
    ChatProcessor::purgeSingleton();
    // The processor and the data store go together; a store left behind would show its old lines
    // to the next processor.
    EXPECT_EQ(ChatProcessor::_singleton, nullptr);
    EXPECT_EQ(ChatDataManager::_singleton, nullptr);
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), 0u) << "the hint left with the processor";

    // A later line reaches nothing.
    auto* message = new TQDataTransStream(ChatProcessor::kTalkCommand);
    *message << static_cast<unsigned short>(kWorld) << TQString("Ann") << TQString("") << TQString("two")
             << TQString("");
    // False means that no receiver is registered for the command. The message is built by hand
    // because live() would bring up a new processor first.
    EXPECT_FALSE(TQMessageCenter::shared()->dispatchMessage(message));
    message->release();
    EXPECT_EQ(ChatProcessor::_singleton, nullptr);

    // The next processor registers again and asks for the history again.
    processor()->pushChatController();
    // The request state went with the old processor, so this opening waits for the history again
    // and does not go straight to the window.
    EXPECT_EQ(chatOnStack(), nullptr);
    EXPECT_TRUE(live(kWorld, "Ann", "three"));
    EXPECT_EQ(allLines(), (Lines{"<Ann>|*12three"}));
    wait(2);
}

} // namespace
