// The clipped scrolling container: a view of fixed size onto a content node that drags move, with inertia after
// a release, a bounce back into the bounds, snapping to divisions of the view width, culling of the content's
// children outside the view, two sliders, and Begin_Scroll/End_Scroll for a script handler.
#pragma once

#include "TQHandlerSlot.h"
#include "TQNode.h"

namespace TQEngine {

class TQSlider;

// The offset is the scroll position: the content node stands at (-offset.x, offset.y), so x grows as the content
// moves left and y as it moves up. Children, the child lookups and the content size redirect to the content node
// and the scrollable extent; the engine itself keeps the raw children (content node and sliders) and the stored
// node size, which stays the view size.
class TQScrollBox : public TQNode {
public:
    static TQRuntimeClass classTQScrollBox;

    // A new box after its init, autoreleased; null when init fails.
    static TQScrollBox* boxWithWidthHeight(unsigned int width, unsigned int height);
    TQScrollBox() = default;
    TQScrollBox(const TQScrollBox&) = delete;
    TQScrollBox& operator=(const TQScrollBox&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQScrollBox; }

    virtual bool getScrollHorizontal() const { return m_scrollHorizontal; }
    virtual void setScrollHorizontal(bool scroll) { m_scrollHorizontal = scroll; }
    virtual bool getScrollVertical() const { return m_scrollVertical; }
    virtual void setScrollVertical(bool scroll) { m_scrollVertical = scroll; }
    virtual bool getVisibleHorizontalSlider() const { return m_visibleHorizontalSlider; }
    virtual void setVisibleHorizontalSlider(bool visible);
    virtual bool getVisibleVerticalSlider() const { return m_visibleVerticalSlider; }
    virtual void setVisibleVerticalSlider(bool visible);
    virtual const Point& getOffset() const { return m_offset; }
    // Clamps the point into the bounds and moves there animated.
    virtual void setOffset(const Point& offset);
    virtual unsigned int getWidth() const { return m_width; }
    virtual unsigned int getHeight() const { return m_height; }
    // Culling of the content's children outside the view while drawing.
    virtual bool getIncreaseRender() const { return m_increaseRender; }
    virtual void setIncreaseRender(bool cull) { m_increaseRender = cull; }
    // Off: drags move nothing (touches are still tracked).
    virtual bool getScroll() const { return m_scroll; }
    virtual void setScroll(bool scroll) { m_scroll = scroll; }
    // Snap divisions across the view width at the end of inertia; 0 or less snaps nothing.
    virtual int getDivisionCount() const { return m_divisionCount; }
    virtual void setDivisionCount(int count) { m_divisionCount = count; }
    // On: offsets are clamped while dragging too, and no inertia follows a release.
    virtual bool getRelocate() const { return m_relocate; }
    virtual void setRelocate(bool relocate) { m_relocate = relocate; }
    // The content node, the two sliders, the sizes, touches on; the box does not run the node's init.
    virtual bool initWithWidthHeight(unsigned int width, unsigned int height);

    // Moves to the point, clamped only in relocate mode; animated moves end in onCallFunction.
    void setOffset(const Point& offset, bool animated);
    // Stores the point clamped into the bounds, moving nothing.
    void relocateOffset(const Point& offset);
    // The scrollable extent; setting it resizes the sliders and re-applies the offset animated.
    const Size& getContentSize() const override { return m_contentSize; }
    void setContentSize(const Size& size) override;
    // The scroll handler, called with (tag, Begin_Scroll or End_Scroll).
    void luaSetScroll(int handler) { m_scrollHandler.set(handler); }
    // The end step of every animated move: one End_Scroll answers the last of overlapping moves.
    void onCallFunction();
    // The per-frame inertia step after a release (the frame time is not used).
    void deaccelerateScrolling(float seconds);
    // The product of the ancestors' scales, from the parent up while the ancestor is a TQNode.
    Point getViewScale() const;

    // The other add-child forms of the node come here with the child's own z order and tag.
    void addChild(TQNode* child, int zOrder, int tag) override;
    using TQNode::addChild;
    void removeChild(TQNode* child, bool cleanup) override;
    using TQNode::removeChild;
    void removeChildByTag(int tag, bool cleanup) override;
    SceneNode* getChildByTag(int tag) const override;
    ObjectArray<SceneNode>* getChildren() const override;
    // Empties the content node and sets the content size back to the view size.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Clips to the view, culls the content's children, then draws.
    void visit() override;

    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

protected:
    // The view size, which the content node keeps as its own size.
    Size viewSize() const;
    // The point held into [0, content - view] on each axis (a content smaller than the view gives content - view).
    Point clamped(const Point& offset) const;
    bool isOutOfBounds(const Point& offset) const;
    TQNode* contentNode() const { return m_contentNode; }
    bool isPressed() const { return m_pressed; }

    Point m_velocity;

private:
    void placeSliders(bool animated);

    bool m_scrollHorizontal = true;
    bool m_scrollVertical = true;
    bool m_visibleHorizontalSlider = false;
    bool m_visibleVerticalSlider = false;
    Point m_offset;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    bool m_increaseRender = true;
    bool m_scroll = true;
    int m_divisionCount = 0;
    bool m_relocate = false;
    int m_pendingScrollEvents = 0;
    // Held by the scene graph as children of the box.
    TQNode* m_contentNode = nullptr;
    Point m_lastTouchPoint;
    Size m_contentSize;
    bool m_pressed = false;
    TQHandlerSlot m_scrollHandler;
    TQSlider* m_horizontalSlider = nullptr;
    TQSlider* m_verticalSlider = nullptr;
};

} // namespace TQEngine
