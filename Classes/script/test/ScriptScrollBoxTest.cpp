// The scroll box, the page box, the page hint and the slider as the scripts see them: children that land in the
// content whatever add-child form runs, the offset, content and page sizes handed out by reference, the
// settings, the scroll handler, and a slider class without functions.
#include "ScriptWidgetFixture.h"
#include "ScrollEvent.h"
#include "TQPageScrollBox.h"
#include "TQScrollBox.h"
#include "TQSlider.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
// Drives the scroll box, page box, page hint and slider through Lua snippets and checks the
// outcome from both sides. A test creates its widgets in a script, fetches the C++ object behind a
// global with lua.object, and then compares script expressions with C++ getters. Widgets go under
// the global ui before they are used. Wrong calls are compared with complete error texts built by
// argumentError and selfError, so the argument position and both type names count.
class ScriptScrollBoxTest : public ScriptWidgetFixture {
protected:
    // Turns seconds into whole director steps at 60 to the second. Adding a half before the cut
    // rounds to the nearest step, so 0.4 seconds gives 24.5 and then 24 steps.
    void wait(float seconds) { director.step(static_cast<int>(seconds * 60 + 0.5f)); }
};
} // namespace

TEST_F(ScriptScrollBoxTest, EveryAddChildFormLandsInTheBoxsContent)
{
    // The page box goes through the same script and is fetched as a TQScrollBox, so both classes
    // must keep the same add and remove behaviour.
    for (const std::string type : {"TQScrollBox", "TQPageScrollBox"}) {
        SCOPED_TRACE(type);
        lua.run("box = " + type + ":boxWithWidthHeight(200, 100) ui:addChild(box)"
                " kids = {TQNode:node(), TQNode:node(), TQNode:node()}"
                " box:addChild(kids[1]) box:addChild(kids[2], 3) box:addChild(kids[3], 4, 9)");
        auto* box = lua.object<TQScrollBox>("box");
        ASSERT_NE(box, nullptr);
        // Lua arrays start at 1, hence the bounds.
        for (int i = 1; i <= 3; ++i) {
            auto* kid = lua.object<TQNode>("kids[" + std::to_string(i) + "]");
            ASSERT_NE(kid, nullptr);
            ASSERT_NE(kid->getParent(), nullptr);
            // A child's parent is a node between it and the box, so the box is the grandparent.
            // Code that walks up from a child must expect this extra level.
            EXPECT_NE(kid->getParent(), box) << i;
            EXPECT_EQ(kid->getParent()->getParent(), box) << i;
        }
        // The second argument of addChild is the z order and the third is the tag: kids[2] gets z
        // order 3, and kids[3] gets z order 4 and tag 9.
        EXPECT_EQ(lua.object<TQNode>("kids[2]")->getZOrder(), 3);
        EXPECT_EQ(lua.text("rawequal(box:getChildByTag(9), kids[3])"), "true");
        // The count covers the added children alone; the content node that holds them is not in
        // it.
        EXPECT_EQ(lua.number("box:getChildren():count()"), 3);
        if (type == "TQPageScrollBox") {
            EXPECT_EQ(lua.number("box:getPageCount()"), 3);
        }
        // The three ways to remove take the count from 3 to 2, 1 and 0. After the removal by tag
        // only kids[2] is left for the last call.
        lua.run("box:removeChild(kids[1], true)");
        EXPECT_EQ(lua.number("box:getChildren():count()"), 2);
        lua.run("box:removeChildByTag(9, true)");
        EXPECT_EQ(lua.number("box:getChildren():count()"), 1);
        lua.run("box:removeAllChildrenWithCleanup(true)");
        EXPECT_EQ(lua.number("box:getChildren():count()"), 0);
        // Positions count the object before the colon as 1, so the first written argument is 2.
        // For a bad z order the message expects nothing at position 3, which is what the form with
        // a child alone would say.
        expectErrors({
            {"box:addChild(Point(1, 2))", argumentError("addChild", 2, "Point", "TQNode")},
            {"box:addChild(TQNode:node(), 'z')", argumentError("addChild", 3, "string", "[no object]")},
            {"box:removeChild(TQNode:node())", argumentError("removeChild", 3, "[no object]", "boolean")},
        });
        // Takes this round's box out of ui, so the next type starts without it.
        lua.run("box:removeFromParentAndCleanup(true)");
    }
}

TEST_F(ScriptScrollBoxTest, OffsetContentAndPageSizesAreTheBoxsOwnAndDieWithIt)
{
    // The three values are fetched once, before any setter runs. The later checks read these same
    // variables, so they pass only if the values follow the box and are not copies.
    lua.run("box = TQPageScrollBox:boxWithWidthHeight(200, 100) ui:addChild(box)"
            " offset = box:getOffset() size = box:getContentSize() page = box:getPageSize()");
    auto* box = lua.object<TQPageScrollBox>("box");
    ASSERT_NE(box, nullptr);
    // The three type names are joined without a separator. The const means the scripts get
    // read-only types.
    EXPECT_EQ(lua.text("tolua.type(offset) .. tolua.type(size) .. tolua.type(page)"), "const Pointconst Sizeconst Size");
    // Without a setPageSize call, a page is as large as the box.
    EXPECT_EQ(lua.text("page.width .. 'x' .. page.height"), "200x100");
    lua.run("box:setContentSize(Size(600, 300)) box:setPageSize(Size(50, 40)) box:setOffset(Point(30, 20))");
    EXPECT_EQ(lua.text("size.width .. 'x' .. size.height"), "600x300");
    EXPECT_EQ(lua.text("page.width .. 'x' .. page.height"), "50x40");
    EXPECT_EQ(lua.text("offset.x .. ',' .. offset.y"), "30,20");
    // This change comes from C++ and no script runs between it and the check, yet the script's
    // offset shows it.
    box->relocateOffset(Point(70, 10));
    EXPECT_EQ(lua.text("offset.x .. ',' .. offset.y"), "70,10");
    // Pages are 50 wide by now, so an offset of 70 lies in the second one, from 50 to 100, which
    // has index 1.
    EXPECT_EQ(lua.number("box:getPageIndex()"), 1);
    // The scroll box's getter answers the same reference, also on a page box.
    EXPECT_EQ(lua.text("TQScrollBox.getOffset(box).x"), "70");

    // The script still has the variable box, but that does not keep the object alive: after the
    // removal and the end of the frame the lookup gives null.
    lua.run("box:removeFromParentAndCleanup(true)");
    endFrame();
    EXPECT_EQ(lua.object<TQPageScrollBox>("box"), nullptr);
    // Only the first entry has to spell out std::pair; the element type is deduced from it and the
    // other braces convert. A read through a value of the dead box must raise an error that names
    // the field.
    for (const auto& [read, variable] : {std::pair{"offset.x", "x"}, {"size.width", "width"}, {"page.height", "height"}})
        EXPECT_EQ(lua.error(std::string("return ") + read),
                  std::string("snippet:1: invalid 'self' in accessing variable '") + variable + "'")
            << read;
    EXPECT_EQ(lua.error("box:getPageSize()"), selfError("getPageSize"));
}

TEST_F(ScriptScrollBoxTest, SettingsReachTheBoxAndTheScrollHandlerHearsTheEnd)
{
    // The tag is set because the scroll handler receives it as its first argument; 5 shows up
    // again in the expected text below.
    lua.run("box = TQScrollBox:boxWithWidthHeight(200, 100) box:setTag(5) ui:addChild(box)");
    auto* box = lua.object<TQScrollBox>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(lua.text("box:getWidth() .. 'x' .. box:getHeight()"), "200x100");
    // Each entry pairs a setter call with an expression that has to be true afterwards.
    expectEffects({
        {"box:setScrollHorizontal(false)", "not box:getScrollHorizontal()"},
        {"box:setScrollVertical(false)", "not box:getScrollVertical()"},
        {"box:setVisibleHorizontalSlider(true)", "box:getVisibleHorizontalSlider()"},
        {"box:setVisibleVerticalSlider(true)", "box:getVisibleVerticalSlider()"},
        {"box:setIncreaseRender(true)", "box:getIncreaseRender()"},
        {"box:setScroll(false)", "not box:getScroll()"},
        {"box:setDivisionCount(4)", "box:getDivisionCount() == 4"},
    });
    lua.run("box:setRelocate(true)");
    EXPECT_TRUE(box->getRelocate());

    // The content is 300 high in a box of 100, which leaves 200 to scroll. The wait that follows
    // lets events from this setup pass before the list is emptied.
    lua.run("heard = {} box:luaSetScroll(function(tag, event) heard[#heard + 1] = tag .. ':' .. event end)"
            " box:setContentSize(Size(200, 300))");
    wait(0.4f);
    // Emptying heard here limits the check to events of this one move. The joined text must equal
    // a single entry, so a second event or another event type would fail it.
    lua.run("heard = {} box:setOffset(Point(0, 50))");
    wait(0.4f);
    EXPECT_EQ(lua.text("table.concat(heard, ' ')"), "5:" + std::to_string(End_Scroll));
    // An offset of 50 lies within the 200 of free travel, so it stays where it was put.
    EXPECT_EQ(box->getOffset(), Point(0, 50));

    // The last entry calls with a dot in order to pass nil as the object itself, which gives the
    // self error instead of an argument error.
    expectErrors({
        {"box:setOffset(Size(1, 2))", argumentError("setOffset", 2, "Size", "const Point")},
        {"box:setDivisionCount('x')", argumentError("setDivisionCount", 2, "string", "number")},
        {"box:setContentSize(nil)", argumentError("setContentSize", 2, "nil", "value")},
        {"TQScrollBox:boxWithWidthHeight(10)", argumentError("boxWithWidthHeight", 3, "[no object]", "number")},
        {"TQScrollBox.getWidth(nil)", selfError("getWidth")},
    });
}

TEST_F(ScriptScrollBoxTest, PageFlagsAndTheHintsBoundBox)
{
    lua.run("box = TQPageScrollBox:boxWithWidthHeight(100, 50) ui:addChild(box)"
            " box:addChild(TQNode:node()) box:addChild(TQNode:node())"
            " hint = TQPageHint:hintWithType(EnumPageHintTypeVertical) ui:addChild(hint)");
    // Page 0 already counts as selected in a new box with two pages, while page 1 has not been
    // selected yet.
    EXPECT_EQ(lua.text("box:isPageFirstTimeSelected(0)"), "false");
    EXPECT_EQ(lua.text("box:isPageFirstTimeSelected(1)"), "true");
    // Clearing the flag makes page 0 count as unselected again.
    lua.run("box:canclePageSelectedFlag(0)");
    EXPECT_EQ(lua.text("box:isPageFirstTimeSelected(0)"), "true");
    // Index 7 is beyond the two pages and answers like a page never selected, without an error.
    EXPECT_EQ(lua.text("box:isPageFirstTimeSelected(7)"), "true");

    EXPECT_EQ(lua.text("hint:getBoundPageScrollBox()"), "nil");
    lua.run("hint:setBoundPageScrollBox(box)");
    // The hint hands back the very same script object, so scripts may compare boxes by identity.
    EXPECT_EQ(lua.text("rawequal(hint:getBoundPageScrollBox(), box)"), "true");
    EXPECT_EQ(lua.text("tolua.type(hint:getBoundPageScrollBox())"), "TQPageScrollBox");
    // A plain scroll box is refused, because the hint needs the page box class and not its base.
    expectErrors({
        {"hint:setBoundPageScrollBox(TQScrollBox:boxWithWidthHeight(1, 1))",
            argumentError("setBoundPageScrollBox", 2, "TQScrollBox", "TQPageScrollBox")},
        {"TQPageHint:hintWithType('x')", argumentError("hintWithType", 2, "string", "number")},
        {"box:canclePageSelectedFlag()", argumentError("canclePageSelectedFlag", 2, "[no object]", "number")},
        {"TQPageHint.getBoundPageScrollBox(nil)", selfError("getBoundPageScrollBox")},
    });
}

TEST_F(ScriptScrollBoxTest, ASliderHasNoFunctionsAndPassesNoNodeTest)
{
    // The test owns the reference that new creates and gives it up with release at the end, after
    // the last script use.
    auto* slider = new TQSlider();
    give("slider", slider, "TQSlider");
    EXPECT_EQ(lua.text("tolua.type(slider)"), "TQSlider");
    // Reading a function the class lacks gives nil and raises nothing; only calling it would fail.
    EXPECT_EQ(lua.text("slider.getTag"), "nil");
    EXPECT_EQ(lua.error("ui:addChild(slider)"), argumentError("addChild", 2, "TQSlider", "TQNode"));
    slider->release();
}
