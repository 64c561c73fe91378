// The page scroll box.
#include "TQPageScrollBox.h"

#include "SaturatingCast.h"
#include "TQPageScrollBoxDelegate.h"
#include "TouchSet.h"

#include <cmath>
#include <limits>

namespace TQEngine {

// Derives the current page from the scroll offset alone and keeps a list of first-time flags
// beside the content node's children. A touch passes through three steps: began records the finger
// and the offset, moved gives at most one page notice, and ended computes a snap target per axis,
// applies it and compares it with the recorded offset to report next or previous. That report also
// clears the flag of the page reached.
TQ_RUNTIME_CLASS_RECORD(TQPageScrollBox, TQScrollBox);

namespace {
// The whole-number quotient of offset and page (both truncated first), or 0 for a page below one point.
int wholePages(float offset, float page)
{
    const long long divisor = saturatingCast<int>(page);
    if (divisor == 0)
        return 0;
    // Division truncates toward zero: with a page of 320, an offset of 650 gives 2, -10 gives 0
    // and -400 gives -1, so callers must expect a negative index.
    const long long quotient = saturatingCast<int>(offset) / divisor;
    // Only INT_MIN / -1 leaves the int range.
    return quotient > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(quotient);
}
} // namespace

TQPageScrollBox* TQPageScrollBox::boxWithWidthHeight(unsigned int width, unsigned int height)
{
    auto* box = new TQPageScrollBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

TQPageScrollBox::TQPageScrollBox() : m_flags(new ObjectArray<TQNumber<bool>>()) {}

TQPageScrollBox::~TQPageScrollBox() { m_flags->release(); }

bool TQPageScrollBox::initWithWidthHeight(unsigned int width, unsigned int height)
{
    if (!TQScrollBox::initWithWidthHeight(width, height))
        return false;
    m_pageSize = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

int TQPageScrollBox::getPageIndex() const
{
    return getScrollHorizontal() ? wholePages(getOffset().x, m_pageSize.width)
                                 : wholePages(getOffset().y, m_pageSize.height);
}

unsigned int TQPageScrollBox::getPageCount() const
{
    return contentNode() ? contentNode()->getChildrenCount() : 0;
}

bool TQPageScrollBox::isPageFirstTimeSelected(unsigned int index) const
{
    return index >= m_flags->count() || m_flags->objectAtIndex(index)->getValue();
}

void TQPageScrollBox::setPageIndexSelected(unsigned int index, bool value)
{
    if (index < m_flags->count())
        m_flags->objectAtIndex(index)->setValue(value);
}

void TQPageScrollBox::addNoticeIndex(int pageNumber)
{
    for (int known : m_noticeIndexes)
        if (known == pageNumber)
            return;
    m_noticeIndexes.push_back(pageNumber);
}

// Pages

void TQPageScrollBox::addChild(TQNode* child, int zOrder, int tag)
{
    // The base adds the child first so that the count below includes it. New flags go to the end
    // of the list, whatever the z order.
    TQScrollBox::addChild(child, zOrder, tag);
    const unsigned int pages = getPageCount();
    while (m_flags->count() < pages) {
        auto* flag = new TQNumber<bool>(true);
        m_flags->addObject(flag);
        flag->release();
    }
    // The first page is on show without any snap, so no release would clear its flag.
    if (pages == 1 && !m_flags->empty())
        m_flags->objectAtIndex(0)->setValue(false);
}

void TQPageScrollBox::removeChild(TQNode* child, bool cleanup)
{
    // A node that is not a page takes no page's flag with it.
    if (child && contentNode() && child->getParent() == contentNode()) {
        // The flag is found from the child's position, so this must run before the base detaches
        // the child. A page at x 640 with a width of 320 drops flag 2; a zero page size gives no
        // finite quotient and falls back to flag 0.
        const bool horizontal = getScrollHorizontal();
        const float quotient = horizontal ? child->getPosition().x / m_pageSize.width
                                          : child->getPosition().y / m_pageSize.height;
        const int index = std::isfinite(quotient) ? saturatingCast<int>(quotient) : 0;
        if (index >= 0 && static_cast<unsigned int>(index) < m_flags->count())
            m_flags->removeObjectAtIndex(static_cast<unsigned int>(index));
    }
    TQScrollBox::removeChild(child, cleanup);
}

void TQPageScrollBox::removeAllChildrenWithCleanup(bool cleanup)
{
    TQScrollBox::removeAllChildrenWithCleanup(cleanup);
    m_flags->removeAllObjects();
}

// Touches

void TQPageScrollBox::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    // The base goes first because the pressed state tested below is its answer to this touch.
    TQScrollBox::ccTouchesBegan(touches, event);
    if (isPressed()) {
        m_touchStartPoint = convertTouchToNodeSpace(touches->anyObject());
        m_touchStartOffset = getOffset();
    }
}

void TQPageScrollBox::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    TQScrollBox::ccTouchesMoved(touches, event);
    if (!m_delegate || m_noticeIndexes.empty())
        return;
    const int pageNumber = getPageIndex() + 1;
    for (auto entry = m_noticeIndexes.begin(); entry != m_noticeIndexes.end(); ++entry) {
        if (*entry == pageNumber) {
            // The entry is erased before the call, and the loop is left right after it, so the
            // delegate may register notices again without upsetting the iterator.
            m_noticeIndexes.erase(entry);
            m_delegate->onNoticeIndex(this, pageNumber);
            return;
        }
    }
}

// Takes a 320 page and content of 960. Toward lower offsets, 500 is 180 into its page, under 240,
// and snaps to 320, while 600 is 280 in and goes to 640. Toward higher offsets, 400 is exactly 80
// in and returns to 320, while 420 passes the quarter and goes to 640. From 640, the last page's
// start, a higher release such as 700 comes back to 640.
float TQPageScrollBox::releaseTarget(float offset, float page, float content, bool towardLower, bool reportEnd)
{
    const int pageInt = saturatingCast<int>(page);
    const float quotient = offset / page;
    // No page size, no page to snap to: the axis stays where it was released.
    if (pageInt == 0 || !std::isfinite(quotient))
        return offset;
    // The wider type keeps the remainder defined even for the smallest int and a page of -1.
    const long long remainder = static_cast<long long>(saturatingCast<int>(offset)) % pageInt;
    if (remainder == 0)
        return offset;
    const float whole = std::trunc(quotient);
    if (towardLower) {
        if (offset > 0 && remainder < 0.75f * page)
            return page * whole;
        if (offset < 0)
            return 0;
        return page * (whole + 1);
    }
    if (remainder > 0.25f * page && offset < content - page)
        return page * (whole + 1);
    const float target = page * whole;
    // This runs before the caller applies the target, so the script still sees the offset at which
    // the finger was lifted.
    if (reportEnd && m_endHandler.isSet() && target >= content - page)
        m_endHandler.callWithInt(getTag());
    return target;
}

void TQPageScrollBox::ccTouchesEnded(TouchSet* touches, TouchEvent*)
{
    if (!isPressed() || !touches || touches->empty())
        return;
    // The handlers and the delegate may remove the box.
    retain();
    const Point offset = getOffset();
    const Point lifted = convertTouchToNodeSpace(touches->anyObject());
    const Size& content = getContentSize();
    // Content moves with the finger, so a move right or down heads for lower offsets; a finger
    // that did not move counts as heading higher. Only x asks for the end report.
    Point target(releaseTarget(offset.x, m_pageSize.width, content.width, lifted.x > m_touchStartPoint.x, true),
                 releaseTarget(offset.y, m_pageSize.height, content.height, lifted.y < m_touchStartPoint.y, false));
    if (!getScrollHorizontal())
        target.x = 0;
    if (!getScrollVertical())
        target.y = 0;
    setOffset(target);

    // The snapped target is compared, not the finger's path: a drag from 320 to 380 that snaps
    // back to 320 reports nothing. When the axes disagree, next wins.
    const bool next = target.x > m_touchStartOffset.x || target.y > m_touchStartOffset.y;
    const bool previous = !next && (target.x < m_touchStartOffset.x || target.y < m_touchStartOffset.y);
    if (next) {
        if (m_delegate)
            m_delegate->onScrollToNext(this);
        m_nextHandler.callWithInt(getTag());
    } else if (previous) {
        if (m_delegate)
            m_delegate->onScrollToPrevious(this);
        m_previousHandler.callWithInt(getTag());
    }
    if (next || previous) {
        // The index is read after the callbacks, so a page change made by one of them decides
        // which flag is cleared. A negative index must be dropped before the cast turns it into a
        // huge one.
        const int reached = getPageIndex();
        if (reached >= 0)
            setPageIndexSelected(static_cast<unsigned int>(reached), false);
    }
    release();
}

} // namespace TQEngine
