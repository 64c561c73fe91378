// Every widget class of the leaves and containers as the scripts hold it: a nil object and a dead one raise the
// object error naming the function, a handler set again releases the one it replaces, and a widget that goes
// takes its handlers with it.
#include "ScriptWidgetFixture.h"
#include "TQNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
struct Widget {
    const char* type;
    const char* make;
    // One of the class's own functions and its arguments, callable on a live widget.
    const char* function;
    const char* arguments;
    std::vector<const char*> handlerSetters;
};

const Widget kWidgets[] = {
    {"TQButton", "TQButton:button()", "setTouchForce", "false",
        {"luaSetSelectorOnClicked", "luaSetSelectorOnTouchBegin", "luaSetSelectorOnTouchCancel"}},
    {"TQDragNode", "TQDragNode:node()", "setFrameVisibled", "true",
        {"luaSetSelectorOnDragBegin", "luaSetSelectorOnDragEnd"}},
    {"TQEdit", "TQEdit:edit()", "setMaxCharCount", "5",
        {"luaSetSelectorOnBeginInput", "luaSetSelectorOnEndInput", "luaSetSelectorOnInsertText"}},
    {"TQImage", "TQImage:image()", "setFlipX", "true", {}},
    {"TQLabel", "TQLabel:labelWithStringFont('Go', 'ArialRoundedMTBold', 12)", "setText", "'Bag'", {}},
    {"TQRadioButton", "TQRadioButton:button()", "setSelect", "true", {"luaSetSelectorOnClicked"}},
    {"TQRadioGroup", "TQRadioGroup:group()", "setSelectIndex", "0", {"luaSetSelectorOnEvent"}},
    {"TQScrollBox", "TQScrollBox:boxWithWidthHeight(100, 50)", "setRelocate", "true", {"luaSetScroll"}},
    {"TQPageScrollBox", "TQPageScrollBox:boxWithWidthHeight(100, 50)", "canclePageSelectedFlag", "0",
        {"luaSetSelectorOnScrollToPrevious", "luaSetSelectorOnScrollToNext", "luaSetSelectorOnScrollToEnd"}},
    {"TQPageHint", "TQPageHint:hintWithType(EnumPgaeHintTypeHorizontal)", "getBoundPageScrollBox", "", {}},
    {"TQListBox", "TQListBox:boxWithWidthHeight(100, 50)", "removeAllItems", "",
        {"luaSetSelectorOnItemSelected", "luaSetSelectorOnItemUnSelected", "luaSetSelectorOnScrollToEnd"}},
    {"TQMultiPage", "TQMultiPage:pageWithType(EnumMultiPageTypeSmall)", "selectPageWithIndex", "0",
        {"luaSetSelectorOnPageSelected"}},
    {"TQTable", "TQTable:table()", "reflashData", "", {}},
    {"TQTableCell", "TQTableCell:cell()", "setRowIndex", "1", {}},
    {"TQTableBox", "TQTableBox:boxWithWidthHeight(100, 50)", "removeAllTables", "", {}},
    {"TQTextBox", "TQTextBox:boxWithWidthHeight(100, 50)", "setText", "'ab'",
        {"luaSetSelectorOnBeginInput", "luaSetSelectorOnEndInput", "luaSetSelectorOnInsertText"}},
    {"TQText", "TQText:textWithWidth(100)", "insertText", "'ab', 2", {}},
};

class ScriptWidgetLifetimeTest : public ScriptWidgetFixture {};
} // namespace

TEST_F(ScriptWidgetLifetimeTest, NilAndDeadWidgetsRaiseTheObjectErrorAndHandlersGoWithTheirWidget)
{
    for (const Widget& widget : kWidgets) {
        SCOPED_TRACE(widget.type);
        const std::string type = widget.type;
        const std::string function = widget.function;
        const std::string arguments = widget.arguments;
        const std::string ownCall = "w:" + function + "(" + arguments + ")";
        const int before = handlers();
        lua.run("w = " + std::string(widget.make) + " ui:addChild(w)");
        ASSERT_NE(lua.object<TQNode>("w"), nullptr);
        EXPECT_EQ(lua.text("tolua.type(w)"), type);
        lua.run(ownCall);
        EXPECT_EQ(lua.error(type + "." + function + "(nil" + (arguments.empty() ? "" : ", " + arguments) + ")"),
                  selfError(function));

        int held = 0;
        for (const std::string setter : widget.handlerSetters) {
            lua.run("w:" + setter + "(function() end)");
            lua.run("w:" + setter + "(function() end)");
            EXPECT_EQ(handlers(), before + ++held) << setter;
            EXPECT_EQ(lua.error("w:" + setter + "(5)"), argumentError(setter, 2, "number", "LUA_FUNCTION"));
            EXPECT_EQ(lua.error("w:" + setter + "()"), argumentError(setter, 2, "[no object]", "LUA_FUNCTION"));
            // A nil object takes no handle on the way to its error.
            EXPECT_EQ(lua.error(type + "." + setter + "(nil, function() end)"), selfError(setter));
            EXPECT_EQ(handlers(), before + held) << setter;
        }

        lua.run("w:removeFromParentAndCleanup(true)");
        endFrame();
        EXPECT_EQ(lua.object<TQNode>("w"), nullptr);
        EXPECT_EQ(handlers(), before);
        EXPECT_EQ(lua.error(ownCall), selfError(function));
        for (const std::string setter : widget.handlerSetters) {
            EXPECT_EQ(lua.error("w:" + setter + "(function() end)"), selfError(setter));
            EXPECT_EQ(handlers(), before) << setter;
        }
    }
}
