// The vertical list: items stacked down from the top of the view, each left- or right-aligned, in a scroll box
// that scrolls vertically only; a tap selects the item whose row it hits, and a drag past the end of the list
// is reported once per touch.
#pragma once

#include "ObjectArray.h"
#include "TQFrameSlot.h"
#include "TQHandlerSlot.h"
#include "TQScrollBox.h"

#include <vector>

namespace TQEngine {

class TQListBoxDelegate;

// Items hang from their top-left corner (anchor (0, 1)): item i's top is item i - 1's bottom, the first item's
// the view's top. The content grows downwards past the view when the items do not fit, and does not shrink
// while they fit.
class TQListBox : public TQScrollBox {
public:
    static TQRuntimeClass classTQListBox;

    // A new list after its init, autoreleased; null when init fails.
    static TQListBox* boxWithWidthHeight(unsigned int width, unsigned int height);
    TQListBox();
    ~TQListBox() override;
    TQListBox(const TQListBox&) = delete;
    TQListBox& operator=(const TQListBox&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQListBox; }
    // The scroll box's init with horizontal scrolling off.
    bool initWithWidthHeight(unsigned int width, unsigned int height) override;
    // Not retained.
    virtual TQListBoxDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQListBoxDelegate* delegate) { m_delegate = delegate; }

    // A non-zero alignment puts the item against the view's right edge. The item's tag becomes its index at
    // insertion and is never renumbered. An index past the count, or a null item, changes nothing.
    void addItem(TQNode* item, unsigned char alignment = 0);
    void insertItemAtIndex(TQNode* item, unsigned int index, unsigned char alignment);
    // Each removal moves the later items up; the selection, when removed, clears without an event.
    void removeItemAtIndex(unsigned int index);
    void removeItem(TQNode* item);
    // The content node's child with the tag, when it is an item.
    void removeItemAtTag(int tag);
    // Every content child goes, items or not; the content size becomes the view size.
    void removeAllItems();

    unsigned int itemCount() const { return m_items->count(); }
    // Owned by the list.
    ObjectArray<TQNode>* getItems() const { return m_items; }
    TQNode* getSelectedItem() const { return m_selectedItem; }
    // Selects the item at the index (an index past the count clears the selection) and reports it to the
    // delegate and the selected handler; no unselected event.
    void setSelectItem(unsigned int index);

    // The nine-patch frame drawn under the content over the whole view.
    void setFrameWithFile(const char* png, const char* txt);

    // Called with (tag, item tag, item index).
    void luaSetSelectorOnItemSelected(int handler) { m_selectedHandler.set(handler); }
    void luaSetSelectorOnItemUnSelected(int handler) { m_unselectedHandler.set(handler); }
    // Called with (tag).
    void luaSetSelectorOnScrollToEnd(int handler) { m_scrollToEndHandler.set(handler); }

    // The scroll box's, then the frame follows.
    void setContentSize(const Size& size) override;
    // The background fill, then the frame.
    void draw() override;

    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    // A tap selects and leaves the content where it is (no inertia, the press stays until the next touch);
    // any other release is the scroll box's. A cancelled touch comes here too.
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;

private:
    // x of an item for its alignment.
    float alignedX(const TQNode* item, unsigned char alignment) const;
    // Grows the content past the view when the last item's bottom lies below it.
    void updateContentSize();
    // The item whose row (the whole view width) contains the point of the box's node space, or -1.
    int itemAtPoint(const Point& local) const;
    void selectTapped(unsigned int index);

    TQListBoxDelegate* m_delegate = nullptr;
    bool m_tap = false;
    bool m_endArmed = false;
    // Not retained: the items array holds it while it is an item.
    TQNode* m_selectedItem = nullptr;
    ObjectArray<TQNode>* m_items;
    TQHandlerSlot m_selectedHandler;
    TQHandlerSlot m_unselectedHandler;
    TQHandlerSlot m_scrollToEndHandler;
    Point m_pressPosition;
    TQFrameSlot m_frame;
    std::vector<unsigned char> m_alignments;
};

} // namespace TQEngine
