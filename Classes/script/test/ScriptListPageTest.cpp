// TQListBox and TQMultiPage as the scripts see them: items against the left edge, the list's own item array,
// indexes past the end, the three tab-title forms, and the multi-page's own child lookup.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "ObjectArray.h"
#include "ScriptWidgetFixture.h"
#include "TQButton.h"
#include "TQListBox.h"
#include "TQMultiPage.h"
#include "UiMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// Builds a list box and a multi-page through Lua snippets and compares what scripts read back with
// the native objects behind the same globals. Both tests let a Lua handler append to a heard
// table, so the order and number of events can be compared as one string. State carries over from
// one check to the next: later indexes and counts depend on the removals, selections and titles
// made earlier in the same test.
class ScriptListPageTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        lua.run(std::string("font = '") + kDefaultFontName + "'"
                " function item(width) local n = TQNode:node() n:setContentSize(Size(width, 20)) return n end");
    }
};
} // namespace

TEST_F(ScriptListPageTest, ItemsHangFromTheLeftAndGetItemsIsTheListsOwnArray)
{
    // Inserting 70 at index 1 of {50, 60} gives 50, 70, 60, the order the walk below confirms.
    lua.run("list = TQListBox:boxWithWidthHeight(200, 100) list:setTag(12) ui:addChild(list)"
            " list:addItem(item(50)) list:addItem(item(60)) list:insertItemAtIndex(item(70), 1) items = list:getItems()");
    auto* list = lua.object<TQListBox>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lua.object<EngineArray>("items"), list->getItems());
    EXPECT_EQ(lua.text("rawequal(items, list:getItems())"), "true");
    EXPECT_EQ(lua.text("tolua.type(items)"), "ObjectArray<TQNode>");
    // Walked with the engine core's array functions, each item against the left edge.
    lua.run("walked = {} for i = 0, items:count() - 1 do local n = items:objectAtIndex(i)"
            " walked[#walked + 1] = n:getContentSize().width .. '@' .. n:getPosition().x end");
    EXPECT_EQ(lua.text("table.concat(walked, ' ')"), "50@0 70@0 60@0");
    EXPECT_EQ(lua.number("list:itemCount()"), 3);

    // 3 is the first index past three items, 4294967295 the largest 32-bit unsigned value, and
    // 1e12 exceeds 32 bits; each must leave the count alone.
    for (const char* index : {"3", "4294967295", "1e12"}) {
        lua.run(std::string("list:removeItemAtIndex(") + index + ")");
        EXPECT_EQ(lua.number("list:itemCount()"), 3) << index;
    }
    // items was fetched before this removal, yet it now shows two entries starting with 70,
    // because it is the live array.
    lua.run("list:removeItemAtIndex(0)");
    EXPECT_EQ(lua.number("items:count()"), 2);
    EXPECT_EQ(lua.number("items:objectAtIndex(0):getContentSize().width"), 70);

    // Entries hold the list's tag and the item index, so selecting index 1 gives 12:1; the item's
    // own tag is passed but not recorded.
    lua.run("heard = {} list:luaSetSelectorOnItemSelected(function(tag, itemTag, index) heard[#heard + 1] = tag .. ':' .. index end)"
            " list:setSelectItem(1)");
    EXPECT_EQ(lua.text("table.concat(heard, ' ')"), "12:1");
    EXPECT_EQ(lua.text("rawequal(list:getSelectedItem(), items:objectAtIndex(1))"), "true");
    // Index 0 goes, leaving the selected item alone in the list; emptying the list then also
    // clears the selection.
    lua.run("list:removeItem(items:objectAtIndex(0))");
    EXPECT_EQ(lua.number("list:itemCount()"), 1);
    lua.run("list:removeAllItems()");
    EXPECT_EQ(lua.number("items:count()"), 0);
    EXPECT_EQ(lua.text("list:getSelectedItem()"), "nil");

    // Found again as a plain node, the list is the same object of its own class.
    EXPECT_EQ(lua.text("rawequal(ui:getChildByTag(12), list)"), "true");
    EXPECT_EQ(lua.text("tolua.type(list)"), "TQListBox");
    expectErrors({
        {"list:addItem(5)", argumentError("addItem", 2, "number", "TQNode")},
        {"list:addItem(item(1), 1)", argumentError("addItem", 3, "number", "[no object]")},
        {"list:insertItemAtIndex(item(1))", argumentError("insertItemAtIndex", 3, "[no object]", "number")},
        {"list:removeItemAtTag('x')", argumentError("removeItemAtTag", 2, "string", "number")},
        {"TQListBox.itemCount(nil)", selfError("itemCount")},
    });
}

TEST_F(ScriptListPageTest, TheMultiPageSelectsLooksUpAmongItsPagesAndTitlesItsTabs)
{
    FrameCapture capture;
    // The handler is set after both pages are added, so 4:1 comes from the explicit selection
    // alone.
    lua.run("mp = TQMultiPage:pageWithType(EnumMultiPageTypeLarge) mp:setTag(4) ui:addChild(mp)"
            " pages = {TQNode:node(), TQNode:node()} pages[1]:setTag(5) pages[2]:setTag(6)"
            " mp:addPage(pages[1]) mp:addPage(pages[2]) heard = {}"
            " mp:luaSetSelectorOnPageSelected(function(tag, index) heard[#heard + 1] = tag .. ':' .. index end)");
    auto* multiPage = lua.object<TQMultiPage>("mp");
    ASSERT_NE(multiPage, nullptr);
    lua.run("mp:selectPageWithIndex(1)");
    EXPECT_EQ(lua.text("table.concat(heard, ' ')"), "4:1");
    expectTexts({
        {"mp:selectedPageIndex()", "1"},
        {"rawequal(mp:getCurrentPage(), pages[2])", "true"},
        {"rawequal(mp:getPageWithIndex(0), pages[1])", "true"},
        {"mp:getPageWithIndex(2)", "nil"},
        {"mp:getPageWithIndex(4294967295)", "nil"},
        {"rawequal(mp:getPageWithTag(6), pages[2])", "true"},
        {"rawequal(mp:getChildByTag(5), pages[1])", "true"},
        // The tabs are children too, but the multi-page's lookup finds pages only.
        {"mp:getChildByTag(10086)", "nil"},
        {"mp:isPageFirstTimeSelected(1)", "false"},
    });
    // The qualified call skips TQMultiPage's own lookup, which is how a tab can be found among the
    // children.
    EXPECT_NE(multiPage->SceneNode::getChildByTag(TQMultiPage::kFirstTabTag), nullptr);
    lua.run("mp:canclePageSelectedFlag(1)");
    EXPECT_EQ(lua.text("mp:isPageFirstTimeSelected(1)"), "true");
    lua.run("mp:setContentSize(Size(300, 200))");
    EXPECT_EQ(multiPage->getContentSize(), Size(300, 200));

    auto tab = [&](int index) {
        return dynamic_cast<TQButton*>(multiPage->SceneNode::getChildByTag(TQMultiPage::kFirstTabTag + index));
    };
    ASSERT_NE(tab(1), nullptr);
    // The width of the title picture the next frame draws.
    auto titleWidth = [&]() {
        director.step();
        // The search stops at the first quad of that picture and returns 0 if none is drawn, so a
        // missing title fails the width checks.
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad && command.textureSource == skins.path("kernal/1035.png"))
                return command.points.at(2).x - command.points.at(0).x;
        return 0.0f;
    };
    // Widths are expected in art units times this scale: 40 for the whole picture, 10 once the
    // Rect cuts out a 10-wide part.
    const float k = artScale();
    lua.run("mp:setTitleAtPage('Bag', font, 12, 0)");
    EXPECT_STREQ(tab(0)->getTitle(), "Bag");
    lua.run("mp:setTitleAtPage('kernal/1035.png', 1)");
    EXPECT_FLOAT_EQ(titleWidth(), 40 * k);
    lua.run("mp:setTitleAtPage('kernal/1035.png', Rect(0, 0, 10, 6), 1)");
    EXPECT_FLOAT_EQ(titleWidth(), 10 * k);
    // A page without a tab is ignored.
    lua.run("mp:setTitleAtPage('Far', font, 12, 2)");
    EXPECT_STREQ(tab(1)->getTitle(), "");

    // Both setTitleAtPage errors come from the text form, which wants a font name at 3, even when
    // the call resembles the picture form.
    expectErrors({
        {"mp:setTitleAtPage('Bag')", argumentError("setTitleAtPage", 3, "[no object]", "string")},
        {"mp:setTitleAtPage('kernal/1035.png', Size(1, 1), 0)", argumentError("setTitleAtPage", 3, "Size", "string")},
        {"mp:addPage(Point(0, 0))", argumentError("addPage", 2, "Point", "TQNode")},
        {"TQMultiPage:pageWithType('large')", argumentError("pageWithType", 2, "string", "number")},
        {"TQMultiPage.selectedPageIndex(nil)", selfError("selectedPageIndex")},
    });
}
