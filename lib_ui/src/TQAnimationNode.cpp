// The animation node.
#include "TQAnimationNode.h"

#include "TQAnimation.h"
#include "UiMetrics.h"

namespace TQEngine {

// Wraps one retained frame animation as a node: setAnimation swaps it, places it and starts it,
// and draw paints it after the node's own drawing. Completion travels from the animation to
// onComplete, which passes it on to the stored target. That link is made by
// setAutoremoveOnComplete, so it must be called after setAnimation, and again for each new
// animation.
TQ_RUNTIME_CLASS_RECORD(TQAnimationNode, TQNode);

TQAnimationNode* TQAnimationNode::node() { return autoreleasedAfterInit(new TQAnimationNode()); }

TQAnimationNode* TQAnimationNode::nodeWithAnimation(TQAnimation* animation, bool scaled)
{
    TQAnimationNode* made = node();
    if (made)
        made->setAnimation(animation, scaled);
    return made;
}

TQAnimationNode::~TQAnimationNode()
{
    if (m_animation) {
        m_animation->cleanup();
        m_animation->release();
    }
}

void TQAnimationNode::setAnimation(TQAnimation* animation, bool scaled)
{
    engineSafeRetain(animation);
    if (m_animation) {
        m_animation->cleanup();
        m_animation->release();
    }
    m_animation = animation;
    if (!animation)
        return;
    const Rect frame = animation->getUseFrameRect() ? animation->getFrameRect() : animation->getSourceFrameRect();
    // The frame's offset from the animation's own position, so where the animation stood before
    // does not matter. With an origin y of -70, a position y of 10, a frame of 100 by 80 and c of
    // 0.5, dy is -80, the new position (25, 40) and the node's size (50, 40).
    const float dy = frame.origin.y - animation->getPosition().y;
    const float c = scaled ? artScale() : 1;
    animation->setScale(Point(c, c));
    animation->setPosition(Point(c * frame.size.width * 0.5f, -c * dy));
    // Calls the base directly because this class's own setContentSize ignores its argument.
    SceneNode::setContentSize(frame.size * c);
    animation->startup();
}

void TQAnimationNode::setAutoremoveOnComplete(bool autoremove)
{
    if (!m_animation)
        return;
    m_animation->setAutoremoveOnComplete(autoremove);
    m_animation->setSelectorOnComplete(this, objectCallbackSelector(&TQAnimationNode::onComplete));
}

void TQAnimationNode::setSelectorOnComplete(EngineObject* target, NodeCallbackSelector selector)
{
    m_completeTarget = target;
    m_completeSelector = selector;
}

void TQAnimationNode::onComplete(EngineObject*)
{
    if (!m_completeTarget || !m_completeSelector)
        return;
    // The selector usually removes this node; it lives to the end of the call.
    retain();
    (m_completeTarget->*m_completeSelector)(this);
    release();
}

void TQAnimationNode::setCurrentFrameIndex(unsigned char index)
{
    if (m_animation)
        m_animation->setCurrentFrameIndex(index);
}

void TQAnimationNode::setAnimationColor(const Color4B& color)
{
    if (m_animation)
        m_animation->setColor(color);
}

void TQAnimationNode::setContentSize(const Size&) {}

void TQAnimationNode::draw()
{
    TQNode::draw();
    if (m_animation)
        m_animation->drawEx(getContentSizeInPixels(), nullptr);
}

} // namespace TQEngine
