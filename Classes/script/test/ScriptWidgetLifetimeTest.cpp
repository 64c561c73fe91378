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
// Runs one shared lifetime check over a table of widget classes. Each row holds the class name, a
// script expression that makes a widget, one ordinary method with its arguments, and the handler
// setters to try on that class. These are pieces of script source, so a string argument carries
// its own inner quotes, as 'Bag' does. The single test walks the rows in table order and hands
// each to the fixture's expectLifetime, so a new widget class needs only a new row.
const WidgetLifetimeCase kWidgets[] = {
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

// Adds nothing to the fixture; it gives the test its own suite name.
class ScriptWidgetLifetimeTest : public ScriptWidgetFixture {};
} // namespace

TEST_F(ScriptWidgetLifetimeTest, NilAndDeadWidgetsRaiseTheObjectErrorAndHandlersGoWithTheirWidget)
{
    // The rows share one fixture object, so whatever a row leaves behind is still there for the
    // next. A fatal check inside expectLifetime ends only that call, and the loop goes on.
    for (const WidgetLifetimeCase& widget : kWidgets)
        expectLifetime(widget);
}
