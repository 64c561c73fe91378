// The drag node.
#include "TQDragNode.h"

#include "Director.h"
#include "SaturatingCast.h"
#include "ScaleTo.h"
#include "TQBaseScene.h"
#include "TQDetectLogObject.h"
#include "TQDragNodeDelegate.h"
#include "TQNinePatchFrame.h"
#include "TQPoint9Atlas.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

namespace TQEngine {

// Lets a finger lift a node out of its parent, carry it over the scene's UI node and put it back
// where it came from. ccTouchesBegan claims the class-wide s_current and calls anchorTouchStatus,
// which saves parent, position, tag and z order and moves the node; ccTouchesMoved then adds the
// finger's steps to its position. A lifted finger and a cancelled touch both end in drop, which
// restores the saved place and then reports the drop point. The saved values describe the old
// place, so the lift has to store them before it takes the node out of its parent.
TQ_RUNTIME_CLASS_RECORD(TQDragNode, TQNode);

TQDragNode* TQDragNode::s_current = nullptr;

namespace {
constexpr int kStandardTouchPriority = -128;
constexpr int kTopmost = 2147483647;
constexpr float kLiftScale = 1.1f;
constexpr float kLiftSeconds = 0.2f;
// The lifted node sits a little up and left of where it was, under the finger.
const Point kLiftOffset(-10, 10);

// Puts a child into a parent the way the parent takes children: a widget through its own add-child.
void attach(SceneNode* parent, SceneNode* child, int zOrder, int tag)
{
    // Both sides must be widgets for the widget add-child; with a plain scene node on either side
    // the base version is called by its qualified name, which bypasses an override.
    auto* widgetParent = dynamic_cast<TQNode*>(parent);
    auto* widget = dynamic_cast<TQNode*>(child);
    if (widgetParent && widget)
        widgetParent->addChild(widget, zOrder, tag);
    else
        parent->SceneNode::addChild(child, zOrder, tag);
}
} // namespace

TQDragNode* TQDragNode::node() { return autoreleasedAfterInit(new TQDragNode()); }

TQDragNode::~TQDragNode()
{
    if (s_current == this)
        s_current = nullptr;
    setOldParent(nullptr);
    engineSafeRelease(m_frame);
}

void TQDragNode::setOldParent(SceneNode* parent) { engineAssign(m_oldParent, parent); }

void TQDragNode::setFrameWith9AtlasFile(const char* png, const char* txt)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, 60);
    if (!png || !txt)
        return;
    engineSafeRelease(m_frame);
    m_frame = TQNinePatchFrame::load(png, txt, getContentSizeInPixels());
}

void TQDragNode::setFrame9AtlasType(unsigned char type)
{
    TQString* png = nullptr;
    TQString* txt = nullptr;
    if (TQNinePatchFrame::skinFiles(type, &png, &txt))
        setFrameWith9AtlasFile(*png, *txt);
}

void TQDragNode::setContentSize(const Size& size)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, 85);
    TQNode::setContentSize(size);
    TQNinePatchFrame::fit(m_frame, getContentSizeInPixels());
}

void TQDragNode::setColor(const Color4B& color)
{
    if (m_frame) {
        m_frame->setColor(color);
        setBackgroundColor(Color4B(0, 0, 0, 0));
    } else {
        setBackgroundColor(color);
    }
}

void TQDragNode::draw()
{
    TQNode::draw();
    if (m_frameVisible && m_frame)
        m_frame->draw();
}

void TQDragNode::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, kStandardTouchPriority);
}

bool TQDragNode::touchInside(const Touch* touch) const
{
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

void TQDragNode::ccTouchesBegan(TouchSet* touches, TouchEvent*)
{
    m_pressed = false;
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (!touch)
        return;
    if (m_status == DragNodeStatusDragIng && getIsVisible())
        touches->removeAllObjects();
    if (getIsClip() && !getClipRect().containsPoint(touch->getLocation()))
        return;
    // A press is refused while any drag node is being dragged, this one included, so a second
    // finger cannot overwrite the saved place.
    if (!touchInside(touch) || s_current)
        return;
    m_status = DragNodeStatusTimerStart;
    s_current = this;
    m_pressReference = convertToWorldSpace(getPosition());
    m_pressed = true;
    m_lastTouch = touch->locationInView();
    anchorTouchStatus(0);
}

void TQDragNode::anchorTouchStatus(float)
{
    // Held through the lift, because the callbacks or the removal from the parent may drop the
    // last other reference.
    retain();
    m_savedPosition = getPosition();
    setOldParent(getParent());
    m_oldTag = getTag();
    m_oldZOrder = getZOrder();
    if (m_delegate)
        m_delegate->onDragBegin(this);
    m_dragBegin.callWithInt(m_oldTag);

    // Without a running scene or a UI node the node stays in its parent, yet the drag still
    // starts.
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    if (TQNode* ui = scene ? scene->getUINode() : nullptr) {
        // Read while the node still hangs in its old parent, since the conversion goes through the
        // parent chain.
        Point world = convertToWorldSpace(getAnchorPointInPoints());
        removeFromParentAndCleanup(true);
        ui->addChild(this, kTopmost, kTopmost);
        setPosition(world + kLiftOffset);
    }
    m_status = DragNodeStatusDragIng;
    // Started after the move, because the removal with cleanup would stop an action already
    // running.
    runAction(ScaleTo::create(kLiftSeconds, kLiftScale, kLiftScale));
    release();
}

void TQDragNode::ccTouchesMoved(TouchSet* touches, TouchEvent*)
{
    if (s_current != this)
        return;
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (!touch || !m_pressed || m_status != DragNodeStatusDragIng)
        return;
    const Point& now = touch->locationInView();
    const Point& position = getPosition();
    // The touch's y grows downwards and the node's upwards, so the y step is subtracted the other
    // way round: a finger going from (100, 200) to (110, 190) moves the node by +10 in x and +10
    // in y.
    setPosition(Point(position.x + now.x - m_lastTouch.x, position.y + m_lastTouch.y - now.y));
    m_lastTouch = now;
    touches->removeAllObjects();
}

void TQDragNode::ccTouchesEnded(TouchSet*, TouchEvent*) { drop(); }

void TQDragNode::ccTouchesCancelled(TouchSet*, TouchEvent*) { drop(); }

void TQDragNode::drop()
{
    if (m_status == DragNodeStatusTimerStart)
        m_status = DragNodeStatusNULL;
    if (s_current != this)
        return;
    s_current = nullptr;
    if (m_status != DragNodeStatusDragIng)
        return;
    m_status = DragNodeStatusNULL;
    retain();
    // A copy, because putting the saved position back would otherwise change the point that is
    // reported.
    const Point dropPoint = getPosition();
    setScale(1);
    if (m_oldParent) {
        SceneNode* parent = m_oldParent;
        // setOldParent(nullptr) gives up the node's own hold on the parent; this one keeps the
        // parent alive until the reattachment is finished.
        parent->retain();
        removeFromParentAndCleanup(true);
        attach(parent, this, m_oldZOrder, m_oldTag);
        setPosition(m_savedPosition);
        setOldParent(nullptr);
        parent->release();
    }
    if (m_delegate)
        m_delegate->onDragEnd(this, dropPoint);
    m_dragEnd.callWithThreeInts(getTag(), saturatingCast<int>(dropPoint.x), saturatingCast<int>(dropPoint.y));
    release();
}

} // namespace TQEngine
