// A scroll box of pages of one size: a release snaps to the next, the previous or the same page (a quarter page
// decides) and reports the change to a delegate and to scripts; each page keeps a first-time flag, and a drag can
// give one notice when it reaches a registered page.
#pragma once

#include "ObjectArray.h"
#include "TQHandlerSlot.h"
#include "TQNumber.h"
#include "TQScrollBox.h"

#include <list>

namespace TQEngine {

class TQPageScrollBoxDelegate;

class TQPageScrollBox : public TQScrollBox {
public:
    static TQRuntimeClass classTQPageScrollBox;

    // A new box after its init, autoreleased; null when init fails.
    static TQPageScrollBox* boxWithWidthHeight(unsigned int width, unsigned int height);
    TQPageScrollBox();
    ~TQPageScrollBox() override;
    TQPageScrollBox(const TQPageScrollBox&) = delete;
    TQPageScrollBox& operator=(const TQPageScrollBox&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQPageScrollBox; }
    // The scroll box's init; the page size becomes the view size.
    bool initWithWidthHeight(unsigned int width, unsigned int height) override;

    virtual const Size& getPageSize() const { return m_pageSize; }
    virtual void setPageSize(const Size& size) { m_pageSize = size; }
    virtual TQPageScrollBoxDelegate* getDelegate() const { return m_delegate; }
    // Not retained.
    virtual void setDelegate(TQPageScrollBoxDelegate* delegate) { m_delegate = delegate; }

    // The page the offset stands on, along x while horizontal scrolling is on, else along y; 0 for a page size
    // below one point.
    int getPageIndex() const;
    // Every child of the content node is a page.
    unsigned int getPageCount() const;
    // True while the page has not been reached; true for an index without a flag.
    bool isPageFirstTimeSelected(unsigned int index) const;
    void canclePageSelectedFlag(unsigned int index) { setPageIndexSelected(index, true); }
    // Ignored for an index without a flag.
    void setPageIndexSelected(unsigned int index, bool value);
    // A 1-based page number to report once to the delegate when a drag reaches it; kept once.
    void addNoticeIndex(int pageNumber);

    // Each called with (tag).
    void luaSetSelectorOnScrollToPrevious(int handler) { m_previousHandler.set(handler); }
    void luaSetSelectorOnScrollToNext(int handler) { m_nextHandler.set(handler); }
    void luaSetSelectorOnScrollToEnd(int handler) { m_endHandler.set(handler); }

    // Adding a page (by any add-child form) grows the flags; the first page counts as seen.
    void addChild(TQNode* child, int zOrder, int tag) override;
    using TQScrollBox::addChild;
    // Removing a page drops the flag of the page its position lies on.
    void removeChild(TQNode* child, bool cleanup) override;
    using TQScrollBox::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    // Snaps to a page start; the pressed state stays until the next touch begins. A cancelled touch comes here
    // too, through the scroll box's cancel.
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;

private:
    // The snap target on one axis for a release at offset, with the finger's move toward lower offsets given.
    float releaseTarget(float offset, float page, float content, bool towardLower, bool reportEnd);

    Size m_pageSize;
    TQPageScrollBoxDelegate* m_delegate = nullptr;
    Point m_touchStartPoint;
    Point m_touchStartOffset;
    TQHandlerSlot m_previousHandler;
    TQHandlerSlot m_nextHandler;
    TQHandlerSlot m_endHandler;
    ObjectArray<TQNumber<bool>>* m_flags;
    std::list<int> m_noticeIndexes;
};

} // namespace TQEngine
