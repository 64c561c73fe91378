// Clicks on the buttons the markup makes: script buttons through the handler, attachments looked up on the chat
// window's current page newest first, and the shared parser after the scripts' purge.
#include "MarkupFixture.h"

#include "ChatDataManager.h"
#include "ChatProcessor.h"
#include "TQButton.h"
#include "TQChatItemData.h"
#include "TQTextBox.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace markupfixture;

namespace {

// Turns markup into real buttons and clicks them, mostly by calling the parser directly, then
// reads what reached the scripts from the engine's call log. A script button passes its number to
// the registered handler. An attachment button has its tag looked up in the lines of the chat
// store's current page, after which its link is left in the relay string and a global script
// function is called. Parser, store and relay are shared state, so tests clear the call log or the
// relay before the click they measure.
std::string relay() { return ChatProcessor::getSingleton()->luaGetChatData().toStdString(); }

struct MarkupClicks : MarkupTest {
    // The only button of the markup, laid into a fresh text that holds the parser.
    TQButton* buttonOf(const char* source, TQChatItemData* line = nullptr)
    {
        TQText* text = newText();
        // Ties the text to the parser, so that a real tap on the button can reach the handler.
        text->setParserDelegate(parser);
        parser->parser(text, source, line);
        // Markup that made no child gives null here, and dynamic_cast passes null on, so the
        // EXPECT reports the source instead of the test crashing.
        SceneNode* first = text->getChildrenCount() ? text->getChildren()->objectAtIndex(0) : nullptr;
        auto* made = dynamic_cast<TQButton*>(first);
        EXPECT_NE(made, nullptr) << source;
        return made;
    }

    // A line of the store holding one attachment.
    TQChatItemData* lineWith(unsigned int tag, int type, const char* link)
    {
        auto* line = new TQChatItemData();
        // Type 2 opens as a pet and type 3 as an item in the tests below.
        line->m_itemInfos[tag] = {type, 0, link};
        // The pool takes over the reference from new, so callers must not release this line,
        // unlike the lines the tests create themselves.
        line->autorelease();
        return line;
    }
};

// A button carries its number plus 100 as int data, 5 as 105, and the click takes the 100 off
// again. With 2147483647 there is no room above, and the handler receives 2147483547. The click
// with a null button must add no call.
TEST_F(MarkupClicks, AScriptButtonCallsTheHandlerWithItsNumberAndNothingWithoutOne)
{
    TQButton* button = buttonOf("#(5,Hi)");
    parser->onScriptButtonClicked(button);
    EXPECT_TRUE(engine.calls().empty());
    const int handler = engine.newHandler();
    parser->luaSetOnScriptButtonClicked(handler);
    parser->onScriptButtonClicked(button);
    parser->onScriptButtonClicked(buttonOf("#(2147483647,x)"));
    parser->onScriptButtonClicked(nullptr);
    const std::string call = "callHandlerWithInt(" + std::to_string(handler) + ",";
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{call + "5)", call + "2147483547)"}));
}

// Goes the whole way from a touch at the button's centre, where the other tests call the parser's
// click method themselves.
TEST_F(MarkupClicks, ATapOnAScriptButtonReachesTheHandlerThroughTheText)
{
    const int handler = engine.newHandler();
    parser->luaSetOnScriptButtonClicked(handler);
    TQButton* button = buttonOf("#(7,Press)");
    director.step(2);
    WorldTouch(director).tapCentreOf(button);
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"callHandlerWithInt(" + std::to_string(handler) + ",7)"});
}

// The parser does not release a handler it stops using: the first is still live after being
// replaced, and only the second is called.
TEST_F(MarkupClicks, ReplacingTheHandlerReleasesNeitherHandler)
{
    const int first = engine.newHandler();
    const int second = engine.newHandler();
    parser->luaSetOnScriptButtonClicked(first);
    parser->luaSetOnScriptButtonClicked(second);
    parser->onScriptButtonClicked(buttonOf("#(3,x)"));
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"callHandlerWithInt(" + std::to_string(second) + ",3)"});
    EXPECT_TRUE(engine.isLive(first));
}

TEST_F(MarkupClicks, AnAttachmentOpensThroughTheScriptsWithItsLinkLeftInTheRelay)
{
    auto* line = new TQChatItemData();
    // Parsing with a line records the attachment and its link "abc" in that line; the button alone
    // is not enough to find them.
    TQButton* button = buttonOf("#(2,9,1001)^abc", line);
    ChatDataManager::getSingleton()->addAllData(line, false);
    // The store keeps its own reference, so the line is still there for the click.
    line->release();
    // Drops whatever parsing and storing logged, so the comparison sees the click's calls alone.
    engine.clearCalls();
    parser->onScriptButtonClicked(button);
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"callGlobalFunction(ShowPetInfo_ChatShowPetInfo)"});
    EXPECT_EQ(relay(), "abc");
}

TEST_F(MarkupClicks, TheCurrentPagesLinesAreSearchedNewestFirst)
{
    struct Case {
        const char* name;
        unsigned char page;
        std::string relay;
        std::vector<std::string> calls;
    };
    // Tag 0 on the all list twice (an item line, then a newer pet line) and on the family list; tag 7 on the
    // private list only.
    ChatDataManager* store = ChatDataManager::getSingleton();
    store->addAllData(lineWith(0, 3, "older item"), false);
    store->addAllData(lineWith(0, 2, "newer pet"), false);
    // The newest line on the all list, but with another tag: the search has to pass over it, take
    // the newer pet and stop before the older item.
    store->addAllData(lineWith(5, 3, "other tag"), false);
    store->addFamilyData(lineWith(0, 3, "family item"), false);
    store->addPrivateData(lineWith(7, 2, "private pet"));
    // «#(0,Hi)» has the int data 100, so its click looks up the attachment with tag 0.
    TQButton* tagZero = buttonOf("#(0,Hi)");
    const Case cases[] = {
        {"all", 0, "newer pet", {"callGlobalFunction(ShowPetInfo_ChatShowPetInfo)"}},
        {"family", 1, "family item", {"callGlobalFunction(itemInfo_ShowChatItemInfo)"}},
        {"private has no tag 0", 2, "", {}},
        {"no such page", 3, "", {}},
        {"no such page either", 255, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so an empty relay afterwards shows that the click wrote nothing.
        ChatProcessor::getSingleton()->setLuaData("");
        engine.clearCalls();
        // The click takes its list from this value: 0 is all, 1 family, 2 private. Other values
        // such as 3 and 255 find nothing.
        store->setCurrentType(c.page);
        parser->onScriptButtonClicked(tagZero);
        EXPECT_EQ(relay(), c.relay);
        EXPECT_EQ(engine.calls(), c.calls);
    }
}

TEST_F(MarkupClicks, PlainPicturesAndAttributeImagesWithTagMinusOneOpenNothing)
{
    // Gives the all list an attachment with tag 0, so a click that wrongly fell back to tag 0
    // would show up as a call.
    ChatDataManager::getSingleton()->addAllData(lineWith(0, 2, "link"), false);
    for (const char* source : {"#(4,12,150)", "#(1,0,7)"}) {
        SCOPED_TRACE(source);
        TQButton* picture = buttonOf(source);
        engine.clearCalls();
        parser->onScriptButtonClicked(picture);
        EXPECT_TRUE(engine.calls().empty());
    }
}

TEST_F(MarkupClicks, AfterThePurgeABoxStillLaysOutAndAnswersWithNoHandlerAndTheCounterKept)
{
    TQTextBox* box = TQTextBox::boxWithWidthHeight(600, 200);
    scene->getUINode()->addChild(box);
    box->setParserDelegate(TQTextParser::getSingleton());
    const int handler = engine.newHandler();
    parser->luaSetOnScriptButtonClicked(handler);
    auto* line = new TQChatItemData();
    // Two attachments move the tag counter to 2, the value that must survive the purge.
    parser->parser(newText(), "#(2,9,1001)#(3,1,4001)", line);
    line->release();

    TQTextParser::purgeSingleton();
    // The purge resets the parser but keeps the object, so the delegate pointer the box already
    // holds stays valid.
    EXPECT_EQ(TQTextParser::getSingleton(), parser);
    EXPECT_EQ(parser->getScriptButtonHandler(), 0);
    // With the counter kept, attachments parsed later do not repeat tags already given to earlier
    // lines.
    EXPECT_EQ(parser->getNextItemTag(), 2);
    EXPECT_TRUE(engine.isLive(handler));

    // Lays out new markup through the purged parser: "*05" colours the run "ab", and the button
    // carries 105 as before.
    box->setText("*05ab#(5,Hi)", Color4B(255, 255, 255, 255));
    EXPECT_EQ(richTextSummary(box->getTextControl()), joined({run("ab", 5), button("Hi", 105, 5)}));
    auto* hi = dynamic_cast<TQButton*>(box->getTextControl()->getChildByTag(0));
    ASSERT_NE(hi, nullptr);
    engine.clearCalls();
    // Enters through the text, as a tap would, and with the handler gone the click must end
    // without a call.
    box->getTextControl()->onButtonClicked(hi);
    EXPECT_TRUE(engine.calls().empty());
    TQTextParser::purgeSingleton();
    // Runs the scene on with the box still in it after a second purge.
    director.step(2);
}

} // namespace
