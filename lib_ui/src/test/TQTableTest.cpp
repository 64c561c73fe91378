// The table, its cells and the table box: the size lists and the counts, the grid that reflashData lays out and
// reuses, the kind the runtime class reports, and the box's pages of tables.
#include "EngineLog.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "ScrollBoxArt.h"
#include "TQDetectLogObject.h"
#include "TQTable.h"
#include "TQTableBox.h"
#include "TQTableCell.h"
#include "TextureCache.h"
#include "WindowSkins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// Fixture for the table tests. The members are destroyed in reverse order, so the director goes
// before the skins whose resource files it may still use. The scene and table pointers own
// nothing; the table stays alive as a child of the scene.
struct TQTableTest : ::testing::Test {
    void SetUp() override
    {
        writeScrollBoxArt(skins.roots());
        scene = director.runScene();
        table = TQTable::table();
        ASSERT_NE(nullptr, table);
        scene->addChild(table);
    }

    // Rows 2, columns 3, heights (40, 50), widths (60, 70, 80), laid out.
    void twoByThree()
    {
        // The counts come first because a size setter ignores an index beyond the current count;
        // with the counts still unset the five sizes would be lost. The refresh comes last, as it
        // turns these numbers into cells.
        table->setNumberOfRows(2);
        table->setNumberOfColumns(3);
        table->setHeightForRow(40, 0);
        table->setHeightForRow(50, 1);
        table->setWidthForColumn(60, 0);
        table->setWidthForColumn(70, 1);
        table->setWidthForColumn(80, 2);
        table->reflashData();
    }

    unsigned int cellChildren() const
    {
        unsigned int cells = 0;
        // The cast tells cells from other children, so a plain node added to the table does not
        // raise the count.
        for (EngineObject* child : table->getChildren()->data())
            cells += dynamic_cast<TQTableCell*>(child) ? 1 : 0;
        return cells;
    }

    WindowSkins skins;
    HeadlessDirector director;
    Scene* scene = nullptr;
    TQTable* table = nullptr;
};

TEST_F(TQTableTest, TheGridStandsRowZeroAtTheTopWithTagsColumnPlusRowTimesColumns)
{
    twoByThree();
    EXPECT_EQ(Size(210, 90), table->getContentSize());
    EXPECT_EQ(90u, table->getRowsHeight());
    EXPECT_EQ(210u, table->getColumnsWidth());
    struct Case {
        unsigned int row, column;
        Point at;
        Size size;
    };
    // The y axis points up. The grid is 40 + 50 = 90 high, so row 0 has its bottom at 90 - 40 = 50
    // and row 1 at 0. Columns start at the sum of the widths to their left, so column 2 starts at
    // 60 + 70 = 130.
    const Case cases[] = {
        {0, 0, Point(0, 50), Size(60, 40)},  {0, 1, Point(60, 50), Size(70, 40)}, {0, 2, Point(130, 50), Size(80, 40)},
        {1, 0, Point(0, 0), Size(60, 50)},   {1, 1, Point(60, 0), Size(70, 50)},  {1, 2, Point(130, 0), Size(80, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        TQTableCell* cell = table->cellForRowAndColumn(c.row, c.column);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(c.at, cell->getPosition());
        EXPECT_EQ(c.at, table->getPositionForCell(c.row, c.column));
        EXPECT_EQ(c.size, cell->getContentSize());
        // The tag numbers the cells row by row: cell (1, 2) gets 2 + 1 * 3 = 5. It depends on the
        // column count, so changing that count changes which tag belongs to which place.
        EXPECT_EQ(static_cast<int>(c.column + c.row * 3), cell->getTag());
        EXPECT_EQ(c.row, cell->getRowIndex());
        EXPECT_EQ(c.column, cell->getColumnIndex());
        EXPECT_EQ(table, cell->boundForTable());
    }
    // Out of range: no cell, the place (0, 0), sizes 0.
    EXPECT_EQ(nullptr, table->cellForRowAndColumn(2, 0));
    EXPECT_EQ(nullptr, table->cellForRowAndColumn(0, 3));
    // The row is valid here and the column is not; one bad index is enough for the fallback. A
    // caller cannot tell this answer from the true place of cell (1, 0), which is also (0, 0).
    EXPECT_EQ(Point(0, 0), table->getPositionForCell(1, 3));
    EXPECT_EQ(0u, table->getHeightForRow(2));
    EXPECT_EQ(0u, table->getWidthForColumn(5));
}

TEST_F(TQTableTest, ASecondRefreshCreatesNoCellAndKeepsEveryCellWithItsChildren)
{
    twoByThree();
    std::vector<TQTableCell*> cells;
    for (unsigned int i = 0; i < 2; ++i)
        for (unsigned int j = 0; j < 3; ++j) {
            TQTableCell* cell = table->cellForRowAndColumn(i, j);
            // The added node is a marker: a refresh that rebuilt or emptied the cell would lose
            // it, and the child count below would drop to 0.
            cell->addChild(TQNode::node());
            cells.push_back(cell);
        }
    // Column 0 goes from 60 to 90, which moves the cells of column 1 to x = 90 and widens those of
    // column 0. The number of cells does not change, so the refresh has no reason to make new
    // ones.
    table->setWidthForColumn(90, 0);
    table->reflashData();
    EXPECT_EQ(6u, cellChildren());
    for (unsigned int k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE(k);
        // This undoes the row by row order in which the cells were stored: k = 5 gives row 1,
        // column 2.
        EXPECT_EQ(cells[k], table->cellForRowAndColumn(k / 3, k % 3));
        EXPECT_EQ(1u, cells[k]->getChildrenCount());
    }
    // Sizes and places are applied again.
    EXPECT_EQ(Point(90, 50), table->cellForRowAndColumn(0, 1)->getPosition());
    EXPECT_EQ(Size(90, 50), table->cellForRowAndColumn(1, 0)->getContentSize());
}

TEST_F(TQTableTest, ASmallerGridRemovesTheCellsOutsideItAndLeavesOtherChildrenAlone)
{
    twoByThree();
    TQNode* other = TQNode::node();
    table->addChild(other);
    TQTableCell* outside = table->cellForRowAndColumn(1, 2);
    // The extra reference keeps the cell alive after the table drops it, so that its parent can
    // still be read. The release below balances it.
    outside->retain();
    table->setNumberOfColumns(2);
    table->reflashData();
    EXPECT_EQ(nullptr, outside->getParent());
    outside->release();
    EXPECT_EQ(4u, cellChildren());
    EXPECT_EQ(table, other->getParent());
    // The width list still holds three entries: only a setter brings it to the count.
    EXPECT_EQ(210u, table->getColumnsWidth());
    // The content size comes from the size list and not from the cells laid out: the two remaining
    // columns cover 60 + 70 = 130, but the dropped 80 is still counted.
    EXPECT_EQ(Size(210, 90), table->getContentSize());

    table->setNumberOfRows(0);
    table->reflashData();
    EXPECT_EQ(0u, cellChildren());
    EXPECT_EQ(nullptr, table->cellForRowAndColumn(0, 0));
}

TEST_F(TQTableTest, TheSizeListsFollowTheCountsOnlyThroughTheirSetters)
{
    // The heights become 10, 11, 12, 13 and 14, which add up to 60. Lowering the count to 3 leaves
    // that sum alone, while reading row 3 already answers 0, because the getter checks the index
    // against the count and not against the list.
    table->setNumberOfRows(5);
    for (unsigned int row = 0; row < 5; ++row)
        table->setHeightForRow(10 + row, row);
    table->setNumberOfRows(3);
    // Still five entries until a height is set.
    EXPECT_EQ(60u, table->getRowsHeight());
    EXPECT_EQ(0u, table->getHeightForRow(3));
    // Setting a valid height cuts the list to the three rows, so 13 and 14 leave the sum and 20 +
    // 11 + 12 = 43 remains.
    table->setHeightForRow(20, 0);
    EXPECT_EQ(20u + 11 + 12, table->getRowsHeight());
    // Out of range: ignored, the list unchanged.
    table->setHeightForRow(99, 3);
    EXPECT_EQ(43u, table->getRowsHeight());

    table->setNumberOfColumns(3);
    for (unsigned int column = 0; column < 3; ++column)
        table->setWidthForColumn(30, column);
    // Raising the count adds no width entry either. Column 3 reads as 0 wide, yet the refresh
    // still makes its cells: they stand at x = 3 * 30 = 90 with no width, and row 0 has its bottom
    // at 43 - 20 = 23.
    table->setNumberOfColumns(4);
    EXPECT_EQ(0u, table->getWidthForColumn(3));
    table->reflashData();
    EXPECT_EQ(Size(0, 20), table->cellForRowAndColumn(0, 3)->getContentSize());
    EXPECT_EQ(Point(90, 23), table->cellForRowAndColumn(0, 3)->getPosition());
    EXPECT_EQ(Size(90, 43), table->getContentSize());
}

TEST_F(TQTableTest, ATableIsAKindOfNodeButNotOfDragNodeWhileACellIsBoth)
{
    EXPECT_TRUE(table->isKindOfClass(&TQNode::classTQNode));
    // The runtime class record and the C++ type disagree: the table's record does not lead to the
    // drag node, although the C++ class derives from it. Code that chooses by isKindOfClass
    // therefore treats a table differently from code that uses dynamic_cast.
    EXPECT_FALSE(table->isKindOfClass(&TQDragNode::classTQDragNode));
    EXPECT_NE(nullptr, dynamic_cast<TQDragNode*>(table));
    TQTableCell* cell = TQTableCell::cell();
    EXPECT_TRUE(cell->isKindOfClass(&TQDragNode::classTQDragNode));
    EXPECT_EQ(0u, cell->getRowIndex());
    // A cell made on its own has no table; the first test shows that a cell laid out by a refresh
    // does.
    EXPECT_EQ(nullptr, cell->boundForTable());
    TQTableBox* box = TQTableBox::boxWithWidthHeight(100, 50);
    EXPECT_TRUE(box->isKindOfClass(&TQPageScrollBox::classTQPageScrollBox));
}

TEST_F(TQTableTest, ARefreshIsTraced)
{
    // Older entries are cleared so that a match can come only from this refresh. The switch is
    // global state, so it is turned off again right after the call.
    EngineLog::clearRecent();
    TQDetectLogObject::setEnabled(true);
    table->reflashData();
    TQDetectLogObject::setEnabled(false);
    EXPECT_TRUE(EngineLog::contains("> void TQEngine::TQTable::reflashData() ("));
    // The text names the place of the trace in TQTable.cpp, so an edit above that place makes this
    // expectation fail until the number is updated.
    EXPECT_TRUE(EngineLog::contains("TQTable.cpp:171)"));
}

struct TQTableBoxTest : TQTableTest {
    void SetUp() override
    {
        // The base set-up must run first, because it creates the scene that the box is added to.
        TQTableTest::SetUp();
        box = TQTableBox::boxWithWidthHeight(kWidth, 80);
        ASSERT_NE(nullptr, box);
        box->setPosition(Point(50, 50));
        scene->addChild(box);
        for (int i = 0; i < 3; ++i) {
            tables.push_back(TQTable::table());
            box->addTable(tables.back());
        }
    }

    static constexpr unsigned int kWidth = 120;
    TQTableBox* box = nullptr;
    std::vector<TQTable*> tables;
};

TEST_F(TQTableBoxTest, TablesArePagesOneViewWidthApartTaggedWithTheirIndex)
{
    EXPECT_FALSE(box->getScrollVertical());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i, tables[static_cast<unsigned int>(i)]->getTag());
        EXPECT_EQ(Point(120.0f * static_cast<float>(i), 0), tables[static_cast<unsigned int>(i)]->getPosition());
        EXPECT_EQ(tables[static_cast<unsigned int>(i)], box->getTableByIndex(i));
    }
    EXPECT_EQ(Size(360, 80), box->getContentSize());
    EXPECT_EQ(nullptr, box->getTableByIndex(3));
    // A negative index names no page, not even a table added without a tag (-1).
    TQTable* untagged = TQTable::table();
    // Adding the table as an ordinary child skips addTable, so it gets no page tag and keeps -1. A
    // lookup that simply searched for the tag -1 would find it.
    box->addChild(untagged);
    ASSERT_EQ(-1, untagged->getTag());
    EXPECT_EQ(nullptr, box->getTableByIndex(-1));
    box->removeTableByIndex(-1);
    // A child of the box sits in an inner node, so the box is the parent's parent. That the link
    // still holds shows the call before removed nothing.
    EXPECT_EQ(box, untagged->getParent()->getParent());
    box->removeChild(untagged, true);
    box->addTable(nullptr);
    EXPECT_EQ(3u, box->getPageCount());
}

TEST_F(TQTableBoxTest, RemovingATableRetagsAndMovesTheLaterOnesAndLeavesThePageFlagsAlone)
{
    box->setPageIndexSelected(2, false);
    // Table 2 becomes page 1: its tag drops to 1, its x to 120, and the content to 2 * 120 = 240.
    box->removeTableByIndex(1);
    EXPECT_EQ(nullptr, tables[1]->getParent());
    EXPECT_EQ(0, tables[0]->getTag());
    EXPECT_EQ(Point(0, 0), tables[0]->getPosition());
    EXPECT_EQ(1, tables[2]->getTag());
    EXPECT_EQ(Point(120, 0), tables[2]->getPosition());
    EXPECT_EQ(Size(240, 80), box->getContentSize());
    // The flags are those of the three pages added: page 0 seen, 1 not, 2 marked seen above.
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    // The flags belong to page numbers and not to tables. Page 1 now shows the table that was seen
    // as page 2, yet it still counts as not seen.
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));
    EXPECT_FALSE(box->isPageFirstTimeSelected(2));

    // Nothing for a tag without a table, or a table that is not the page under its tag.
    box->removeTableByIndex(5);
    TQTable* stranger = TQTable::table();
    // The stranger carries the tag of the first table. Removal by tag alone would take out that
    // table, so removeTable has to compare the table itself as well.
    stranger->setTag(0);
    box->removeTable(stranger);
    EXPECT_EQ(2u, box->getPageCount());
    box->removeTable(tables[2]);
    EXPECT_EQ(Size(120, 80), box->getContentSize());
    // The last table gone: the content size stays.
    box->removeTable(tables[0]);
    EXPECT_EQ(0u, box->getPageCount());
    EXPECT_EQ(Size(120, 80), box->getContentSize());
}

TEST_F(TQTableBoxTest, RemovingAllTablesDropsTheFlagsAndSetsTheContentBackToTheView)
{
    box->removeAllTables();
    EXPECT_EQ(0u, box->getPageCount());
    EXPECT_EQ(Size(120, 80), box->getContentSize());
    // Numbering starts again at 0, and the first page added to an emptied box counts as seen at
    // once.
    box->addTable(TQTable::table());
    EXPECT_EQ(0, box->getTableByIndex(0)->getTag());
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
}

TEST_F(TQTableBoxTest, TheFrameSpansTheViewWhateverTheContent)
{
    FrameCapture capture;
    box->setFrameWithFile(skins.path("kernal/9Atlas14.png").c_str(), skins.path("kernal/9Atlas14.txt").c_str());
    director.step();
    // Asking the cache for the same path gives the texture the frame uses, which picks the frame's
    // quads out of everything drawn in the step.
    const Texture* frame = TextureCache::sharedTextureCache()->addImage(skins.path("kernal/9Atlas14.png"));
    const std::vector<DrawCommand> quads = capture.recorder().quadsWithTexture(frame);
    ASSERT_EQ(9u, quads.size());
    float right = 0, top = 0;
    for (const DrawCommand& quad : quads)
        for (const Point& corner : quad.points) {
            right = std::max(right, corner.x);
            top = std::max(top, corner.y);
        }
    // The box stands at (50, 50) and its view is 120 by 80, so the far corner is (170, 130). A
    // frame around the content, which is 360 wide, would reach x = 410.
    EXPECT_EQ(Point(170, 130), Point(right, top));
}

} // namespace
