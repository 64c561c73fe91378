// The scene-graph node.
#include "SceneNode.h"

#include "Action.h"
#include "ActionManager.h"
#include "Autoreleased.h"
#include "Director.h"
#include "DrawContext.h"
#include "EngineLog.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "Touch.h"

#include <cmath>

namespace {
// Keeps a tree of nodes in which a parent holds references to its children and a child has only a
// plain pointer back. Setters mark a cached local transform dirty, and the next visit or
// coordinate conversion rebuilds it and combines it with those of the ancestors. Entering and
// exiting pass down the tree and switch the node's timers and actions on and off in the shared
// Scheduler and ActionManager. Callbacks may change the tree at many points, so walks that run
// them work on retained copies and check the parent link again before acting.
float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }
} // namespace

SceneNode::SceneNode() = default;

SceneNode::~SceneNode()
{
    // The handler goes back to the script engine while the node still knows its number.
    unregisterScriptHandler();
    if (m_children) {
        // A child that someone else also holds outlives this node, so its parent pointer is
        // cleared before the array lets go; otherwise it would point to freed memory.
        for (EngineObject* child : m_children->data())
            if (child)
                static_cast<SceneNode*>(child)->m_parent = nullptr;
        m_children->release();
    }
}

SceneNode* SceneNode::node() { return autoreleased(new SceneNode()); }

void SceneNode::setPosition(const Point& position)
{
    m_position = position;
    markTransformDirty();
}

Point SceneNode::getPositionInPixels() const { return m_position * contentScale(); }

// Goes through the virtual setPosition, so an override sees pixel positions too. With a content
// scale of 2, pixel 100 becomes point 50.
void SceneNode::setPositionInPixels(const Point& pixels) { setPosition(pixels * (1 / contentScale())); }

void SceneNode::setAnchorPoint(const Point& anchor)
{
    m_anchorPoint = anchor;
    markTransformDirty();
}

Point SceneNode::getAnchorPointInPoints() const
{
    // An anchor of 0.5 on a width of 200 lies at 100 points, and it moves when the content size
    // changes.
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

Point SceneNode::getAnchorPointInPixels() const { return getAnchorPointInPoints() * contentScale(); }

void SceneNode::setContentSize(const Size& size)
{
    m_contentSize = size;
    markTransformDirty();
}

Size SceneNode::getContentSizeInPixels() const { return m_contentSize * contentScale(); }

void SceneNode::setContentSizeInPixels(const Size& pixels) { setContentSize(pixels * (1 / contentScale())); }

void SceneNode::setIsRelativeAnchorPoint(bool relative)
{
    m_relativeAnchor = relative;
    markTransformDirty();
}

void SceneNode::setScale(float scale)
{
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void SceneNode::setScaleX(float scale)
{
    m_scaleX = scale;
    markTransformDirty();
}

void SceneNode::setScaleY(float scale)
{
    m_scaleY = scale;
    markTransformDirty();
}

void SceneNode::setRotation(float degrees)
{
    m_rotation = degrees;
    markTransformDirty();
}

void SceneNode::registerScriptHandler(int handler)
{
    // The handler held so far is released before its number is overwritten, since nothing else
    // here remembers it.
    unregisterScriptHandler();
    m_scriptHandler = handler;
}

void SceneNode::unregisterScriptHandler()
{
    // 0 stands for no handler, which also makes a second call harmless.
    if (m_scriptHandler == 0)
        return;
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->releaseHandler(m_scriptHandler);
    m_scriptHandler = 0;
}

void SceneNode::addChild(SceneNode* child)
{
    // The qualified call stays in this class, so a subclass that overrides the three-argument form
    // is not entered from here. The child keeps its own z order and tag.
    if (child)
        SceneNode::addChild(child, child->m_zOrder, child->m_tag);
}

void SceneNode::addChild(SceneNode* child, int zOrder)
{
    if (child)
        SceneNode::addChild(child, zOrder, child->m_tag);
}

void SceneNode::addChild(SceneNode* child, int zOrder, int tag)
{
    if (!child || child == this) {
        EngineLog::log("node: a node cannot be its own child, nor can null");
        return;
    }
    // A child must be removed from its old parent first; it is not moved over. Otherwise two
    // arrays would hold it while its parent pointer named only one.
    if (child->m_parent) {
        EngineLog::log("node: the child already has a parent");
        return;
    }
    if (!m_children)
        m_children = new ObjectArray<SceneNode>();
    child->m_tag = tag;
    insertChild(child, zOrder);
    // The parent link is set before entering, so the child's onEnter can already reach its parent
    // and compute world positions.
    child->m_parent = this;
    if (m_running && !child->m_running)
        child->onEnter();
}

void SceneNode::insertChild(SceneNode* child, int zOrder)
{
    child->m_zOrder = zOrder;
    // Behind every child of the same z, so arrival order holds within a z. From the back: children arrive
    // mostly at the largest z, so this is usually one step.
    const std::vector<EngineObject*>& items = m_children->data();
    // With children at z 0, 0 and 5, a new child at z 0 starts at index 3, steps over the 5 and is
    // inserted at index 2, after both zeros.
    std::size_t at = items.size();
    while (at > 0 && static_cast<SceneNode*>(items[at - 1])->m_zOrder > zOrder)
        --at;
    m_children->insertObject(child, static_cast<unsigned int>(at));
}

SceneNode* SceneNode::getChildByTag(int tag) const
{
    if (!m_children)
        return nullptr;
    for (EngineObject* item : m_children->data()) {
        auto* child = static_cast<SceneNode*>(item);
        if (child && child->m_tag == tag)
            return child;
    }
    return nullptr;
}

void SceneNode::removeChild(SceneNode* child, bool cleanup)
{
    // A node that is not a direct child of this one is ignored.
    if (child && child->m_parent == this)
        detachChild(child, cleanup);
}

void SceneNode::removeChildByTag(int tag, bool cleanup)
{
    if (SceneNode* child = SceneNode::getChildByTag(tag))
        detachChild(child, cleanup);
}

void SceneNode::removeFromParentAndCleanup(bool cleanup)
{
    // When the parent held the last reference, this node is destroyed inside the call, so no
    // member may be touched after it.
    if (m_parent)
        m_parent->detachChild(this, cleanup);
}

void SceneNode::detachChild(SceneNode* child, bool cleanup)
{
    // The child's exit may remove it (or others) itself; it stays alive until this removal is over.
    child->retain();
    // The child exits and is cleaned up while it is still attached, so its overrides can still use
    // the parent.
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // The exit or cleanup may already have removed the child. The second look keeps it from being
    // taken out, and childRemoved from being told, twice.
    if (child->m_parent == this) {
        child->m_parent = nullptr;
        m_children->removeObject(child);
        childRemoved(child);
    }
    child->release();
}

void SceneNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_children || m_children->empty())
        return;
    // The work goes in phases over this copy: all exits, then all cleanups, then the detaching.
    // Each phase checks the parent link again, because callbacks in an earlier one may have taken
    // children away.
    std::vector<SceneNode*> children = retainedChildren();
    for (SceneNode* child : children)
        if (child->m_parent == this && child->m_running)
            child->onExit();
    if (cleanup)
        for (SceneNode* child : children)
            if (child->m_parent == this)
                child->cleanup();
    std::vector<SceneNode*> removed;
    for (SceneNode* child : children)
        if (child->m_parent == this) {
            // The cleared link is what marks a child as dropped for the pass that builds the new
            // array.
            child->m_parent = nullptr;
            removed.push_back(child);
        }
    // One pass keeps whatever the exits attached meanwhile and drops the rest.
    auto* kept = new ObjectArray<SceneNode>();
    for (EngineObject* item : m_children->data())
        if (item && static_cast<SceneNode*>(item)->m_parent == this)
            kept->addObject(static_cast<SceneNode*>(item));
    m_children->release();
    // The array object itself is replaced, so a pointer obtained earlier from getChildren does not
    // refer to the current children after this.
    m_children = kept;
    // The hooks run only once the new array is in place, so they see the final list and may change
    // it.
    for (SceneNode* child : removed)
        childRemoved(child);
    // The copy's references go last; a child that nobody else holds is destroyed here.
    for (SceneNode* child : children)
        child->release();
}

void SceneNode::reorderChild(SceneNode* child, int zOrder)
{
    if (!child || child->m_parent != this)
        return;
    // The array may hold the only reference, and taking the child out would then destroy it before
    // it is put back.
    child->retain();
    m_children->removeObject(child);
    // Even with an unchanged z order the child moves behind its siblings of that z. It neither
    // exits nor enters.
    insertChild(child, zOrder);
    child->release();
}

// The caller must release every node in the returned vector, including those it decides to skip.
std::vector<SceneNode*> SceneNode::retainedChildren() const
{
    std::vector<SceneNode*> children;
    if (!m_children || m_children->empty())
        return children;
    children.reserve(m_children->count());
    for (EngineObject* item : m_children->data()) {
        if (item) {
            item->retain();
            children.push_back(static_cast<SceneNode*>(item));
        }
    }
    return children;
}

void SceneNode::onEnter()
{
    // Running first: a child attached by a sibling's enter then enters at once.
    m_running = true;
    for (SceneNode* child : retainedChildren()) {
        // An earlier sibling's onEnter may have removed this child or already caused it to enter.
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
        child->release();
    }
    // This node's own timers and actions resume after its children have entered.
    resumeSchedulerAndActions();
}

void SceneNode::onExit()
{
    // Cleared first, so that a child attached during the exit does not enter a node that is
    // stopping.
    m_running = false;
    pauseSchedulerAndActions();
    for (SceneNode* child : retainedChildren()) {
        // An earlier sibling's exit may have removed or stopped this child; it must not exit
        // twice.
        if (child->m_parent == this && child->m_running)
            child->onExit();
        child->release();
    }
}

void SceneNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    for (SceneNode* child : retainedChildren()) {
        child->cleanup();
        child->release();
    }
}

void SceneNode::visit()
{
    if (!m_visible)
        return;
    // Inside the parent's visit its world transform is at hand; a visit started anywhere else walks up once.
    visitWith(m_parent && m_parent->m_visiting ? nodeToParentTransform().multiply(m_parent->m_visitTransform)
                                               : nodeToWorldTransform());
}

void SceneNode::visitInside(AffineTransform parentToWorld)
{
    if (!m_visible)
        return;
    visitWith(nodeToParentTransform().multiply(parentToWorld));
    DrawContext::setNodeTransform(parentToWorld);
}

void SceneNode::visitWith(const AffineTransform& nodeToWorld)
{
    m_visitTransform = nodeToWorld;
    m_visiting = true;
    // The index carries on from the first loop to the second. With children at z -1, 0 and 2, the
    // first loop visits one, the node draws itself, and the second continues at index 1.
    std::size_t i = 0;
    if (m_children) {
        const std::vector<EngineObject*>& items = m_children->data();
        for (; i < items.size() && static_cast<SceneNode*>(items[i])->m_zOrder < 0; ++i)
            static_cast<SceneNode*>(items[i])->visit();
    }
    // Drawing code works in the node's own space; the renderer maps it through this transform.
    DrawContext::setNodeTransform(m_visitTransform);
    draw();
    if (m_children) {
        const std::vector<EngineObject*>& items = m_children->data();
        for (; i < items.size(); ++i)
            static_cast<SceneNode*>(items[i])->visit();
    }
    // From here on the stored transform counts as stale, and a child visited on its own walks up
    // the parents instead.
    m_visiting = false;
}

// The result is cached until a geometry setter marks it dirty, so new code that changes position,
// anchor, size, scale or rotation must mark it too.
AffineTransform SceneNode::nodeToParentTransform() const
{
    if (!m_transformDirty)
        return m_transform;
    // parent = position (+ anchor when the anchor is not relative) + rotate(scale(p − anchor)).
    constexpr float kRadiansPerDegree = 3.14159265358979f / 180;
    // Rotation counts clockwise while the trigonometric functions count counterclockwise, hence
    // the minus: at 90 degrees the node's x axis points along negative y.
    float radians = -m_rotation * kRadiansPerDegree;
    float cosine = m_rotation == 0 ? 1 : std::cos(radians);
    float sine = m_rotation == 0 ? 0 : std::sin(radians);
    AffineTransform t(cosine * m_scaleX, sine * m_scaleX, -sine * m_scaleY, cosine * m_scaleY, 0, 0);
    Point anchor = getAnchorPointInPoints();
    // Subtracting the scaled and rotated anchor makes the anchor land on the origin point. For
    // size 100, anchor 0.5, scale 2 and position 200, the turned anchor is 100 and the translation
    // 100, so local 50 maps to 200. With the relative anchor off, the translation is 150 and the
    // anchor lands on 250.
    Point turnedAnchor = {t.a * anchor.x + t.c * anchor.y, t.b * anchor.x + t.d * anchor.y};
    Point origin = m_relativeAnchor ? m_position : m_position + anchor;
    t.tx = origin.x - turnedAnchor.x;
    t.ty = origin.y - turnedAnchor.y;
    m_transform = t;
    m_transformDirty = false;
    return t;
}

AffineTransform SceneNode::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    // Goes from the nearest parent outwards, since each product applies the transform gathered so
    // far and then the next parent's. The order cannot be swapped.
    for (const SceneNode* p = m_parent; p; p = p->m_parent)
        t = t.multiply(p->nodeToParentTransform());
    return t;
}

AffineTransform SceneNode::nodeToWorldTransformInPixels() const
{
    AffineTransform t = nodeToWorldTransform();
    float scale = contentScale();
    // The other four values are ratios and are the same in points and pixels.
    t.tx *= scale;
    t.ty *= scale;
    return t;
}

Point SceneNode::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }

Point SceneNode::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }

Point SceneNode::convertToNodeSpaceAR(const Point& world) const
{
    // The anchor point itself comes out as (0, 0).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Point SceneNode::convertToWorldSpaceAR(const Point& local) const
{
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Point SceneNode::convertTouchToNodeSpace(const Touch* touch) const
{
    // A null touch gives a default Point, which callers cannot tell from a touch at that place.
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point SceneNode::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

Rect SceneNode::boundingBox() const
{
    // Only this node's own content size counts; children that reach beyond it are not included.
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// An interval of 0 makes the selector fire on every tick.
void SceneNode::schedule(ScheduleSelector selector) { schedule(selector, 0); }

void SceneNode::schedule(ScheduleSelector selector, float interval)
{
    // On a node that is not running the timer starts paused, and onEnter resumes it later.
    Scheduler::sharedScheduler()->scheduleSelector(selector, this, interval, !m_running);
}

void SceneNode::unschedule(ScheduleSelector selector)
{
    Scheduler::sharedScheduler()->unscheduleSelector(selector, this);
}

void SceneNode::scheduleUpdateWithPriority(int priority)
{
    Scheduler::sharedScheduler()->scheduleUpdateForTarget(this, priority, !m_running);
}

void SceneNode::unscheduleUpdate() { Scheduler::sharedScheduler()->unscheduleUpdateForTarget(this); }

void SceneNode::unscheduleAllSelectors() { Scheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(this); }

void SceneNode::pauseSchedulerAndActions()
{
    Scheduler::sharedScheduler()->pauseTarget(this);
    ActionManager::sharedManager()->pauseTarget(this);
}

void SceneNode::resumeSchedulerAndActions()
{
    Scheduler::sharedScheduler()->resumeTarget(this);
    ActionManager::sharedManager()->resumeTarget(this);
}

Action* SceneNode::runAction(Action* action)
{
    if (!action)
        return nullptr;
    // An action given to a node outside the running scene waits in the manager until onEnter
    // resumes the node.
    ActionManager::sharedManager()->addAction(action, this, !m_running);
    return action;
}

void SceneNode::stopAllActions() { ActionManager::sharedManager()->removeAllActionsFromTarget(this); }

void SceneNode::stopAction(Action* action)
{
    // An action running on another node is left alone.
    if (action && action->getTarget() == this)
        ActionManager::sharedManager()->removeAction(action);
}

void SceneNode::stopActionByTag(int tag) { ActionManager::sharedManager()->removeActionByTag(tag, this); }

Action* SceneNode::getActionByTag(int tag) const { return ActionManager::sharedManager()->getActionByTag(tag, this); }

unsigned int SceneNode::numberOfRunningActions() const
{
    return ActionManager::sharedManager()->numberOfRunningActionsInTarget(this);
}
