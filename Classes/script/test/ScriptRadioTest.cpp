// TQRadioButton and TQRadioGroup as the scripts see them: the description copies the scripts own, the
// namespace-qualified colours, the selection and its events, and member indexes outside the group.
#include "DrawRecorder.h"
#include "EngineKinds.h"
#include "ScriptWidgetFixture.h"
#include "TQRadioButton.h"
#include "TQRadioGroup.h"
#include "UiMetrics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace TQEngine;

namespace {
// Checks radio buttons and groups by comparing script results, event logs and captured drawing.
// Handlers append each event to a Lua table that the tests join into one string, so the order and
// number of events count. In those strings state 0 means selected and 1 unselected, and a group
// without a selection reports its member count as the index. Tests that read the drawing put a
// button under ui first, and remove it before they read another button's colours.
const std::set<QuadColour> kQualified = {{10, 20, 30, 255}};
const std::set<QuadColour> kWhite = {{255, 255, 255, 255}};

class ScriptRadioTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        lua.run(std::string("font = '") + kDefaultFontName + "'");
    }

    // What the next frame draws, as text.
    std::vector<std::string> drawing()
    {
        director.step();
        std::vector<std::string> lines;
        for (const DrawCommand& command : capture.recorder().commands()) {
            // A line lists the texture, then the points, then red and alpha of each colour; green
            // and blue are left out, so a comparison of drawings does not see them.
            std::string line = command.textureSource;
            for (const Point& p : command.points)
                line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
            for (const Color4B& c : command.colors)
                line += " " + std::to_string(c.r) + "/" + std::to_string(c.a);
            lines.push_back(line);
        }
        return lines;
    }

    FrameCapture capture;
};
} // namespace

TEST_F(ScriptRadioTest, GetDescribeIsACopyTheScriptsOwn)
{
    lua.run("r = TQRadioButton:buttonWithDescribe('One', font, 12) d = r:getDescribe()");
    EXPECT_EQ(lua.text("tolua.type(d)"), "TQString");
    EXPECT_EQ(lua.text("d:getData()"), "One");
    // The button's text changes while d keeps "One"; a fresh call returns "Two", and each call
    // makes a new object, which is why rawequal is false.
    lua.run("r:setDescribe('Two', font, 12)");
    EXPECT_EQ(lua.text("d:getData()"), "One");
    EXPECT_EQ(lua.text("r:getDescribe():getData()"), "Two");
    EXPECT_EQ(lua.text("rawequal(r:getDescribe(), r:getDescribe())"), "false");
    // The copy outlives its button, and the collector takes it when the scripts drop it.
    lua.run("ui:addChild(r) r:removeFromParentAndCleanup(true)");
    endFrame();
    EXPECT_EQ(lua.error("r:getDescribe()"), selfError("getDescribe"));
    EXPECT_EQ(lua.text("d:getData()"), "One");
    // The weak table watches d without keeping it alive. Two full collections are run because Lua
    // calls an object's finalizer in one cycle and frees the object in a later one.
    lua.run("weak = setmetatable({}, {__mode = 'v'}) weak[1] = d d = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(lua.text("weak[1]"), "nil");
    EXPECT_EQ(lua.error("TQRadioButton.getDescribe(nil)"), selfError("getDescribe"));
}

TEST_F(ScriptRadioTest, DescriptionColoursAreTheQualifiedOnes)
{
    EngineKinds::Color4B qualified(10, 20, 30, 255);
    // The name given here decides the script type: as plain Color4B the value would be refused
    // like the script-made colours below.
    give("qualified", &qualified, "EngineKinds::Color4B");
    lua.run("r = TQRadioButton:buttonWithDescribe('One', font, 12, qualified) ui:addChild(r)");
    EXPECT_EQ(drawnColours(capture), kQualified);
    // Leaving out the colour resets the text to white; the earlier qualified colour is not kept.
    lua.run("r:setDescribe('One', font, 12)");
    EXPECT_EQ(drawnColours(capture), kWhite);
    lua.run("r:setDescribe('One', font, 12, qualified)");
    EXPECT_EQ(drawnColours(capture), kQualified);
    // r goes first, or its qualified colour would still be among those drawn.
    lua.run("r:removeFromParentAndCleanup(true) w = TQRadioButton:buttonWithDescribe('One', font, 12) ui:addChild(w)");
    EXPECT_EQ(drawnColours(capture), kWhite);

    // A colour the scripts make fails the qualified test, then the shorter variant's surplus test.
    lua.run("g = TQRadioGroup:group() g:setRowAndColumnCount(1, 2)");
    // The colour sits at 5 after receiver, text, font and size; the group's variant takes a member
    // index first, which moves it to 6.
    expectErrors({
        {"TQRadioButton:buttonWithDescribe('One', font, 12, Color4B(1, 2, 3, 4))",
            argumentError("buttonWithDescribe", 5, "Color4B", "[no object]")},
        {"w:setDescribe('One', font, 12, Color4B(1, 2, 3, 4))", argumentError("setDescribe", 5, "Color4B", "[no object]")},
        {"g:setDescribe(0, 'One', font, 12, Color4B(1, 2, 3, 4))", argumentError("setDescribe", 6, "Color4B", "[no object]")},
        {"w:setDescribe('One', font)", argumentError("setDescribe", 4, "[no object]", "number")},
        {"TQRadioButton:buttonWithDescribe({}, font, 12)", argumentError("buttonWithDescribe", 2, "table", "string")},
    });
    lua.run("g:setDescribe(1, 'Two', font, 12, qualified)");
    EXPECT_EQ(lua.text("g:getDescirbe(1):getData()"), "Two");
}

TEST_F(ScriptRadioTest, SetContentSizeExChangesNothing)
{
    lua.run("r = TQRadioButton:buttonWithDescribe('One', font, 12) r:setPosition(40, 50) ui:addChild(r)");
    auto* button = lua.object<TQRadioButton>("r");
    ASSERT_NE(button, nullptr);
    const Size size = button->getContentSize();
    const std::vector<std::string> before = drawing();
    // Two empty drawings would compare equal and prove nothing.
    ASSERT_FALSE(before.empty());
    lua.run("r:setContentSizeEx()");
    EXPECT_EQ(button->getContentSize(), size);
    EXPECT_EQ(drawing(), before);
    EXPECT_EQ(lua.error("r:setContentSizeEx(1)"), argumentError("setContentSizeEx", 2, "number", "[no object]"));
    EXPECT_EQ(lua.error("TQRadioButton.setContentSizeEx(nil)"), selfError("setContentSizeEx"));
}

TEST_F(ScriptRadioTest, SelectionFlagsAndEvents)
{
    lua.run("r = TQRadioButton:button() r:setTag(3) ui:addChild(r) heard = {}"
            " r:luaSetSelectorOnClicked(function(tag, state) heard[#heard + 1] = tag .. ':' .. state end)");
    EXPECT_EQ(lua.text("r:isSelect()"), "false");
    // setSelect changes the state silently, while onSelect also calls the handler: onSelect(false)
    // records tag 3 with state 1.
    lua.run("r:setSelect(true)");
    EXPECT_EQ(lua.text("r:isSelect()"), "true");
    EXPECT_EQ(lua.text("#heard"), "0");
    lua.run("r:onSelect(false)");
    EXPECT_EQ(lua.text("r:isSelect()"), "false");
    EXPECT_EQ(lua.text("table.concat(heard, ' ')"), "3:1");
    EXPECT_EQ(lua.error("r:onSelect(2)"), argumentError("onSelect", 2, "number", "boolean"));

    // The last member made ends selected; the events tell the previous selection, then the new one.
    lua.run("g = TQRadioGroup:group() g:setTag(8) ui:addChild(g) g:setRowAndColumnCount(1, 3) events = {}"
            " g:luaSetSelectorOnEvent(function(tag, index, state) events[#events + 1] = tag .. ':' .. index .. ':' .. state end)");
    // The handler was set after the three members were made, so the log starts empty although
    // making them left the last one, index 2, selected.
    auto* group = lua.object<TQRadioGroup>("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(lua.number("g:getSelectIndex()"), 2);
    lua.run("g:setSelectIndex(0)");
    EXPECT_EQ(lua.text("table.concat(events, ' ')"), "8:2:1 8:0:0");
    // The downcast is unchecked and relies on the group's children being radio buttons; the final
    // cast to TQNode matches the type name given to the scripts.
    give("second", static_cast<TQNode*>(static_cast<TQRadioButton*>(group->getChildren()->objectAtIndex(1))), "TQNode");
    lua.run("events = {} g:onRadioButtonSelected(second)");
    EXPECT_EQ(lua.text("table.concat(events, ' ')"), "8:0:1 8:1:0");
    // A member tells the group after it selected itself; told directly, the group only clears the others.
    EXPECT_EQ(lua.number("g:getSelectIndex()"), 3);
    // Clearing a member selects it again; nil and a node that is no radio button change nothing.
    lua.run("events = {} g:onRadioButtonUnSelected(second)");
    EXPECT_EQ(lua.text("table.concat(events, ' ')"), "8:1:1 8:1:0");
    EXPECT_EQ(lua.number("g:getSelectIndex()"), 1);
    lua.run("events = {} g:onRadioButtonUnSelected(nil) g:onRadioButtonUnSelected(TQNode:node())");
    EXPECT_EQ(lua.text("table.concat(events, ' ')"), "");
    EXPECT_EQ(lua.number("g:getSelectIndex()"), 1);
    EXPECT_EQ(lua.error("g:onRadioButtonSelected(Point(1, 2))"),
              argumentError("onRadioButtonSelected", 2, "Point", "TQNode"));
}

TEST_F(ScriptRadioTest, MemberIndexesOutsideTheGroupChangeNothing)
{
    lua.run("g = TQRadioGroup:group() ui:addChild(g) g:setRowAndColumnCount(1, 2) g:setDescribe(0, 'A', font, 12)"
            " g:setDescribe(1, 'B', font, 12) g:setRadioBtnPostions(0, 7, 8) g:setItemVisible(1, false)"
            " g:setRowWidthAncColumnHeight(60, 40)");
    auto* group = lua.object<TQRadioGroup>("g");
    ASSERT_NE(group, nullptr);
    auto member = [&](unsigned int index) { return static_cast<TQRadioButton*>(group->getChildren()->objectAtIndex(index)); };
    EXPECT_EQ(lua.text("g:getDescirbe(0):getData() .. g:getDescirbe(1):getData()"), "AB");
    EXPECT_FALSE(member(1)->getIsVisible());
    // Taken after the last layout call, so it is the settled position that the loop must leave
    // alone.
    const Point first = member(0)->getPosition();
    // -1 lies below the range, 2 is the member count, and 4294967296 is 2^32, which cut to 32 bits
    // would become 0 and hit member 0.
    for (const char* index : {"-1", "2", "4294967296"}) {
        SCOPED_TRACE(index);
        const std::string i = index;
        // The values differ from the current state (text 'X', position 1, 1, visible), so a write
        // that reached a member by mistake would show.
        lua.run("g:setDescribe(" + i + ", 'X', font, 12) g:setRadioBtnPostions(" + i + ", 1, 1) g:setItemVisible(" + i +
                ", true) g:setSelectIndex(" + i + ")");
        // The getter answers with a single space, not nil, so the chained getData() works for such
        // an index too.
        EXPECT_EQ(lua.text("g:getDescirbe(" + i + "):getData()"), " ");
        EXPECT_EQ(lua.text("g:getDescirbe(0):getData() .. g:getDescirbe(1):getData()"), "AB");
        EXPECT_EQ(member(0)->getPosition(), first);
        EXPECT_FALSE(member(1)->getIsVisible());
        EXPECT_EQ(lua.number("g:getSelectIndex()"), 1);
    }
    EXPECT_EQ(group->getChildrenCount(), 2u);
    expectErrors({
        {"g:getDescirbe()", argumentError("getDescirbe", 2, "[no object]", "number")},
        {"g:setRadioBtnPostions(0, 1)", argumentError("setRadioBtnPostions", 4, "[no object]", "number")},
        {"g:setRowAndColumnCount('a', 1)", argumentError("setRowAndColumnCount", 2, "string", "number")},
        {"TQRadioGroup.getSelectIndex(nil)", selfError("getSelectIndex")},
    });
}
