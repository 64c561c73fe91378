// The chat list item: its side and skin, the layout of the name and the bubble, the width of its text, the voice
// bubble and the two clicks.
#include "ChatWindowFixture.h"

#include "DesignUnits.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace chatwindowfixture;

// A callback target that keeps the nodes it is called with, in order. A test can thus check both
// how often a click was reported and which node came with it.
struct ClickRecorder : EngineObject {
    void onNode(SceneNode* node) { nodes.push_back(node); }
    std::vector<SceneNode*> nodes;
};

class ChatItem : public ChatWindowTest {
protected:
    // Puts the item into the running scene and steps once, so that it has been laid out and drawn
    // before a test reads its sizes, looks for its skin or taps it.
    TQChatItem* shown(TQChatItem* item)
    {
        scene->getUINode()->addChild(item);
        item->setPosition(Point(100, 100));
        director.step();
        return item;
    }

    // Searches the recorded draw commands, so it tells what reached the screen and not what the
    // item claims. Only the end of the path is compared, because the pictures lie under a
    // temporary root.
    bool skinDrawn(int skin) const
    {
        const std::string file = "kernal/9Atlas" + std::to_string(skin) + ".png";
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad && endsWith(command.textureSource, file))
                return true;
        return false;
    }

    void tapCentreOf(const TQNode* node) { WorldTouch(director).tapCentreOf(node); }

    static TQText* textOf(const TQChatItem* item) { return firstChild<TQText>(item->getPanel()); }

    // The width of an unwrapped label in the font and size that the expected text widths are based
    // on.
    static float measured(const char* plain)
    {
        TQLabel* label = TQLabel::labelWithStringFont(plain, "ArialRoundedMTBold", Global::fontSizeMake(12));
        return label->getContentSize().width;
    }

    // Live for the whole test, as a window's controller would be.
    ClickRecorder voiceClicks;
    ClickRecorder textClicks;
    ClickRecorder nameClicks;
};

// With a text height h, the bubble value is h plus 4 units and the item is 20 units higher. The
// top line lies 10 units below the upper edge, so the panel's height comes to h plus 14 units.
TEST_F(ChatItem, EachSideHasItsSkinAndLaysTheNameAtTheTopAndTheBubbleBelowIt)
{
    struct Case {
        bool self;
        int skin;
        int otherSkin;
        float anchorX;
    };
    // The player's own lines hang from the right edge with anchor 1, the others from the left edge
    // with anchor 0. Each case also checks that the skin of the other side was not drawn.
    for (const Case& c : {Case{true, 93, 53, 1}, Case{false, 53, 93, 0}}) {
        SCOPED_TRACE(c.self);
        // The literal is split after \xAB because "A" is a hex digit too, and the escape would
        // otherwise run on into the name.
        TQChatItem* item = shown(TQChatItem::itemWithData(newLine("\xC2\xAB" "Ann\xC2\xBB", "hello there", c.self),
                                                          nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(item->getAlignment(), c.self ? 1 : 0);
        EXPECT_TRUE(skinDrawn(c.skin));
        EXPECT_FALSE(skinDrawn(c.otherSkin));

        TQButton* name = item->getNameButton();
        TQButton* panel = item->getPanel();
        ASSERT_NE(name, nullptr);
        ASSERT_NE(panel, nullptr);
        TQText* text = textOf(item);
        ASSERT_NE(text, nullptr);
        const Size& size = item->getContentSize();
        const Size& nameSize = name->getContentSize();
        const float bubble = static_cast<float>(text->getTextHeight()) + DesignUnits::y(4);
        EXPECT_FLOAT_EQ(size.width, nameSize.width + text->getContentSize().width + DesignUnits::x(10));
        EXPECT_FLOAT_EQ(size.height, bubble + DesignUnits::y(20));

        const float x = c.self ? size.width : 0;
        const float top = size.height - DesignUnits::y(10);
        EXPECT_EQ(name->getAnchorPoint(), Point(c.anchorX, 1));
        EXPECT_EQ(panel->getAnchorPoint(), Point(c.anchorX, 1));
        EXPECT_EQ(name->getPosition(), Point(x, top));
        // Both buttons are anchored at their top edge, so the panel's place is the name's top less
        // the name's height and a gap of 2 units.
        EXPECT_EQ(panel->getPosition(), Point(x, top - nameSize.height - DesignUnits::y(2)));
        EXPECT_EQ(panel->getContentSize(), Size(size.width - nameSize.width, top));
        EXPECT_EQ(text->getPosition(), Point(DesignUnits::x(5), bubble + DesignUnits::y(3)));
        EXPECT_EQ(std::string(item->getText()), "\xC2\xAB" "Ann\xC2\xBB");
        // The next case expects this skin to be absent, so the item must be out of the scene
        // before then.
        item->removeFromParentAndCleanup(true);
    }
}

// Colour codes are left out, each item counts as a "#" plus 18 units, and the widest line decides.
// "#(5,OK)#(6,No)ab" is therefore measured as "##ab" with 36 units added.
TEST_F(ChatItem, TheTextIsMeasuredOnItsLongestPlainLineWithItsItemsAndHeldTo125Units)
{
    const int cap = static_cast<int>(DesignUnits::x(125));
    struct Case {
        const char* text;
        const char* plain;
        int items;
    };
    const Case cases[] = {
        {"hi", "hi", 0},
        {"*05abc_defgh", "defgh", 0},
        {"#(5,OK)ab", "#ab", 1},
        {"#(5,OK)#(6,No)ab", "##ab", 2},
        // The link strings after "^" are not measured.
        {"#(5,OK)ab^a much longer link string that would be wide", "#ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TQChatItem* item = TQChatItem::itemWithData(newLine("Ann", c.text), nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        // The cast cuts off the fraction, so the 1 is added first: a measure of 40.3 becomes 41,
        // never less than the line needs.
        const int expected = std::min(
            static_cast<int>(measured(c.plain) + DesignUnits::x(18.0f * static_cast<float>(c.items)) + 1), cap);
        EXPECT_EQ(textOf(item)->getWidth(), static_cast<unsigned int>(expected));
        // Makes sure no case reaches the cap, where a wrong measure would give the same width.
        EXPECT_LT(expected, cap);
    }
    // Eighty wide letters on one line go past the cap, so the width must be exactly the cap.
    const std::string wide(80, 'w');
    TQChatItem* item = TQChatItem::itemWithData(newLine("Ann", wide), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(textOf(item)->getWidth(), static_cast<unsigned int>(cap));
}

// Creating the item already runs the parser with the line as its target, so the attachment is
// there without the item ever being added to a scene.
TEST_F(ChatItem, TheTextIsParsedWithItsLinkStringsAndTheAttachmentIsRecordedInTheLine)
{
    TQChatItemData* line = newLine("Ann", "*03look #(2,9,1001) here^pet-link");
    TQChatItem* item = TQChatItem::itemWithData(line, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    // Must hold before begin() is read below.
    ASSERT_EQ(line->m_itemInfos.size(), 1u);
    const __ItemInfo& info = line->m_itemInfos.begin()->second;
    EXPECT_EQ(info.type, 2);
    EXPECT_EQ(info.value, 9);
    EXPECT_EQ(info.link, "pet-link");
    const std::string summary = richTextSummary(textOf(item));
    EXPECT_NE(summary.find(kPetIcon), std::string::npos) << summary;
    // The link belongs to the record in the line and must not show up as text.
    EXPECT_EQ(summary.find("pet-link"), std::string::npos) << summary;
    EXPECT_EQ(engine.countCalls("callGlobalFunction(UIFUNC_SHOWCHAT_PET_IMG)"), 1);
}

// The same callback is given to a voice line and a text line; only the voice bubble may use it.
TEST_F(ChatItem, AVoiceBubbleReportsItsClicksWithTheItemAndATextBubbleTakesNoTouch)
{
    const auto onNode = nodeCallbackSelector(&ClickRecorder::onNode);

    // The voice fields are set before itemWithData, which reads them when it builds the bubble.
    TQChatItemData* voice = newLine("Ann", "");
    voice->m_isVoice = true;
    voice->m_voiceLength = 7;
    voice->m_voiceTitle = "7''";
    voice->m_voiceStorePath = "voice/7.amr";
    TQChatItem* item = shown(TQChatItem::itemWithData(voice, &voiceClicks, onNode, nullptr, nullptr));
    EXPECT_TRUE(item->isVoice());
    EXPECT_EQ(item->getVoiceLength(), 7);
    EXPECT_EQ(item->getVoiceStorePath(), "voice/7.amr");
    EXPECT_TRUE(item->getPanel()->getIsTouchEnabled());
    EXPECT_STREQ(item->getPanel()->getTitle(), "7''");
    tapCentreOf(item->getPanel());
    // The callback gets the whole item, not the panel that was tapped.
    EXPECT_EQ(voiceClicks.nodes, std::vector<SceneNode*>{item});
    // Both items are shown at the same place, so the first must go before the second is tapped.
    item->removeFromParentAndCleanup(true);

    TQChatItem* textItem =
        shown(TQChatItem::itemWithData(newLine("Ann", "text"), &textClicks, onNode, nullptr, nullptr));
    EXPECT_FALSE(textItem->isVoice());
    EXPECT_FALSE(textItem->getPanel()->getIsTouchEnabled());
    tapCentreOf(textItem->getPanel());
    // With touch off the tap may never reach the handler, so it is also called directly: the
    // handler itself must stay silent for a text bubble.
    textItem->onPanelClicked(textItem->getPanel());
    EXPECT_TRUE(textClicks.nodes.empty());

}

// The voice target is null here, so the name button has to work with its own target and callback.
TEST_F(ChatItem, TheNameButtonReportsItsClicksWithTheItemWhoseTextIsTheHeader)
{
    TQChatItem* item = shown(TQChatItem::itemWithData(newLine("[Bob]", "hi"), nullptr, nullptr, &nameClicks,
                                                      nodeCallbackSelector(&ClickRecorder::onNode)));
    tapCentreOf(item->getNameButton());
    // A fatal check, because the next line reads the first node.
    ASSERT_EQ(nameClicks.nodes, std::vector<SceneNode*>{item});
    EXPECT_STREQ(static_cast<TQChatItem*>(nameClicks.nodes[0])->getText(), "[Bob]");
}

// Setting the side the item already has changes nothing. Setting the other one replaces the panel,
// and the text in the old panel is not carried over.
TEST_F(ChatItem, TheSameSideKeepsTheBubbleAndTheOtherSideGivesANewEmptyOne)
{
    TQChatItem* item = shown(TQChatItem::itemWithData(newLine("Ann", "hello"), nullptr, nullptr, nullptr, nullptr));
    TQButton* panel = item->getPanel();
    // Keeps the old panel alive after the item drops it. Its parent can then still be read, and
    // the new panel cannot get the same address.
    panel->retain();
    item->setAlignment(0);
    EXPECT_EQ(item->getPanel(), panel);
    EXPECT_NE(textOf(item), nullptr);

    item->setAlignment(1);
    EXPECT_NE(item->getPanel(), panel);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(item->getPanel()->getParent(), item);
    EXPECT_EQ(item->getPanel()->getChildrenCount(), 0u);
    EXPECT_FALSE(item->getPanel()->getIsTouchEnabled());
    EXPECT_EQ(item->getAlignment(), 1);
    panel->release();
    // The new bubble takes its place and size at the next layout.
    item->setContentSize(item->getContentSize());
    director.step();
    // The first step drew this item with skin 53; after the change only 93 may appear.
    EXPECT_TRUE(skinDrawn(93));
    EXPECT_FALSE(skinDrawn(53));
}

// An item made without a line starts with a panel but no name. toData() returns the voice flag,
// the side and the path; the title given to setPanelIsVoice does not come back, and the length is
// 0 because none was set.
TEST_F(ChatItem, AnItemOfItsOwnHasNoNameAndGivesItsVoiceFieldsBackAsALine)
{
    TQChatItem* item = TQChatItem::item(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getRuntimeClass(), &TQNode::classTQNode);
    EXPECT_EQ(item->getNameButton(), nullptr);
    EXPECT_STREQ(item->getText(), "");
    // The item is 30 units wider than its panel and just as high. On side 1 the panel hangs from
    // the right edge, so its x equals the full width.
    item->setPanelSize(Size(50, 40));
    EXPECT_EQ(item->getContentSize(), Size(DesignUnits::x(30) + 50, 40));
    EXPECT_EQ(item->getPanel()->getPosition(), Point(DesignUnits::x(30) + 50, 40 - DesignUnits::y(10)));

    item->setPanelIsVoice("3''", nullptr, nullptr);
    item->setVoiceStorePath("voice/3.amr");
    TQChatItemData* line = item->toData();
    EXPECT_TRUE(line->m_isVoice);
    EXPECT_TRUE(line->m_isSelf);
    EXPECT_FALSE(line->m_isStored);
    EXPECT_EQ(line->m_voiceStorePath, "voice/3.amr");
    EXPECT_EQ(line->m_voiceLength, 0);
    EXPECT_TRUE(line->m_header.isEmpty());
    EXPECT_TRUE(line->m_text.isEmpty());
    EXPECT_TRUE(line->m_voiceTitle.isEmpty());

    item->setIcon("[Zed]");
    EXPECT_STREQ(item->getText(), "[Zed]");
    TQButton* first = item->getNameButton();
    item->setIcon("[Zoe]");
    EXPECT_NE(item->getNameButton(), first);
    EXPECT_STREQ(item->getText(), "[Zoe]");
    // The panel and the second name button: the first one was removed when the name was set again.
    EXPECT_EQ(item->getChildrenCount(), 2u);
}

// The factory answers a null line with null, so a caller has to check the result before using it.
TEST_F(ChatItem, ANullLineMakesNoItem)
{
    EXPECT_EQ(TQChatItem::itemWithData(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
}

} // namespace
