// The list box.
#include "TQListBox.h"

#include "TQListBoxDelegate.h"
#include "TouchSet.h"

#include <cmath>

namespace TQEngine {

// Stacks items down a scroll box and turns taps into selections. m_items and m_alignments share
// one index, so every insertion or removal changes both. Positions are not laid out anew: a change
// shifts the items below it by one item's height, then updateContentSize looks at the last item's
// bottom. A touch passes from began, which arms the tap and the end report, through moved, which
// can cancel the one and fire the other, to ended, which selects.
TQ_RUNTIME_CLASS_RECORD(TQListBox, TQScrollBox);

namespace {
// How far the content may move during a touch that still counts as a tap, and how far past the end of the list
// a drag must carry it before the end is reported.
constexpr float kTapSlop = 10;
constexpr float kEndOvershoot = 20;

float itemHeight(const TQNode* item) { return item->getContentSize().height; }
} // namespace

TQListBox* TQListBox::boxWithWidthHeight(unsigned int width, unsigned int height)
{
    auto* box = new TQListBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

TQListBox::TQListBox() : m_items(new ObjectArray<TQNode>()) {}

TQListBox::~TQListBox() { m_items->release(); }

bool TQListBox::initWithWidthHeight(unsigned int width, unsigned int height)
{
    if (!TQScrollBox::initWithWidthHeight(width, height))
        return false;
    setScrollHorizontal(false);
    return true;
}

float TQListBox::alignedX(const TQNode* item, unsigned char alignment) const
{
    // In a view 300 wide, an item 80 wide gets x 220 with a non-zero alignment and x 0 otherwise.
    return alignment != 0 ? viewSize().width - item->getContentSize().width : 0;
}

// Items

void TQListBox::addItem(TQNode* item, unsigned char alignment) { insertItemAtIndex(item, itemCount(), alignment); }

void TQListBox::insertItemAtIndex(TQNode* item, unsigned int index, unsigned char alignment)
{
    // An index equal to the count is allowed and appends.
    if (!item || index > itemCount())
        return;
    m_alignments.insert(m_alignments.begin() + index, alignment);
    item->setAnchorPoint(Point(0, 1));
    // y grows upwards, so the stack starts at the view's height and runs down, below 0 if need be.
    // In a view 400 high, items of 60 and 50 have their tops at 400 and 340, and a third starts at
    // 290.
    float y = viewSize().height;
    if (index > 0) {
        const TQNode* previous = m_items->objectAtIndex(index - 1);
        y = previous->getPosition().y - itemHeight(previous);
    }
    item->setPosition(Point(alignedX(item, alignment), y));
    // Two insertions at index 0 both give tag 0, so a tag neither tells an item's present place
    // nor is sure to be unique.
    item->setTag(static_cast<int>(index));
    TQScrollBox::addChild(item);
    m_items->insertObject(item, index);
    const float height = itemHeight(item);
    // The items that stood at this index or after it now start at index + 1; each makes room by
    // the new item's height.
    for (unsigned int later = index + 1; later < itemCount(); ++later) {
        TQNode* below = m_items->objectAtIndex(later);
        below->setPosition(Point(below->getPosition().x, below->getPosition().y - height));
    }
    updateContentSize();
}

void TQListBox::removeItemAtIndex(unsigned int index)
{
    if (index < itemCount()) {
        TQNode* item = m_items->objectAtIndex(index);
        const float height = itemHeight(item);
        // Runs while both arrays still have their old order, so that later finds an item and its
        // own alignment.
        for (unsigned int later = index + 1; later < itemCount(); ++later) {
            TQNode* below = m_items->objectAtIndex(later);
            below->setPosition(Point(alignedX(below, m_alignments[later]), below->getPosition().y + height));
        }
        if (item == m_selectedItem)
            m_selectedItem = nullptr;
        // m_items still holds the item here; its entry goes afterwards, together with the
        // alignment at the same index.
        TQScrollBox::removeChild(item, true);
        m_items->removeObjectAtIndex(index);
        m_alignments.erase(m_alignments.begin() + index);
    }
    updateContentSize();
}

void TQListBox::removeItem(TQNode* item)
{
    const int index = item ? m_items->indexOfObject(item) : -1;
    if (index >= 0)
        removeItemAtIndex(static_cast<unsigned int>(index));
}

void TQListBox::removeItemAtTag(int tag)
{
    SceneNode* child = getChildByTag(tag);
    // A content child need not be an item; one that is not in m_items is left alone.
    const int index = child ? m_items->indexOfObject(child) : -1;
    if (index >= 0)
        removeItemAtIndex(static_cast<unsigned int>(index));
}

void TQListBox::removeAllItems()
{
    m_items->removeAllObjects();
    m_alignments.clear();
    removeAllChildrenWithCleanup(true);
    m_selectedItem = nullptr;
}

void TQListBox::updateContentSize()
{
    const Size view = viewSize();
    if (m_items->empty()) {
        setContentSize(view);
        return;
    }
    const TQNode* last = m_items->lastObject();
    // A bottom below 0 is the part that does not fit: in a view 400 high, a bottom of -50 gives a
    // content height of 450.
    const float bottom = last->getPosition().y - itemHeight(last);
    if (bottom < 0)
        setContentSize(Size(view.width, view.height - bottom));
}

// Selection

void TQListBox::setSelectItem(unsigned int index)
{
    m_selectedItem = index < itemCount() ? m_items->objectAtIndex(index) : nullptr;
    if (!m_selectedItem)
        return;
    // The delegate and the handler may remove the list or the item.
    retain();
    // The local pointer goes on naming the reported item even if the delegate changes the
    // selection.
    TQNode* item = m_selectedItem;
    item->retain();
    if (m_delegate)
        m_delegate->onListBoxItemSelected(this, item, index);
    m_selectedHandler.callWithThreeInts(getTag(), item->getTag(), static_cast<int>(index));
    item->release();
    release();
}

int TQListBox::itemAtPoint(const Point& local) const
{
    // Items are placed in the content node, so its offset brings their rows into the box's space.
    // A row with its top at 340 and a height of 60 spans 280 to 340; with the content at y 100 it
    // is hit from 380 to 440.
    const float contentY = contentNode()->getPosition().y;
    const float width = viewSize().width;
    for (unsigned int i = 0; i < itemCount(); ++i) {
        const TQNode* item = m_items->objectAtIndex(i);
        const float height = itemHeight(item);
        if (Rect(0, item->getPosition().y - height + contentY, width, height).containsPoint(local))
            return static_cast<int>(i);
    }
    return -1;
}

void TQListBox::selectTapped(unsigned int index)
{
    // The delegate and the handlers may remove the list or its items.
    retain();
    // Tapping the selected item again also passes through here, so it is reported as unselected
    // and then as selected.
    if (TQNode* previous = m_selectedItem) {
        previous->retain();
        const int found = m_items->indexOfObject(previous);
        const int previousIndex = found >= 0 ? found : 0;
        if (m_delegate)
            m_delegate->onListBoxItemUnSelected(this, previous, static_cast<unsigned int>(previousIndex));
        m_unselectedHandler.callWithThreeInts(getTag(), previous->getTag(), previousIndex);
        previous->release();
    }
    // Looked up only after the unselected callbacks, so the index is applied to the list as they
    // left it; if no item is found, nothing is selected.
    if (TQNode* item = m_items->objectAtIndex(index)) {
        item->retain();
        m_selectedItem = item;
        if (m_delegate)
            m_delegate->onListBoxItemSelected(this, item, index);
        m_selectedHandler.callWithThreeInts(getTag(), item->getTag(), static_cast<int>(index));
        item->release();
    }
    release();
}

// Frame and drawing

void TQListBox::setFrameWithFile(const char* png, const char* txt)
{
    m_frame.setWithFiles(png, txt, getContentSizeInPixels());
}

void TQListBox::setContentSize(const Size& size)
{
    // The size is set first because the frame is fitted to the size read back from the node.
    TQScrollBox::setContentSize(size);
    m_frame.fit(getContentSizeInPixels());
}

void TQListBox::draw()
{
    TQNode::draw();
    m_frame.draw();
}

// Touches

void TQListBox::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    TQScrollBox::ccTouchesBegan(touches, event);
    if (!isPressed())
        return;
    m_tap = true;
    m_endArmed = true;
    // Later moves are measured from the content's position, not the finger's: a finger that slides
    // without moving the content can still tap.
    m_pressPosition = contentNode()->getPosition();
}

void TQListBox::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    TQScrollBox::ccTouchesMoved(touches, event);
    if (!isPressed())
        return;
    const Point at = contentNode()->getPosition();
    // A shift of exactly 10 still counts as a tap. Once cleared, the flag stays down for this
    // touch, even if the content comes back.
    if (std::fabs(at.x - m_pressPosition.x) > kTapSlop || std::fabs(at.y - m_pressPosition.y) > kTapSlop)
        m_tap = false;
    // With a view of 400 and content of 700, the last bottom meets the view's bottom at y 300, and
    // the end is reported once y passes 320.
    if (m_endArmed && at.y + viewSize().height > getContentSize().height + kEndOvershoot) {
        m_endArmed = false;
        // The delegate and the handler may remove the list.
        retain();
        if (m_delegate)
            m_delegate->onListBoxScrollToEnd(this);
        m_scrollToEndHandler.callWithInt(getTag());
        release();
    }
}

void TQListBox::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    // The scroll-to-end handler does not count here: with only that one set, a tap selects nothing
    // and the release goes to the scroll box.
    const bool listening = m_delegate || m_selectedHandler.isSet() || m_unselectedHandler.isSet();
    if (!isPressed() || !m_tap || m_items->empty() || !listening) {
        TQScrollBox::ccTouchesEnded(touches, event);
        return;
    }
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (!touch)
        return;
    // itemAtPoint expects the box's own space. A tap below the last row gives -1 and leaves the
    // selection as it was.
    const int index = itemAtPoint(convertTouchToNodeSpace(touch));
    if (index >= 0)
        selectTapped(static_cast<unsigned int>(index));
}

} // namespace TQEngine
