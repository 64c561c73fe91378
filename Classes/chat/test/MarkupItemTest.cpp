// The markup's items: script buttons, the attribute image, pet and item icons with and without a chat line, plain
// pictures; the link strings the icons take, the relay around the script calls, and the decoration node "160".
#include "MarkupFixture.h"

#include "ChatProcessor.h"
#include "EngineLog.h"
#include "TQButton.h"
#include "TQChatItemData.h"
#include "TQImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace markupfixture;

namespace {

// Reads the string that a script gets from luaGetChatData. The handlers call it in the middle of a
// parse and the tests call it again afterwards.
std::string relay() { return ChatProcessor::getSingleton()->luaGetChatData().toStdString(); }

// The summary entry of a clickable icon with a known tag. The extra is appended as it stands, so a
// caller passes " underline" with its leading blank.
std::string icon(const std::string& picture, int tag, const char* extra = "")
{
    return "imagebutton " + picture + " tag " + std::to_string(tag) + " data 0 scale 0.5" + extra;
}

// An icon whose tag is the counter at the start of the parse, written "@" until then.
std::string iconAtCounter(const std::string& picture)
{
    return "imagebutton " + picture + " tag @ data 0 scale 0.5";
}

// Gives each test one chat line for the parser to record attachments in, and handlers that act in
// the middle of a parse, when the parser calls a script function.
struct MarkupItems : MarkupTest {
    void SetUp() override
    {
        // A fatal assertion in the base set-up returns only from that function, so the line is
        // still created and TearDown has something to release.
        MarkupTest::SetUp();
        line = new TQChatItemData();
    }
    void TearDown() override
    {
        // Gives back the reference that new gave in SetUp.
        line->release();
        MarkupTest::TearDown();
    }

    // Each call of the script function notes the relay it finds there.
    void noteRelayOf(const std::string& function)
    {
        // The name is captured by value, because the handler runs long after this function has
        // returned.
        engine.onGlobal(function, [this, function] { relays.push_back(function + "=" + relay()); });
    }

    // The script function builds a node with the tag 160 on the UI node, as the game's scripts build a badge.
    void build160With(const std::string& function, std::function<TQNode*()> make)
    {
        // The factory is called when the script function runs, not when it is registered, so the
        // node comes into being in the middle of the parse.
        engine.onGlobal(function, [this, make] {
            TQNode* node = make();
            node->setTag(160);
            // An unusual position, so a test can tell that the node kept the place the script gave
            // it.
            node->setPosition(Point(3, 4));
            scene->getUINode()->addChild(node);
            // A plain pointer without a retain; the node lives through its parent.
            built = node;
        });
    }

    // Lists the attachments of the line as "tag=type,value,link" with blanks between them. An icon
    // "#(2,9,1001)^abc" laid at counter 5 reads "5=2,9,abc".
    std::string infos() const
    {
        std::string listed;
        for (const auto& [tag, info] : line->m_itemInfos)
            listed += (listed.empty() ? "" : " ") + std::to_string(tag) + "=" + std::to_string(info.type) + "," +
                      std::to_string(info.value) + "," + info.link;
        return listed;
    }

    TQChatItemData* line = nullptr;
    std::vector<std::string> relays;
    // Stays null until the handler of build160With has run, so a non-null check also proves that
    // the script function was called.
    TQNode* built = nullptr;
};

// An icon with a link calls its script function and has no underline; one without a link keeps the
// underline and calls nothing. The third number of a picture is its scale in percent, so 150 gives
// 1.5.
TEST_F(MarkupItems, EachKindAddsItsNodeWithItsTagDataScaleAndUnderline)
{
    struct Case {
        const char* source;
        bool withLine;
        std::string shown;
        std::vector<std::string> calls;
    };
    // In the last two rows the kinds 5 and 0 take no picture, img13 was never written, and the
    // keys are swapped: 4001 is no pet and 1001 is no item.
    const Case cases[] = {
        {"#(5,Hi)", false, button("Hi", 105), {}},
        {"#(1,0,7)", false, "imagebutton img/img2066.png tag -1 data 0 scale 0.5",
         {"callGlobalFunction(UIFUNC_SHOWCHAT_ATTR_IMG)"}},
        {"#(4,12,150)", false, "imagebutton img/img12.png tag -1 data 0 scale 1.5", {}},
        {"#(2,9,1001)^abc", true, iconAtCounter(kPetIcon), {"callGlobalFunction(UIFUNC_SHOWCHAT_PET_IMG)"}},
        {"#(3,4,4001)^xyz", true, iconAtCounter(kItemIcon), {"callGlobalFunction(UIFUNC_SHOWCHAT_ITEM_IMG)"}},
        {"#(3,4,4001)", true, iconAtCounter(kItemIcon) + " underline", {}},
        // Without a chat line an icon is a plain picture that takes nothing.
        {"#(2,9,1001)^abc", false, "image " + kPetIcon + " scale 0.25", {}},
        {"#(3,4,4001)", false, "image " + kItemIcon + " scale 0.25", {}},
        // No such kind, no such picture.
        {"#(5,1,2)#(0,1,2)#(4,13,100)", true, "", {}},
        {"#(2,9,4001)#(3,9,1001)", true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.withLine ? " with a line" : ""));
        // One engine serves all cases, so the calls of the case before must go first.
        engine.clearCalls();
        TQText* text = newText();
        // Read before the parse, because the parse itself advances the counter.
        const int counter = parser->getNextItemTag();
        parser->parser(text, c.source, c.withLine ? line : nullptr);
        // Icon tags follow the counter, which goes on from case to case.
        std::string expected = c.shown;
        const std::size_t at = expected.find('@');
        if (at != std::string::npos)
            expected.replace(at, 1, std::to_string(counter));
        EXPECT_EQ(richTextSummary(text), expected);
        EXPECT_EQ(engine.calls(), c.calls);
        EXPECT_EQ(relay(), "");
    }
}

// Links are handed out in order, and the empty piece between "^^" counts as one: the item's script
// is called with an empty relay, and "x" is left over. The number is relayed as unsigned 32 bits,
// so -1 arrives as 4294967295.
TEST_F(MarkupItems, TheRelayHoldsTheNumberOrTheLinkWhileTheScriptRunsAndIsEmptyAfter)
{
    for (const char* function : {"UIFUNC_SHOWCHAT_ATTR_IMG", "UIFUNC_SHOWCHAT_PET_IMG", "UIFUNC_SHOWCHAT_ITEM_IMG"})
        noteRelayOf(function);
    parser->parser(newText(), "#(1,0,7)#(1,0,-1)#(2,9,1001)#(3,4,4001)^abc^^x", line);
    EXPECT_EQ(relays, (std::vector<std::string>{"UIFUNC_SHOWCHAT_ATTR_IMG=7", "UIFUNC_SHOWCHAT_ATTR_IMG=4294967295",
                                                "UIFUNC_SHOWCHAT_PET_IMG=abc", "UIFUNC_SHOWCHAT_ITEM_IMG="}));
    EXPECT_EQ(relay(), "");
}

TEST_F(MarkupItems, APetIconOfAChatLineIsRecordedUnderTheCounterWhichAdvances)
{
    // Five icons bring the counter from 0 to 5, so that the tag checked below cannot be mistaken
    // for a default 0.
    for (int i = 0; i < 5; ++i)
        parser->parser(newText(), "#(3,0,4001)", line);
    ASSERT_EQ(parser->getNextItemTag(), 5);
    // Drops the five entries just recorded, so that infos() lists the pet alone.
    line->m_itemInfos.clear();
    TQText* text = newText();
    parser->parser(text, "#(2,9,1001)^abc", line);
    EXPECT_EQ(richTextSummary(text), icon(kPetIcon, 5));
    EXPECT_EQ(infos(), "5=2,9,abc");
    EXPECT_EQ(parser->getNextItemTag(), 6);
}

// Pet 999 and item 4999 have no row in the tables. Neither uses up anything, so the third icon
// gets the first link and tag 0.
TEST_F(MarkupItems, AMissingRecordTakesNoLinkAndNoTagSoTheNextIconTakesThem)
{
    TQText* text = newText();
    parser->parser(text, "#(2,1,999)#(3,2,4999)#(2,3,1001)^abc", line);
    EXPECT_EQ(richTextSummary(text), icon(kPetIcon, 0));
    EXPECT_EQ(infos(), "0=2,3,abc");
    EXPECT_EQ(parser->getNextItemTag(), 1);
}

// Pet 1002 has a row, but its picture 502 was never written. Unlike a missing row, it uses up tag
// 0 and the link "first", yet adds no button and calls no script.
TEST_F(MarkupItems, AMissingPictureStillRecordsTheAttachmentTakesItsLinkAndAdvancesTheCounter)
{
    TQText* text = newText();
    parser->parser(text, "#(2,3,1002)#(2,4,1001)^first^second", line);
    EXPECT_EQ(richTextSummary(text), icon(kPetIcon, 1));
    EXPECT_EQ(infos(), "0=2,3,first 1=2,4,second");
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"callGlobalFunction(UIFUNC_SHOWCHAT_PET_IMG)"});
    EXPECT_EQ(parser->getNextItemTag(), 2);
}

// The second icon finds no link left. It is still recorded under tag 1, with an empty link.
TEST_F(MarkupItems, OfTwoIconsAndOneLinkTheSecondKeepsItsUnderlineAndCallsNoScript)
{
    TQText* text = newText();
    parser->parser(text, "#(2,1,1001)#(3,2,4001)^abc", line);
    EXPECT_EQ(richTextSummary(text), joined({icon(kPetIcon, 0), icon(kItemIcon, 1, " underline")}));
    EXPECT_EQ(infos(), "0=2,1,abc 1=3,2,");
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"callGlobalFunction(UIFUNC_SHOWCHAT_PET_IMG)"});
}

TEST_F(MarkupItems, WithoutALineTheIconsRecordNothingAndLeaveTheCounter)
{
    parser->parser(newText(), "#(2,9,1001)#(3,1,4001)^abc^def", nullptr);
    EXPECT_EQ(parser->getNextItemTag(), 0);
    EXPECT_TRUE(line->m_itemInfos.empty());
    EXPECT_TRUE(engine.calls().empty());
}

// The script leaves its node on the UI node, and the parser then looks there for tag 160 and hangs
// the image under the button just made.
TEST_F(MarkupItems, TheDecorationMovesAnImage160UnderTheButtonWhereTheScriptPlacedIt)
{
    const std::string picture = roots.resourceDir() + "img/img12.png";
    build160With("UIFUNC_SHOWCHAT_PET_IMG", [picture] { return TQImage::imageWithFile(picture.c_str()); });
    TQText* text = newText();
    parser->parser(text, "#(2,9,1001)^abc", line);
    ASSERT_NE(built, nullptr);
    // The first icon of the test takes the counter's value 0 as its tag.
    auto* made = dynamic_cast<TQButton*>(text->getChildByTag(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(built->getParent(), made);
    // The position is kept as it was, so it now counts from the button.
    EXPECT_EQ(built->getPosition().x, 3);
    EXPECT_EQ(built->getPosition().y, 4);
    EXPECT_EQ(scene->getUINode()->getChildByTag(160), nullptr);
}

// The node has the right tag but is a button, not an image, so it stays on the UI node and the new
// button gets no child.
TEST_F(MarkupItems, ANode160OfAnotherClassLeavesTheButtonUndecoratedWithALogLine)
{
    build160With("UIFUNC_SHOWCHAT_ATTR_IMG", [] { return TQButton::button(); });
    // Clears older log lines, so that a "160" found below comes from this parse.
    EngineLog::clearRecent();
    TQText* text = newText();
    parser->parser(text, "#(1,0,7)", nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getParent(), scene->getUINode());
    auto* made = dynamic_cast<TQButton*>(text->getChildByTag(-1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getChildrenCount(), 0u);
    EXPECT_TRUE(EngineLog::contains("160"));
}

// The script takes the text out of the scene while the parser is still working on it. Both icons
// must still be recorded and the second script called. The checks read only the line and the
// engine, because the text may be gone by then.
TEST_F(MarkupItems, AScriptThatDropsTheTextDuringItsCallLeavesTheParseSafe)
{
    TQText* text = newText();
    engine.onGlobal("UIFUNC_SHOWCHAT_PET_IMG", [text] { text->removeFromParentAndCleanup(true); });
    parser->parser(text, "#(2,9,1001)#(3,1,4001)^a^b", line);
    EXPECT_EQ(infos(), "0=2,9,a 1=3,1,b");
    EXPECT_EQ(engine.countCalls("callGlobalFunction(UIFUNC_SHOWCHAT_ITEM_IMG)"), 1);
}

// The outer icon takes tag 0 and advances the counter before its script runs, so the icon of the
// nested parse gets 1 and the counter ends at 2.
TEST_F(MarkupItems, AnIconThatAScriptLaysDuringTheCallGetsATagOfItsOwn)
{
    auto* other = new TQChatItemData();
    TQText* otherText = newText();
    engine.onGlobal("UIFUNC_SHOWCHAT_PET_IMG", [&] { parser->parser(otherText, "#(3,1,4001)^inner", other); });
    parser->parser(newText(), "#(2,9,1001)^outer", line);
    EXPECT_EQ(infos(), "0=2,9,outer");
    // Checked first, because operator[] would insert an empty entry for a missing tag.
    ASSERT_EQ(other->m_itemInfos.count(1), 1u);
    EXPECT_EQ(other->m_itemInfos[1].link, "inner");
    EXPECT_EQ(parser->getNextItemTag(), 2);
    other->release();
}

// The image with tag 160 is here an ancestor of the button. Moving it under that button would
// close a loop in the node tree, so it must stay where it is.
TEST_F(MarkupItems, AnImage160ThatHoldsTheTextIsNotMovedUnderItsButton)
{
    TQImage* holder = TQImage::imageWithFile((roots.resourceDir() + "img/img12.png").c_str());
    ASSERT_NE(holder, nullptr);
    holder->setTag(160);
    scene->getUINode()->addChild(holder);
    TQText* text = TQText::textWithWidth(600);
    holder->addChild(text);
    parser->parser(text, "#(1,0,7)", nullptr);
    EXPECT_EQ(holder->getParent(), scene->getUINode());
    EXPECT_EQ(text->getParent(), holder);
    EXPECT_EQ(richTextSummary(text), "imagebutton img/img2066.png tag -1 data 0 scale 0.5");
    // Runs the scene on the finished tree, where a walk over a loop of children would never end.
    director.step(2);
}

} // namespace
