// A node with an optional nine-patch frame that the player can pick up: a press lifts it onto the scene's UI
// node (above every window), slightly enlarged; it follows the finger and goes back into its old parent at its
// old place when the finger leaves, reporting the drop point. One drag at a time, class-wide.
#pragma once

#include "DragNodeStatus.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

class TQPoint9Atlas;
class Touch;

namespace TQEngine {

class TQDragNodeDelegate;

class TQDragNode : public TQNode {
public:
    static TQRuntimeClass classTQDragNode;

    // A new window-sized drag node, autoreleased; null when init fails. Dragging is off.
    static TQDragNode* node();
    TQDragNode() = default;
    // A node destroyed during its drag ends the class-wide drag, so later drags are not refused.
    ~TQDragNode() override;
    TQDragNode(const TQDragNode&) = delete;
    TQDragNode& operator=(const TQDragNode&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQDragNode; }
    // The delegate is not retained.
    virtual TQDragNodeDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQDragNodeDelegate* delegate) { m_delegate = delegate; }

    // Nothing unless both files are given; a pair that does not load leaves the node without frame.
    void setFrameWith9AtlasFile(const char* png, const char* txt);
    // The skin "kernal/9Atlas<n>"; nothing when either of its files is missing.
    void setFrame9AtlasType(unsigned char type);
    void setFrameVisibled(bool visible) { m_frameVisible = visible; }
    bool getFrameVisibled() const { return m_frameVisible; }
    // The frame follows the new size.
    void setContentSize(const Size& size) override;
    // The node's touch switch.
    void setDragEnabled(bool enabled) { setIsTouchEnabled(enabled); }
    bool getDragEnabled() const { return getIsTouchEnabled(); }
    // With a frame: tints the frame and clears the background fill; without: the background fill.
    using SceneNode::setColor;
    void setColor(const Color4B& color);

    // Called with (tag) at the start of a drag, and with (tag, x, y) of the drop point at the drop.
    void luaSetSelectorOnDragBegin(int handler) { m_dragBegin.set(handler); }
    void luaSetSelectorOnDragEnd(int handler) { m_dragEnd.set(handler); }

    DragNodeStatus getStatus() const { return m_status; }
    // The drag node whose drag is in progress, or null.
    static TQDragNode* currentDragNode() { return s_current; }

    // The fill, then the frame while it is visible.
    void draw() override;
    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;
    // Lifts the node onto the UI node (the argument is ignored).
    void anchorTouchStatus(float elapsed);

    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

private:
    bool touchInside(const Touch* touch) const;
    // Back into the old parent with the old z order, tag and position.
    void drop();
    void setOldParent(SceneNode* parent);

    static TQDragNode* s_current;

    TQDragNodeDelegate* m_delegate = nullptr;
    TQHandlerSlot m_dragBegin;
    TQHandlerSlot m_dragEnd;
    bool m_frameVisible = false;
    bool m_pressed = false;
    DragNodeStatus m_status = DragNodeStatusNULL;
    Point m_savedPosition;
    // Screen coordinates (y down), as the touch keeps them.
    Point m_lastTouch;
    // Retained for the length of the drag, so the drop always has it to go back to.
    SceneNode* m_oldParent = nullptr;
    int m_oldTag = 0;
    int m_oldZOrder = 0;
    TQPoint9Atlas* m_frame = nullptr;
    // The node's own position point in world space at the press.
    Point m_pressReference;
};

} // namespace TQEngine
