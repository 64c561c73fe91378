// The radio group.
#include "TQRadioGroup.h"

#include "TQRadioButton.h"
#include "TQRadioGroupDelegate.h"

#include <algorithm>

namespace TQEngine {

// Keeps a selection among radio buttons by acting as the delegate of its members. A member
// selected with events calls back into onRadioButtonSelected, which clears the others silently and
// reports the old and the new index; a member cleared with events is sent straight back to
// selected. The member list holds plain pointers that stay valid because the members are also
// children, and childRemoved keeps the two in step. The grid calls turn a row and a column into a
// list index and a position.
TQ_RUNTIME_CLASS_RECORD(TQRadioGroup, TQNode);

namespace {
constexpr int kMemberZOrder = 100;
} // namespace

TQRadioGroup* TQRadioGroup::group() { return autoreleasedAfterInit(new TQRadioGroup()); }

TQRadioGroup::~TQRadioGroup()
{
    // A member that has been given another delegate keeps it.
    for (TQRadioButton* button : m_buttons)
        if (button->getDelegate() == this)
            button->setDelegate(nullptr);
}

TQRadioButton* TQRadioGroup::member(long long index) const
{
    // The sign is tested before the cast, as -1 would become a huge unsigned index.
    return index >= 0 && static_cast<unsigned long long>(index) < m_buttons.size()
               ? m_buttons[static_cast<std::size_t>(index)]
               : nullptr;
}

// Members

void TQRadioGroup::addRadioButton(TQRadioButton* button)
{
    if (!button)
        return;
    button->setDelegate(this);
    addChild(button, kMemberZOrder);
    // A button the engine refused as a child is not the group's to keep.
    if (button->getParent() != this)
        return;
    // Listed before it is selected, because onSelect calls back into onRadioButtonSelected, which
    // looks the index up in this list. Selected first, the new member would be reported as index
    // 0.
    m_buttons.push_back(button);
    button->onSelect(true);
}

void TQRadioGroup::removeRadioButton(TQRadioButton* button)
{
    if (!button)
        return;
    removeChild(button, true);
    // The removal may have destroyed the button, so from here on the pointer is only compared,
    // never followed.
    auto entry = std::find(m_buttons.begin(), m_buttons.end(), button);
    if (entry != m_buttons.end())
        m_buttons.erase(entry);
}

void TQRadioGroup::childRemoved(SceneNode* child)
{
    // Other kinds of children give null here and match nothing in the list.
    auto* button = dynamic_cast<TQRadioButton*>(child);
    if (button && button->getDelegate() == this)
        button->setDelegate(nullptr);
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), child), m_buttons.end());
}

// Reads the members' own flags, not m_selectedIndex. While a change is being reported, this
// already gives the new index and m_selectedIndex still the old one.
int TQRadioGroup::getSelectIndex() const
{
    if (m_buttons.empty())
        return 0;
    auto selected = std::find_if(m_buttons.begin(), m_buttons.end(), [](const TQRadioButton* b) { return b->isSelected(); });
    return static_cast<int>(selected - m_buttons.begin());
}

void TQRadioGroup::setSelectIndex(int index)
{
    if (TQRadioButton* button = member(index))
        button->onSelect(true);
}

// Grid

Point TQRadioGroup::cellOrigin(int row, int column, int width, int height) const
{
    // In floats: a product of large ints would overflow.
    return Point(static_cast<float>(column) * static_cast<float>(width),
                 static_cast<float>(height) * (static_cast<float>(m_rows) - static_cast<float>(row)));
}

void TQRadioGroup::setRowAndColumnCount(int rows, int columns)
{
    const int width = m_cellWidth != 0 ? m_cellWidth : kDefaultCellWidth;
    const int height = m_cellHeight != 0 ? m_cellHeight : kDefaultCellHeight;
    // Set before the loop because cellOrigin reads m_rows. With 2 rows and cells of 50 by 30, row
    // 0 stands at y 60, row 1 at y 30, and column 1 at x 50.
    m_rows = rows;
    m_columns = columns;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            TQRadioButton* button = TQRadioButton::button();
            // The members made so far stay in the group.
            if (!button)
                return;
            button->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
            // With the anchor at the corner, the position is the cell's lower left corner.
            button->setAnchorPoint(Point(0, 0));
            button->setPosition(cellOrigin(i, j, width, height));
            // Each addition selects the new member with events, so a grid of 2 by 3 reports six
            // selections.
            addRadioButton(button);
        }
    }
}

void TQRadioGroup::setRowWidthAncColumnHeight(int width, int height)
{
    if (m_rows != 0) {
        // The index is row times columns plus column, counted from the first member: with 3
        // columns, row 1, column 2 is member 5. The product is made in 64 bits, and cells without
        // a member are passed over.
        for (int i = 0; i < m_rows; ++i)
            for (int j = 0; j < m_columns; ++j)
                if (TQRadioButton* button = member(static_cast<long long>(i) * m_columns + j))
                    button->setPosition(cellOrigin(i, j, width, height));
    }
    // Kept as given; a 0 makes the next grid use the default for that side.
    m_cellWidth = width;
    m_cellHeight = height;
}

// One member

void TQRadioGroup::setDescribe(int index, const char* text, const char* fontName, float fontSize, const Color4B& color)
{
    if (TQRadioButton* button = member(index))
        button->setDescribe(text, fontName, fontSize, color);
}

void TQRadioGroup::setRadioBtnPostions(int index, int x, int y)
{
    if (TQRadioButton* button = member(index))
        button->setPosition(Point(static_cast<float>(x), static_cast<float>(y)));
}

TQString TQRadioGroup::getDescirbe(int index) const
{
    const TQRadioButton* button = member(index);
    return button ? button->getDescribe() : TQString(" ");
}

void TQRadioGroup::setItemVisible(int index, bool visible)
{
    if (TQRadioButton* button = member(index))
        button->setIsVisible(visible);
}

// Selection

void TQRadioGroup::onRadioButtonSelected(TQRadioButton* button)
{
    // Cleared with setSelect, as onSelect(false) would call back into onRadioButtonUnSelected and
    // select the member again.
    for (TQRadioButton* other : m_buttons)
        if (other != button)
            other->setSelect(false);
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), button);
    const int index = found != m_buttons.end() ? static_cast<int>(found - m_buttons.begin()) : 0;
    // Both indexes are fixed before the first report, so the delegate and the handler hear the
    // same pair.
    const int previous = m_selectedIndex;
    // The delegate and the handler may remove the group.
    retain();
    if (m_delegate) {
        m_delegate->onRadioGroupUnSelected(this, previous);
        m_delegate->onRadioGroupSelected(this, index);
    }
    m_event.callWithThreeInts(getTag(), previous, 1);
    m_event.callWithThreeInts(getTag(), index, 0);
    m_selectedIndex = index;
    release();
}

void TQRadioGroup::onRadioButtonUnSelected(TQRadioButton* button)
{
    // This comes back through onRadioButtonSelected with the same member: a tap on the selected
    // member 2 reports 2 as left and 2 as selected.
    if (button)
        button->onSelect(true);
}

} // namespace TQEngine
