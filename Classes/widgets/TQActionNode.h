// A node that runs an engine action on another node (the target), takes over the target's tag, and when the
// action ends calls its script handler with that tag and leaves its parent (the parent leaving its own too when
// asked). The callers add it to some node for that removal.
#pragma once

#include "Geometry.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

class FiniteTimeAction;
class ActionInterval;

class TQActionNode : public TQEngine::TQNode {
public:
    // A new node after its init, autoreleased; null when init fails.
    static TQActionNode* newActionNode(bool removeParent);

    using TQNode::init;
    // TQNode's init, then keeps the flag.
    bool init(bool removeParent);

    // The handler called with the tag at each action's end; a previous one is released.
    void luaActionEndFunction(int handler) { m_endHandler.set(handler); }

    // Each runs its action on the target, followed by the end step unless it repeats for ever, and copies the
    // target's tag into this node (all but waitingTime). A null target does nothing.
    void moveTo(SceneNode* target, float duration, const Point& position);
    // Repeating: the move and its reverse, for ever.
    void moveBy(SceneNode* target, float duration, const Point& offset, bool repeat);
    void BezierTo(SceneNode* target, float duration, const Point& end, const Point& control1, const Point& control2);
    void BezierBy(SceneNode* target, float duration, const Point& end, const Point& control1, const Point& control2);
    // With the jumps, a turn back upright over half the duration.
    void jumpBy(SceneNode* target, float duration, const Point& offset, float height, unsigned int jumps);
    // To the current scale plus (dx, dy); repeating: there and back to the start, for ever.
    void scaleAction(SceneNode* target, float duration, float dx, float dy, bool repeat);
    void fadeAction(SceneNode* target, bool fadeIn, float duration);
    // The move and a rotation by the angle over its own duration, together.
    void moveToAndRotateBy(SceneNode* target, float duration, const Point& position, float rotateDuration, float angle);
    // By the angle, or minus it when not positive; repeating: for ever, turning back after each turn with reverse.
    void rotateBy(SceneNode* target, float duration, float angle, bool repeat, bool positive, bool reverse);
    void runFlipX(SceneNode* target, bool flip);
    // A pause; this node keeps its own tag.
    void waitingTime(SceneNode* target, float seconds);

    // The end step: the handler with the tag, then the node leaves its parent with clean-up (and the parent its
    // own, with removeParent).
    void onCallFunction();
    // The handler with the tag, then the node hides.
    void doProgressEnd();
    void playAnimationEnd(EngineObject*) { onCallFunction(); }

private:
    void runWithEnd(SceneNode* target, FiniteTimeAction* action, bool takeTag = true);
    void runForever(SceneNode* target, ActionInterval* action);

    TQEngine::TQHandlerSlot m_endHandler;
    bool m_removeParent = false;
};
