// TQTable, TQTableCell and TQTableBox as the scripts see them: a table is a plain node to the scripts, the size
// setters take their arguments in order, and rows, columns and pages outside the grid answer nil.
#include "ScriptWidgetFixture.h"
#include "TQTable.h"
#include "TQTableBox.h"
#include "TQTableCell.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
// Checks a grid of cells and a box of table pages from the scripts' side. Scripts set the row and
// column counts and sizes, refresh the table, and then fetch cells by row and column; the table
// box keeps whole tables as pages in the order they were added. Indexes start at 0 throughout and
// are unsigned. Lookups outside the range answer nil, sizes answer 0, and removals outside it
// change nothing.
class ScriptTableTest : public ScriptWidgetFixture {};
} // namespace

// The functions are read as fields and not called, so a missing one shows as nil instead of
// stopping the script.
TEST_F(ScriptTableTest, ATableIsAPlainNodeToTheScriptsAndItsCellsAreDragNodes)
{
    lua.run("t = TQTable:table() c = TQTableCell:cell()");
    expectTexts({
        {"t.setDragEnabled", "nil"},
        {"t.luaSetSelectorOnDragBegin", "nil"},
        {"t.setFrameVisibled", "nil"},
        {"t.setTag ~= nil", "true"},
        {"c.setDragEnabled ~= nil", "true"},
    });
    // The table has no setDragEnabled of its own, so the function is borrowed from TQDragNode and
    // called with a dot. The table then stands at position 1, where the type check refuses it.
    EXPECT_EQ(lua.error("TQDragNode.setDragEnabled(t, true)"),
              argumentError("setDragEnabled", 1, "TQTable", "TQDragNode"));
}

TEST_F(ScriptTableTest, TheGridAndItsCellsOutsideItAnswerNil)
{
    // Counts come first, then the sizes, and reflashData runs before any cell is fetched. Column 0
    // and column 1 get no width on purpose.
    lua.run("t = TQTable:table() ui:addChild(t) t:setNumberOfRows(2) t:setNumberOfColumns(3)"
            " t:setHeightForRow(30, 0) t:setHeightForRow(40, 1) t:setWidthForColumn(50, 2) t:reflashData()");
    auto* table = lua.object<TQTable>("t");
    ASSERT_NE(table, nullptr);
    // The size comes first: (height, row) and (width, column).
    EXPECT_EQ(table->getHeightForRow(1), 40u);
    EXPECT_EQ(table->getWidthForColumn(2), 50u);
    // Row 2 is outside the two rows and column 0 was never sized, so both answer 0. The totals are
    // 30 + 40 = 70 and 0 + 0 + 50 = 50. The index 4294967295 is the largest 32-bit unsigned
    // number, the same bits as -1, and must not reach a cell.
    expectTexts({
        {"t:getNumberOfRows() .. 'x' .. t:getNumberOfColumns()", "2x3"},
        {"t:getHeightForRow(0) .. ',' .. t:getHeightForRow(1) .. ',' .. t:getHeightForRow(2)", "30,40,0"},
        {"t:getWidthForColumn(2) .. ',' .. t:getWidthForColumn(0)", "50,0"},
        {"t:getRowsHeight() .. ',' .. t:getColumnsWidth()", "70,50"},
        {"t:cellForRowAndColumn(1, 2):getRowIndex() .. ',' .. t:cellForRowAndColumn(1, 2):getColumnIndex()", "1,2"},
        {"tolua.type(t:cellForRowAndColumn(0, 0))", "TQTableCell"},
        {"rawequal(t:cellForRowAndColumn(1, 0):boundForTable(), t)", "true"},
        {"t:cellForRowAndColumn(2, 0)", "nil"},
        {"t:cellForRowAndColumn(0, 3)", "nil"},
        {"t:cellForRowAndColumn(4294967295, 4294967295)", "nil"},
        {"TQTableCell:cell():boundForTable()", "nil"},
    });
    // A cell outside any table simply keeps the indexes it is given; no grid limits them.
    lua.run("cell = TQTableCell:cell() cell:setRowIndex(4) cell:setColumnIndex(7)");
    EXPECT_EQ(lua.text("cell:getRowIndex() .. ',' .. cell:getColumnIndex()"), "4,7");

    expectErrors({
        {"t:setNumberOfRows('many')", argumentError("setNumberOfRows", 2, "string", "number")},
        {"t:setHeightForRow(30)", argumentError("setHeightForRow", 3, "[no object]", "number")},
        {"t:cellForRowAndColumn(0)", argumentError("cellForRowAndColumn", 3, "[no object]", "number")},
        {"TQTable.reflashData(nil)", selfError("reflashData")},
        {"TQTableCell.getRowIndex(nil)", selfError("getRowIndex")},
    });
}

TEST_F(ScriptTableTest, TheTableBoxFindsItsPagesAndIgnoresOthers)
{
    // Script arrays count from 1 and pages from 0, so tables[1] becomes page 0 and tables[3]
    // becomes page 2.
    lua.run("box = TQTableBox:boxWithWidthHeight(120, 80) ui:addChild(box)"
            " tables = {TQTable:table(), TQTable:table(), TQTable:table()}"
            " for i = 1, 3 do box:addTable(tables[i]) end");
    auto* box = lua.object<TQTableBox>("box");
    ASSERT_NE(box, nullptr);
    expectTexts({
        {"rawequal(box:getTableByIndex(0), tables[1])", "true"},
        {"rawequal(box:getTableByIndex(2), tables[3])", "true"},
        {"box:getTableByIndex(3)", "nil"},
        {"box:getTableByIndex(4294967295)", "nil"},
        {"box:getPageCount()", "3"},
    });
    // The first index past the end and the largest unsigned one must both leave all three pages in
    // place.
    for (const char* index : {"3", "4294967295"}) {
        lua.run(std::string("box:removeTableByIndex(") + index + ")");
        EXPECT_EQ(box->getPageCount(), 3u) << index;
    }
    // Removing page 0 moves the others down, so tables[2] changes from index 1 to 0. Scripts that
    // keep page indexes have to allow for this.
    lua.run("box:removeTableByIndex(0)");
    EXPECT_EQ(lua.text("rawequal(box:getTableByIndex(0), tables[2])"), "true");
    // Removal by object needs no index and leaves tables[2] as the only page.
    lua.run("box:removeTable(tables[3])");
    EXPECT_EQ(box->getPageCount(), 1u);
    lua.run("box:removeAllTables()");
    EXPECT_EQ(box->getPageCount(), 0u);
    expectErrors({
        {"box:addTable(TQNode:node())", argumentError("addTable", 2, "TQNode", "TQTable")},
        {"box:getTableByIndex()", argumentError("getTableByIndex", 2, "[no object]", "number")},
        {"TQTableBox.removeAllTables(nil)", selfError("removeAllTables")},
    });
}
