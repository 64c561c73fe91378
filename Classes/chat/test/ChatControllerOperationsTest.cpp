// The chat window's operations that the running game does not call, each with what it changes.
#include "ChatSendFixture.h"
#include "TQPageScrollBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace chatsendfixture;

class ChatOperations : public ChatSendTest {
protected:
    // Opens the window and clicks a line headed "<Ann>", so every test here starts with Ann
    // selected; the battle, friend and talk handlers take their name from that selection. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ChatSendTest::SetUp();
        chat = opened();
        ASSERT_NE(chat, nullptr);
        // The sender of the last clicked line.
        chat->onIconClicked(TQChatItem::itemWithData(newLine("<Ann>", "x"), nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(chat->getSelectedName().toStdString(), "Ann");
        engine.clearCalls();
    }

    // A path that leads to no node counts as hidden, so EXPECT_FALSE on it also holds for a child
    // that does not exist.
    bool shown(const std::string& path) const
    {
        const SceneNode* node = Global::getNodeByID(path.c_str(), chat->getWindow());
        return node && node->getIsVisible();
    }

    // The picker handlers take their number from the sender's tag, so a bare button with a tag
    // stands in for one from a picker box.
    static TQButton* buttonTagged(int tag)
    {
        TQButton* button = TQButton::button();
        button->setTag(tag);
        return button;
    }

    // The buttons of each page of a picker box, by tag.
    static std::vector<std::vector<int>> pagesOf(const TQPageScrollBox* box)
    {
        std::vector<std::vector<int>> pages;
        const ObjectArray<SceneNode>* content = box->getChildren();
        // The child array may be null when nothing was added, so both loops test it before reading
        // its count; a box without pages gives an empty result.
        for (unsigned int i = 0; content && i < content->count(); ++i) {
            std::vector<int> tags;
            const SceneNode* page = content->objectAtIndex(i);
            for (unsigned int j = 0; page->getChildren() && j < page->getChildren()->count(); ++j)
                tags.push_back(page->getChildren()->objectAtIndex(j)->getTag());
            pages.push_back(tags);
        }
        return pages;
    }
};

// One window serves every case, and what a case leaves behind reaches the next, so the order
// matters: battle and friend send the selected name and onClickTalk clears it, so they come before
// it. A new case that needs a selection goes ahead of onClickTalk or selects again.
TEST_F(ChatOperations, EachChangesWhatItNames)
{
    const struct {
        const char* name;
        std::function<void()> run;
        std::function<void()> check;
    } cases[] = {
        {"setPrivateNodeIsVisible", [this] { chat->setPrivateNodeIsVisible(true); },
         [this] {
             EXPECT_TRUE(shown("2-9") && shown("2-13") && shown("2-14"));
             EXPECT_FALSE(shown("2-6") || shown("2-8"));
             chat->setPrivateNodeIsVisible(false);
             EXPECT_TRUE(shown("2-8") && !shown("2-14"));
         }},
        {"setEditText", [this] { chat->setEditText("abc"); },
         [this] {
             EXPECT_EQ(std::string(chat->getEditText()), "abc");
             EXPECT_EQ(publicText(), "abc");
         }},
        {"onSendChatPlace",
         [this] {
             ChatDataManager::getSingleton()->setChatPlace("@Map");
             chat->setEditText("go ");
             chat->onSendChatPlace(nullptr);
         },
         [this] {
             EXPECT_EQ(publicText(), "go @Map");
             const std::string full(97, 'x');
             // 97 characters and the 4 of "@Map" make 101, one above the limit, and the place is
             // then left out whole rather than cut to fit.
             chat->setEditText(full.c_str());
             chat->onSendChatPlace(nullptr);
             EXPECT_EQ(publicText(), full) << "over the field's 100 characters";
         }},
        {"unVisibleWorldListBox", [this] { chat->unVisibleWorldListBox(); },
         [this] { EXPECT_FALSE(chat->existingListBox(0)->getIsVisible()); }},
        {"unVisibleSystemListBox",
         [this] {
             // Asking for the private list box makes the box of page 2, which is the one hidden
             // next; the box of page 1 was never asked for, so it must still be null.
             chat->getPrivateListBox()->setIsVisible(true);
             chat->unVisibleSystemListBox();
         },
         [this] {
             EXPECT_FALSE(chat->existingListBox(2)->getIsVisible());
             EXPECT_FALSE(chat->existingListBox(1)) << "no other box is made";
         }},
        {"showOperatePanel", [this] { chat->showOperatePanel(); },
         [this] { EXPECT_TRUE(shown("16") && shown("17") && shown("18")); }},
        {"DisPlayBtns",
         [this] {
             chat->DisPlayBtns();
             chat->DisPlayBtns();
         },
         [this] {
             TQDragNode* panel = chat->getOperatePanel();
             ASSERT_NE(panel, nullptr);
             EXPECT_TRUE(panel->getIsVisible());
             EXPECT_EQ(panel->getParent(), chat->getWindow());
             std::vector<std::string> titles;
             for (unsigned int i = 0; i < panel->getChildren()->count(); ++i)
                 if (auto* button = dynamic_cast<TQButton*>(panel->getChildren()->objectAtIndex(i)))
                     titles.push_back(button->getTitle());
             EXPECT_EQ(titles, (std::vector<std::string>{"Talk", "Fight", "Friend"})) << "built once";
         }},
        {"onClickBattle", [this] { chat->onClickBattle(nullptr); },
         [this] {
             EXPECT_EQ(engine.calls(), (std::vector<std::string>{"callGlobalFunction(MainScene_setOpenChat)"}));
             // Length, command 1702, 16-bit 1, then the name as a text.
             EXPECT_EQ(nextFrame(), "0b00a60601000300416e6e");
         }},
        {"onClickFriend", [this] { chat->onClickFriend(nullptr); },
         [this] {
             // Length, command 1019, 8-bit 4, 32-bit 1, then the name as a text.
             EXPECT_EQ(nextFrame(), "0e00fb03040100000003" "00416e6e");
         }},
        {"onClickTalk",
         [this] {
             chat->DisPlayBtns();
             chat->onClickTalk(nullptr);
         },
         [this] {
             EXPECT_EQ(chat->getMultiPage()->selectedPageIndex(), 2);
             EXPECT_EQ(std::string(chat->getPrivateNameEdit()->getContentText()), "Ann");
             EXPECT_FALSE(chat->getOperatePanel()->getIsVisible());
             EXPECT_EQ(chat->getSelectedName().toStdString(), "");
         }},
        {"DestroyBtns",
         [this] {
             chat->DisPlayBtns();
             chat->DestroyBtns();
         },
         [this] {
             EXPECT_FALSE(chat->getOperatePanel()->getIsVisible());
             EXPECT_EQ(chat->getSelectedName().toStdString(), "");
         }},
        {"onSelectExpressionClicked and onSelectedItemClicked",
         [this] {
             // Each pick is appended to the text as a letter and the sender's tag: b7 for the
             // expression, a12 for the item.
             chat->setEditText("x");
             chat->onSelectExpressionClicked(buttonTagged(7));
             chat->onSelectedItemClicked(buttonTagged(12));
         },
         [this] { EXPECT_EQ(publicText(), "xb7a12"); }},
        {"onSelectedFontColorClicked",
         [this] { chat->onSelectedFontColorClicked(buttonTagged(10)); },
         [this] {
             // The colour is written as a hexadecimal digit, so tag 10 gives "*a" and not "*10".
             EXPECT_EQ(ChatDataManager::getSingleton()->m_fontColor.toStdString(), "*a");
             chat->onSelectedFontColorClicked(buttonTagged(4));
             EXPECT_EQ(ChatDataManager::getSingleton()->m_fontColor.toStdString(), "*4");
             // The store is a singleton that outlives this case, so the colour is set to the one
             // sent lines are expected to begin with.
             ChatDataManager::getSingleton()->m_fontColor = "*12";
         }},
        {"onOperateButtonClicked",
         [this] {
             chat->setEditText("same");
             chat->onOperateButtonClicked(buttonTagged(3));
         },
         [this] {
             EXPECT_EQ(publicText(), "same");
             EXPECT_TRUE(engine.calls().empty());
         }},
        {"onListBoxItemSelected and UnSelected",
         [this] {
             chat->onListBoxItemSelected(chat->existingListBox(0), TQNode::node(), 0);
             chat->onListBoxItemUnSelected(chat->existingListBox(0), TQNode::node(), 0);
         },
         [this] { EXPECT_EQ(shownTexts(chat->existingListBox(0)).size(), 0u) << "page 0 is filled only once"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearCalls();
        c.run();
        c.check();
    }
    // The packets of onClickBattle and onClickFriend were already taken by nextFrame in their own
    // cases, so they do not count here.
    expectNothingSent("no talk packet from any of them");
}

TEST_F(ChatOperations, PickerBoxesPageTheirButtons)
{
    writeTexts({{"expression_count", "5"}});
    // One row of three gives 3 buttons a page, so 5 expressions need two pages of 3 and 2, and the
    // content is 2 x 90 = 180 wide.
    TQPageScrollBox* emoticons = chat->getPageScrollBox(1, 90, 30, 1, 3);
    ASSERT_NE(emoticons, nullptr);
    EXPECT_EQ(pagesOf(emoticons), (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4}}));
    EXPECT_EQ(emoticons->getContentSize().width, 180);

    // 2 rows of 4 hold 8 buttons a page; the ten colours, tagged 0 to 9, leave 2 for the second
    // page.
    TQPageScrollBox* colours = chat->getPageScrollBox(2, 100, 40, 2, 4);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(pagesOf(colours), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9}}));

    // Type 0, no rows and a negative column count each still give a box, but one without pages, so
    // the result is never null in these cases.
    for (const auto& [type, rows, columns] : {std::tuple{0, 1, 3}, std::tuple{2, 0, 3}, std::tuple{2, 3, -1}}) {
        TQPageScrollBox* empty = chat->getPageScrollBox(type, 90, 30, rows, columns);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(pagesOf(empty).empty()) << type << " " << rows << "x" << columns;
    }
}

} // namespace
