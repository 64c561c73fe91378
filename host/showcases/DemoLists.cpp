// The list-widget demo.
#include "DemoLists.h"

#include "Global.h"
#include "TQListBox.h"
#include "TQMultiPage.h"
#include "TQNinePatchFrame.h"
#include "TQRadioButton.h"
#include "TQRadioGroup.h"
#include "TQString.h"
#include "TQTable.h"
#include "TQTableBox.h"
#include "TQTableCell.h"
#include "UiMetrics.h"

using namespace TQEngine;

namespace {
// The column: its width and its distance from the window's right edge, in design points.
constexpr float kColumnWidth = 130;
// Added to the column's width when the left edge is worked out, so widening either one moves all
// three widgets further left.
constexpr float kMargin = 10;
constexpr int kFrameSkin = 0;
const Color4B kRow(40, 70, 120, 255);
const Color4B kSelectedRow(90, 150, 220, 255);
const Color4B kText(240, 235, 220, 255);

// The demo's panel frame around a list or a table box.
template <class Box>
void framed(Box* box)
{
    TQString* png = nullptr;
    TQString* txt = nullptr;
    // Without the skin's two files the box keeps the frame it has, and the caller carries on
    // building it.
    if (TQNinePatchFrame::skinFiles(kFrameSkin, &png, &txt))
        box->setFrameWithFile(png->getData(), txt->getData());
}

// Runs from green towards red as i goes from 0 to of, which must not be zero. With of at 16, i = 0
// gives red 60 and green 170, and i = 8 gives 135 and 130.
Color4B shade(int i, int of)
{
    return Color4B(static_cast<uint8_t>(60 + 150 * i / of), static_cast<uint8_t>(170 - 80 * i / of), 110, 255);
}
} // namespace

DemoLists* DemoLists::create() { return autoreleasedAfterInit(new DemoLists()); }

bool DemoLists::init()
{
    if (!TQNode::init())
        return false;
    // Must be set before anything is laid out, since scaled() multiplies by it and its initial 1
    // would leave design sizes as they are. The horizontal factor serves both axes, so blocks keep
    // their proportions.
    m_scale = uiScale().x;
    // At scale 2 in a window 1000 points wide, this is 1000 - 280 = 720.
    const float left = getContentSize().width - scaled(kColumnWidth + kMargin);
    // The three widgets start at 10, 100 and 170 design points and are 80, 60 and 110 high, which
    // leaves ten between neighbours. Changing one height means moving the others.
    addList(left);
    addTables(left);
    addTabs(left);
    return true;
}

TQNode* DemoLists::block(float width, float height, const Color4B& color) const
{
    TQNode* node = TQNode::node();
    node->setContentSize(Size(scaled(width), scaled(height)));
    node->setBackgroundColor(color);
    return node;
}

// A list row: a clear item holding a coloured bar inset from its edges, so the frame shows around the rows.
TQNode* DemoLists::row(float width) const
{
    TQNode* item = TQNode::node();
    item->setContentSize(Size(scaled(width), scaled(24)));
    TQNode* bar = block(width - 12, 18, kRow);
    bar->setPosition(Point(scaled(6), scaled(3)));
    // The bar has to be the item's first child, because tintRow looks for it at index 0.
    item->addChild(bar);
    return item;
}

void DemoLists::tintRow(TQNode* item, const Color4B& color)
{
    if (auto* bar = dynamic_cast<TQNode*>(item->getChildren()->objectAtIndex(0)))
        bar->setBackgroundColor(color);
}

// Five rows, the narrower ones against the right edge, scrolled down a little, the second selected.
void DemoLists::addList(float left)
{
    // The box takes whole points, so the cast drops any fraction: at scale 1.25 the width of 162.5
    // becomes 162.
    TQListBox* list = TQListBox::boxWithWidthHeight(static_cast<unsigned int>(scaled(kColumnWidth)),
                                                    static_cast<unsigned int>(scaled(80)));
    if (!list)
        return;
    list->setPosition(Point(left, scaled(10)));
    framed(list);
    // The remainder picks both width and side: rows 0, 2 and 4 fill the column and pass 0, rows 1
    // and 3 are 100 wide and pass 1.
    for (int i = 0; i < 5; ++i)
        list->addItem(row(i % 2 ? 100 : kColumnWidth), static_cast<unsigned char>(i % 2));
    // Set before the selection below, so that a callback raised by it can reach this object and
    // tint the row.
    list->setDelegate(this);
    list->setSelectItem(1);
    list->setOffset(Point(0, scaled(16)), false);
    addChild(list);
}

void DemoLists::onListBoxItemSelected(TQListBox*, TQNode* item, unsigned int) { tintRow(item, kSelectedRow); }

// Goes back to the colour row() first gave the bar, so a row that was once selected looks like the
// rest.
void DemoLists::onListBoxItemUnSelected(TQListBox*, TQNode* item, unsigned int) { tintRow(item, kRow); }

// Two tables of two rows of four cells, each cell holding a coloured block; the box shows the first.
void DemoLists::addTables(float left)
{
    TQTableBox* box = TQTableBox::boxWithWidthHeight(static_cast<unsigned int>(scaled(kColumnWidth)),
                                                     static_cast<unsigned int>(scaled(60)));
    if (!box)
        return;
    box->setPosition(Point(left, scaled(100)));
    framed(box);
    for (int page = 0; page < 2; ++page) {
        TQTable* table = TQTable::table();
        // Giving up here leaves out the whole box, which joins this node only once both tables are
        // filled.
        if (!table)
            return;
        // Keep the order: the counts, then the row and column sizes, then reflashData, and only
        // after that the cell lookups.
        table->setNumberOfRows(2);
        table->setNumberOfColumns(4);
        for (unsigned int row = 0; row < 2; ++row)
            table->setHeightForRow(static_cast<unsigned int>(scaled(28)), row);
        for (unsigned int column = 0; column < 4; ++column)
            table->setWidthForColumn(static_cast<unsigned int>(scaled(32)), column);
        table->reflashData();
        for (unsigned int k = 0; k < 8; ++k) {
            // The first table takes shades 0 to 7 and the second 8 to 15, so the colours run on
            // from one to the other.
            TQNode* content = block(26, 22, shade(static_cast<int>(k) + 8 * page, 16));
            // A block of 26 by 22 in a cell of 32 by 28 leaves three design points on each side.
            content->setPosition(Point(scaled(3), scaled(3)));
            // Fills row by row: k = 6 lands in row 1, column 2.
            table->cellForRowAndColumn(k / 4, k % 4)->addChild(content);
        }
        box->addTable(table);
    }
    addChild(box);
}

// Two tabs, a badge on the second; the first page holds a radio group of four settings.
void DemoLists::addTabs(float left)
{
    TQMultiPage* tabs = TQMultiPage::pageWithType(EnumMultiPageTypeLarge);
    TQRadioGroup* group = TQRadioGroup::group();
    // Missing tabs don't fail init; the list and the tables stay.
    if (!tabs || !group)
        return;
    tabs->setContentSize(Size(scaled(kColumnWidth), scaled(110)));
    tabs->setPosition(Point(left, scaled(170)));
    const char* const titles[] = {"Bag", "Map"};
    for (int i = 0; i < 2; ++i) {
        TQNode* page = block(kColumnWidth, 90, Color4B(30, 40, 70, 230));
        tabs->addPage(page);
        tabs->setTitleAtPage(titles[i], Global::getDefaultFontName(), static_cast<float>(Global::fontSizeMake(9)), i);
    }
    tabs->setMenuBtnState(1, true);

    // Two columns of 62 starting at 4 end at 128, just inside the page's 130; two rows of 26
    // starting at 6 end at 58 of its 90.
    group->setRowWidthAncColumnHeight(static_cast<int>(scaled(62)), static_cast<int>(scaled(26)));
    group->setRowAndColumnCount(2, 2);
    group->setPosition(Point(scaled(4), scaled(6)));
    const char* const settings[] = {"Music", "Sound", "Fast", "Chat"};
    for (int i = 0; i < 4; ++i)
        group->setDescribe(i, settings[i], Global::getDefaultFontName(), static_cast<float>(Global::fontSizeMake(9)),
                           kText);
    // The cast is unchecked, so it relies on the group having no children other than radio
    // buttons.
    for (EngineObject* member : group->getChildren()->data())
        static_cast<TQRadioButton*>(member)->setSelectedImage("kernal/radioBtnSelected.png");
    group->setSelectIndex(1);
    tabs->getPageWithIndex(0)->addChild(group);
    tabs->selectPageWithIndex(0);
    addChild(tabs);
}
