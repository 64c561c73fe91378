// The engine's scene-graph node: geometry in points (and pixels), children ordered by z, the running state,
// the node's selectors and actions, and the transforms between node and world space.
#pragma once

#include "AffineTransform.h"
#include "Color.h"
#include "EngineObject.h"
#include "Geometry.h"
#include "ObjectArray.h"
#include "Scheduler.h"

class Action;
class Touch;

class SceneNode : public EngineObject {
public:
    // The tag of a node that has none.
    static constexpr int kInvalidTag = -1;

    SceneNode();
    ~SceneNode() override;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    static SceneNode* node();

    // Geometry in points; the pixel forms multiply by the Director's content scale factor.
    virtual const Point& getPosition() const { return m_position; }
    virtual void setPosition(const Point& position);
    Point getPositionInPixels() const;
    void setPositionInPixels(const Point& pixels);
    // The anchor as a fraction of the content size.
    virtual const Point& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setAnchorPoint(const Point& anchor);
    Point getAnchorPointInPoints() const;
    Point getAnchorPointInPixels() const;
    virtual const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);
    Size getContentSizeInPixels() const;
    void setContentSizeInPixels(const Size& pixels);
    // With the relative anchor on, the position places the anchor point; with it off, the node's origin
    // (scaling and rotation still turn about the anchor).
    bool getIsRelativeAnchorPoint() const { return m_relativeAnchor; }
    void setIsRelativeAnchorPoint(bool relative);

    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The x scale; meaningful when both are equal.
    float getScale() const { return m_scaleX; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // Degrees, clockwise.
    float getRotation() const { return m_rotation; }
    virtual void setRotation(float degrees);
    virtual bool getIsVisible() const { return m_visible; }
    virtual void setIsVisible(bool visible) { m_visible = visible; }
    virtual uint8_t getOpacity() const { return m_opacity; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    virtual const Color3B& getColor() const { return m_color; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    // The horizontal flip; drawing nodes mirror their content with it.
    virtual bool isFlipX() const { return m_flipX; }
    virtual void setFlipX(bool flipped) { m_flipX = flipped; }

    virtual int getTag() const { return m_tag; }
    virtual void setTag(int tag) { m_tag = tag; }
    int getZOrder() const { return m_zOrder; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }

    // The script handler that scripts attach to the node itself; unregistering (and destruction) releases it
    // through the installed ScriptEngine.
    void registerScriptHandler(int handler);
    void unregisterScriptHandler();
    int getScriptHandler() const { return m_scriptHandler; }

    // Children, sorted by z order and, within one z, by arrival. Adding takes a reference; a node that has a
    // parent, a null node and the node itself are refused. A child added to a running node enters at once.
    virtual void addChild(SceneNode* child);
    virtual void addChild(SceneNode* child, int zOrder);
    virtual void addChild(SceneNode* child, int zOrder, int tag);
    // The child array; null before the first child.
    virtual ObjectArray<SceneNode>* getChildren() const { return m_children; }
    unsigned int getChildrenCount() const { return m_children ? m_children->count() : 0; }
    SceneNode* getParent() const { return m_parent; }
    // The first child with the tag, in child order.
    virtual SceneNode* getChildByTag(int tag) const;
    // A running child exits first; with cleanup it also loses its actions and selectors.
    virtual void removeChild(SceneNode* child, bool cleanup);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child to the z order, behind the children already there.
    void reorderChild(SceneNode* child, int zOrder);

    // Entering starts the node's selectors and actions, exiting pauses them; both reach every descendant.
    virtual void onEnter();
    virtual void onExit();
    bool getIsRunning() const { return m_running; }
    // Stops the actions and unschedules the selectors of this node and of every descendant.
    virtual void cleanup();

    // Invisible: nothing. Otherwise the children below z 0, then draw, then the other children.
    virtual void visit();
    // The same for a node drawn by an owner outside the scene graph: the node stands in a parent whose
    // node-to-world transform is given (the owner's, during its draw). The drawing transform is the owner's
    // again afterwards. Taken by value, since the owner usually passes DrawContext's own, which the visit changes.
    void visitInside(AffineTransform parentToWorld);
    // The node's own drawing; the base draws nothing.
    virtual void draw() {}

    // Node space to parent space, in points.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    // The same in pixels: translations scaled by the content scale factor.
    AffineTransform nodeToWorldTransformInPixels() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    // A touch's location (GL space) in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // (0, 0, content size) in the parent's space.
    Rect boundingBox() const;

    // Selectors on the shared Scheduler with this node as target; paused while the node is not running.
    void schedule(ScheduleSelector selector);
    void schedule(ScheduleSelector selector, float interval);
    void unschedule(ScheduleSelector selector);
    // update(dt) every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void unscheduleAllSelectors();
    virtual void update(float) {}
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Runs an action on this node; it waits while the node is not running. Answers the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;

protected:
    // Told by every removal path after a child has left: its parent link is cleared and it is still alive.
    virtual void childRemoved(SceneNode* /*child*/) {}

private:
    // The engine's own child operations: the raw array, never a subclass's redirections.
    void insertChild(SceneNode* child, int zOrder);
    void detachChild(SceneNode* child, bool cleanup);
    // A copy of the children, each retained, for walks during which the children may change.
    std::vector<SceneNode*> retainedChildren() const;
    void markTransformDirty() { m_transformDirty = true; }

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    bool m_relativeAnchor = true;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_flipX = false;

    int m_tag = kInvalidTag;
    int m_zOrder = 0;
    void* m_userData = nullptr;
    int m_scriptHandler = 0;

    SceneNode* m_parent = nullptr;
    ObjectArray<SceneNode>* m_children = nullptr;
    bool m_running = false;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
    // While the node's visit runs: its node-to-world transform, which its children's visits build on.
    AffineTransform m_visitTransform;
    bool m_visiting = false;

    void visitWith(const AffineTransform& nodeToWorld);
};
