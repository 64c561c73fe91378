// The widget base node.
#include "TQNode.h"

#include "Director.h"
#include "Scheduler.h"
#include "TQDraw.h"
#include "TouchDispatcher.h"

namespace TQEngine {

// Gives widgets their common start-up, child handling and drawing. Construction schedules a check
// that cleans the node up if it still has no parent when the scheduler runs it. Adding a child
// marks the node dirty, and the next visit then hands its clip settings down to the children.
TQRuntimeClass TQNode::classTQNode = {"TQNode", static_cast<int>(sizeof(TQNode)), nullptr, nullptr};

namespace {
ScheduleSelector cleanupCheck() { return scheduleSelector(&TQNode::doCleanupIfNotBeAdded); }
} // namespace

TQNode* TQNode::node() { return autoreleasedAfterInit(new TQNode()); }

TQNode::TQNode() { Scheduler::sharedScheduler()->scheduleSelector(cleanupCheck(), this, 0, false); }

bool TQNode::init()
{
    // A second call fails and leaves size and position as they are.
    if (m_initDone)
        return false;
    m_initDone = true;
    // The qualified call bypasses overrides, so a subclass's layout code does not run during init.
    SceneNode::setContentSize(Director::sharedDirector()->getWinSize());
    setIsRelativeAnchorPoint(true);
    setAnchorPoint(Point(0, 0));
    setPosition(Point(0, 0));
    return true;
}

bool TQNode::isKindOfClass(const TQRuntimeClass* record) const { return getRuntimeClass()->isKindOf(record); }

void TQNode::addChild(TQNode* child)
{
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void TQNode::addChild(TQNode* child, int zOrder)
{
    if (child)
        addChild(child, zOrder, child->getTag());
}

void TQNode::addChild(TQNode* child, int zOrder, int tag)
{
    SceneNode::addChild(child, zOrder, tag);
    m_childrenDirty = true;
}

// The overloads for plain scene nodes add nothing; only children typed as TQNode get in.
void TQNode::addChild(SceneNode*) {}

void TQNode::addChild(SceneNode*, int) {}

void TQNode::addChild(SceneNode*, int, int) {}

void TQNode::removeChild(TQNode* child, bool cleanup) { SceneNode::removeChild(child, cleanup); }

void TQNode::doCleanupIfNotBeAdded(float)
{
    // The check is scheduled with interval 0 and would repeat, so it first takes itself off.
    undoCleanupIfNotBeAdded();
    if (!getParent())
        cleanup();
}

void TQNode::undoCleanupIfNotBeAdded() { Scheduler::sharedScheduler()->unscheduleSelector(cleanupCheck(), this); }

void TQNode::draw()
{
    Layer::draw();
    // Alpha 0 means no background.
    if (m_backgroundColor.a != 0) {
        const Size& size = getContentSize();
        TQDraw::drawRecttangle(Rect(0, 0, size.width, size.height), m_backgroundColor);
    }
}

void TQNode::visit()
{
    if (getIsTouchEnabled() && getIsVisible())
        Director::sharedDirector()->getTouchDispatcher()->refreshStandardDelegate(this);
    Layer::visit();
    // The children were already visited above, so a clip change moves down one level per visit.
    if (!m_childrenDirty)
        return;
    if (ObjectArray<SceneNode>* children = SceneNode::getChildren()) {
        for (EngineObject* item : children->data()) {
            if (!item)
                break;
            if (auto* child = dynamic_cast<TQNode*>(item)) {
                child->m_childrenDirty = true;
                child->m_isClip = m_isClip;
                child->m_clipRect = m_clipRect;
            }
        }
    }
    m_childrenDirty = false;
}

} // namespace TQEngine
