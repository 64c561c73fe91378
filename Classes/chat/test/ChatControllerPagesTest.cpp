// The chat window's pages: which page opens and how it is filled from the store, lines that arrive while it is
// open, the tab titles and the private layout.
#include "ChatWindowFixture.h"

#include "DesignUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chatwindowfixture;

// Fills the chat store, opens the window on it and compares the texts each list box shows with
// what the store should have given it. Lines reach a page in two ways: put in the store before the
// page is filled, or handed to the open controller with addChatData. The push onto the window
// stack takes time, so the tests read the pages both before and after a wait. The helpers build
// expected texts in the form shownTexts returns and read the store separately, so a line that is
// shown but not stored, or stored twice, is noticed.
class ChatPages : public ChatWindowTest {
protected:
    // Passes each text through run() because shownTexts gives its lines in that form; plain texts
    // would not match.
    static std::vector<std::string> runs(std::initializer_list<std::string> texts)
    {
        std::vector<std::string> shown;
        for (const std::string& text : texts)
            shown.push_back(run(text));
        return shown;
    }

    // Both ends are included: first 6 and last 35 give 30 texts. A first above last gives an empty
    // list.
    static std::vector<std::string> runs(const std::string& prefix, int first, int last)
    {
        std::vector<std::string> shown;
        for (int i = first; i <= last; ++i)
            shown.push_back(run(prefix + std::to_string(i)));
        return shown;
    }

    // A list scrolled to its end has an offset equal to the height that does not fit. Content of
    // 300 in a box of 235 needs 65; content of 100 would give -135, so the maximum makes it 0. The
    // comparison is exact, so a list still scrolling fails.
    static bool newestInView(const TQListBox* box)
    {
        const float hidden = box->getContentSize().height - static_cast<float>(box->getHeight());
        return box->getOffset().y == std::max(0.0f, hidden);
    }

    // Counts the lines in the store, whatever the list box shows. The page must be one the store
    // has a list for, as the result is used without a check.
    static unsigned int storedCount(int page)
    {
        return ChatDataManager::getSingleton()->getDataOfPage(static_cast<unsigned char>(page))->m_array.count();
    }

    // The tag must belong to a direct child of the input panel, since the child is used unchecked.
    bool visibleInPanel(ChatController* controller, int tag) const
    {
        return controller->getInputPanel()->getChildByTag(tag)->getIsVisible();
    }
};

TEST_F(ChatPages, TheFirstOpeningFillsTheWorldPageAfterThePushWithTheNewestLineInView)
{
    storeLines(0, 12);
    ChatController* controller = open();
    ASSERT_NE(controller, nullptr);
    // The page is not filled while the push is still running; the list box appears only after the
    // wait below.
    EXPECT_EQ(controller->existingListBox(0), nullptr);
    wait(0.35f);

    TQListBox* world = controller->existingListBox(0);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getParent(), controller->getPageNode(0));
    EXPECT_EQ(world->getWidth(), static_cast<unsigned int>(DesignUnits::x(240)));
    EXPECT_EQ(world->getHeight(), static_cast<unsigned int>(DesignUnits::y(235)));
    EXPECT_EQ(world->getPosition(), Point(DesignUnits::x(5), DesignUnits::y(5)));
    EXPECT_TRUE(world->getIsVisible());
    EXPECT_EQ(shownTexts(world), runs("line ", 1, 12));
    // Without more content than fits, newestInView would hold at offset 0 and prove no scrolling.
    EXPECT_GT(world->getContentSize().height, static_cast<float>(world->getHeight()));
    EXPECT_TRUE(newestInView(world));
    EXPECT_TRUE(controller->isPageFilled(0));
    EXPECT_FALSE(controller->isPageFilled(1));
    EXPECT_EQ(controller->existingListBox(1), nullptr);
    EXPECT_EQ(controller->getMultiPage()->selectedPageIndex(), 0);
    EXPECT_EQ(drawnTabTitles(), (std::vector<std::string>{"img/img7708.png", "img/img7709.png", "img/img7710.png"}));
}

TEST_F(ChatPages, EachLineSitsInAHolderWithAGapBelowItAndThePlayersLinesOnTheRight)
{
    ChatDataManager* store = ChatDataManager::getSingleton();
    // The false marks a live line, not a history line; the true passed to newLine below makes that
    // line the player's own.
    store->addAllData(newLine("Ann", "theirs"), false);
    store->addAllData(newLine("Me", "mine", true), false);
    ChatController* controller = opened();
    TQListBox* world = controller->existingListBox(0);
    ASSERT_EQ(world->itemCount(), 2u);
    const float gap = DesignUnits::y(14);
    for (unsigned int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TQNode* holder = world->getItems()->objectAtIndex(i);
        ASSERT_NE(dynamic_cast<TQDragNode*>(holder), nullptr);
        const TQChatItem* item = firstChild<TQChatItem>(holder);
        ASSERT_NE(item, nullptr);
        // With y growing upwards, an item raised by the gap in a holder taller by the same gap
        // leaves the empty strip below the line.
        EXPECT_EQ(item->getPosition(), Point(0, gap));
        EXPECT_EQ(holder->getContentSize(),
                  Size(item->getContentSize().width, item->getContentSize().height + gap));
        // Other people's lines start at 0; the player's end at the right edge. In a box 240 wide,
        // a holder of 100 would start at 140.
        const float x = i == 0 ? 0 : static_cast<float>(world->getWidth()) - holder->getContentSize().width;
        EXPECT_FLOAT_EQ(holder->getPosition().x, x);
    }
}

TEST_F(ChatPages, ReopeningAfterThePrivatePageFillsTheWorldPageThenSelectsAndFillsThePrivatePage)
{
    storeLines(0, 2, "world ");
    storeLines(2, 3, "private ");
    // The store keeps the last page between windows, so setting it before the opening plays the
    // part of an earlier visit to the private page.
    ChatDataManager::getSingleton()->setCurrentType(2);
    ChatController* controller = opened();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(shownTexts(controller->existingListBox(0)), runs("world ", 1, 2));
    EXPECT_EQ(shownTexts(controller->existingListBox(2)), runs("private ", 1, 3));
    // Only the world page and the remembered page are filled; the family page waits for its first
    // selection.
    EXPECT_EQ(controller->existingListBox(1), nullptr);
    EXPECT_EQ(controller->getMultiPage()->selectedPageIndex(), 2);
    EXPECT_TRUE(controller->isPageFilled(0));
    EXPECT_TRUE(controller->isPageFilled(2));
    // These tags belong to the private layout and 6 and 8 to the layout of the other pages; the
    // two sets are shown in turn.
    for (int tag : {9, 10, 11, 12, 13, 14})
        EXPECT_TRUE(visibleInPanel(controller, tag)) << tag;
    for (int tag : {6, 8})
        EXPECT_FALSE(visibleInPanel(controller, tag)) << tag;
    director.step();
    // The selected tab keeps the image it had at the first opening, while the other two change.
    EXPECT_EQ(drawnTabTitles(), (std::vector<std::string>{"img/img7711.png", "img/img7712.png", "img/img7710.png"}));
}

TEST_F(ChatPages, OpeningWithAPrivateNameFillsThePrivatePageOnceBeforeThePush)
{
    storeLines(0, 2, "world ");
    storeLines(2, 3, "private ");
    ChatController* controller = open("Bob");
    ASSERT_NE(controller, nullptr);
    // No wait comes before these checks: with a name, the private page is selected and filled
    // within the opening itself.
    EXPECT_EQ(controller->getMultiPage()->selectedPageIndex(), 2);
    EXPECT_EQ(ChatDataManager::getSingleton()->getCurrentType(), 2);
    EXPECT_EQ(shownTexts(controller->existingListBox(2)), runs("private ", 1, 3));
    EXPECT_STREQ(controller->getPrivateNameEdit()->getContentText(), "Bob");
    EXPECT_EQ(controller->existingListBox(0), nullptr);

    wait(0.35f);
    EXPECT_EQ(shownTexts(controller->existingListBox(0)), runs("world ", 1, 2));
    // The fill after the push must leave this page alone; lines added from the store a second time
    // would show up as repeats.
    EXPECT_EQ(shownTexts(controller->existingListBox(2)), runs("private ", 1, 3));
    EXPECT_EQ(controller->getMultiPage()->selectedPageIndex(), 2);
}

TEST_F(ChatPages, ALineThatComesDuringThePushIsStoredAndShownOnce)
{
    storeLines(0, 2);
    ChatController* controller = open();
    // Stops partway through the push. The later 0.25 brings the total to 0.35, the time the other
    // tests allow for the opening.
    wait(0.1f);
    controller->addChatData(newLine("Ann", "during"), 0);
    EXPECT_EQ(controller->existingListBox(0), nullptr);
    EXPECT_EQ(storedCount(0), 3u);
    wait(0.25f);
    // The line was stored while no list box existed, so the fill from the store brings it in.
    // Adding it separately as well would show it twice.
    EXPECT_EQ(shownTexts(controller->existingListBox(0)), runs({"line 1", "line 2", "during"}));
    EXPECT_EQ(storedCount(0), 3u);
}

TEST_F(ChatPages, AFamilyLineBeforeTheFamilyPageIsFirstSelectedShowsThereWithTheStoredOnes)
{
    storeLines(1, 2, "family ");
    ChatController* controller = opened();
    controller->addChatData(newLine("Ann", "new family"), 1);
    // The line goes to the store alone; its arrival neither makes a list box nor marks the page as
    // filled.
    EXPECT_EQ(controller->existingListBox(1), nullptr);
    EXPECT_FALSE(controller->isPageFilled(1));
    EXPECT_EQ(storedCount(1), 3u);

    controller->getMultiPage()->selectPageWithIndex(1);
    EXPECT_EQ(shownTexts(controller->existingListBox(1)), runs({"family 1", "family 2", "new family"}));
    EXPECT_TRUE(controller->isPageFilled(1));
    EXPECT_EQ(ChatDataManager::getSingleton()->getCurrentType(), 1);
    director.step();
    EXPECT_EQ(drawnTabTitles(), (std::vector<std::string>{"img/img7711.png", "img/img7709.png", "img/img7713.png"}));

    // On the filled page a new line is appended at once and comes into view.
    controller->addChatData(newLine("Ann", "later"), 1);
    EXPECT_EQ(shownTexts(controller->existingListBox(1)).back(), run("later"));
    EXPECT_EQ(storedCount(1), 4u);
}

TEST_F(ChatPages, ThePagesAreFilledOnceAndTheWorldPageIsNeverRefilled)
{
    storeLines(0, 2);
    storeLines(1, 1, "family ");
    ChatController* controller = opened();
    TQMultiPage* tabs = controller->getMultiPage();
    tabs->selectPageWithIndex(1);
    // These lines bypass the controller, so they could reach an open page only through another
    // fill. Their absence after the page changes shows that selecting a filled page does not read
    // the store again.
    storeLines(0, 1, "straight into the store ");
    storeLines(1, 1, "straight into the store ");
    tabs->selectPageWithIndex(0);
    tabs->selectPageWithIndex(1);
    tabs->selectPageWithIndex(0);
    EXPECT_EQ(shownTexts(controller->existingListBox(0)), runs("line ", 1, 2));
    EXPECT_EQ(shownTexts(controller->existingListBox(1)), runs({"family 1"}));
    for (int tag : {9, 10, 11, 12, 13, 14})
        EXPECT_FALSE(visibleInPanel(controller, tag)) << tag;
    for (int tag : {6, 8})
        EXPECT_TRUE(visibleInPanel(controller, tag)) << tag;
}

TEST_F(ChatPages, AnOpenPageKeepsItsLast30LinesAsTheStoreDoesAndShowsTheNewest)
{
    ChatController* controller = opened();
    for (int i = 1; i <= 35; ++i)
        controller->addChatData(newLine("Ann", "line " + std::to_string(i)), 0);
    TQListBox* world = controller->existingListBox(0);
    EXPECT_EQ(shownTexts(world), runs("line ", 6, 35));
    EXPECT_EQ(storedCount(0), 30u);
    // The scroll to the newest line needs time, so the offset is read only after a wait.
    wait(0.4f);
    EXPECT_TRUE(newestInView(world));
    EXPECT_GT(world->getOffset().y, 0);
}

TEST_F(ChatPages, AChannelOtherThanTheThreePagesChangesNothing)
{
    storeLines(0, 1);
    ChatController* controller = opened();
    // 3 is the first number past the pages and -1 the one below them; 255 is what -1 becomes in an
    // unsigned char.
    for (int channel : {255, 3, -1}) {
        SCOPED_TRACE(channel);
        controller->addChatData(newLine("Ann", "nowhere"), channel);
        EXPECT_EQ(shownTexts(controller->existingListBox(0)), runs({"line 1"}));
        EXPECT_EQ(controller->existingListBox(1), nullptr);
        EXPECT_EQ(controller->existingListBox(2), nullptr);
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(storedCount(page), page == 0 ? 1u : 0u);
    }
    // A null line is ignored even on a valid channel, and the stored count stays as it was.
    controller->addChatData(nullptr, 0);
    EXPECT_EQ(storedCount(0), 1u);
}

TEST_F(ChatPages, TheNextLinesFillOnlyThePageWhenTheStoreHoldsThem)
{
    ChatController* controller = opened();
    // An empty store still gives the page a list box, with no items in it.
    EXPECT_EQ(controller->existingListBox(0)->itemCount(), 0u);
    controller->setPrivateTalkWithName("Cy");
    EXPECT_EQ(controller->existingListBox(2)->itemCount(), 0u);
    EXPECT_STREQ(controller->getPrivateNameEdit()->getContentText(), "Cy");
    // Page 2 was already filled from an empty list, so the line is appended directly and must
    // appear once on the page and once in the store.
    controller->addChatData(newLine("Cy", "hello"), 2);
    EXPECT_EQ(shownTexts(controller->existingListBox(2)), runs({"hello"}));
    EXPECT_EQ(storedCount(2), 1u);
}

} // namespace
