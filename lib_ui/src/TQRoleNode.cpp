// The role host node.
#include "TQRoleNode.h"

#include "TQAnimation.h"
#include "TQRole.h"

namespace TQEngine {

// Hosts one role inside the node graph. setRole starts the role and subscribes to its animation
// changes, onAnimationChange fits node and role to the frame, and draw passes this node's pixel
// box to the role.
TQ_RUNTIME_CLASS_RECORD(TQRoleNode, TQNode);

TQRoleNode* TQRoleNode::node() { return autoreleasedAfterInit(new TQRoleNode()); }

TQRoleNode* TQRoleNode::nodeWithRole(TQRole* role)
{
    TQRoleNode* made = node();
    if (made)
        made->setRole(role);
    return made;
}

TQRoleNode::~TQRoleNode()
{
    if (m_role) {
        m_role->cleanup();
        m_role->release();
    }
}

void TQRoleNode::setContentSize(const Size&) {}

void TQRoleNode::draw()
{
    TQNode::draw();
    if (m_role && m_role->getIsVisibled())
        m_role->drawEx(getContentSizeInPixels());
}

void TQRoleNode::setRole(TQRole* role)
{
    // Retaining before the release keeps the role alive when the same one is set again.
    engineSafeRetain(role);
    if (m_role) {
        m_role->cleanup();
        m_role->release();
    }
    m_role = role;
    if (!role)
        return;
    role->startup();
    role->setSelectorOnAnimationChange(this, roleCallbackSelector(&TQRoleNode::onAnimationChange));
    onAnimationChange(role);
}

void TQRoleNode::onAnimationChange(TQRole* role)
{
    TQAnimation* animation = role ? role->getAnimation() : nullptr;
    if (!animation)
        return;
    const Rect frame = animation->getUseFrameRect() ? animation->getFrameRect() : animation->getSourceFrameRect();
    const Point offset = frame.origin - animation->getPosition();
    // With a frame bottom 5 below the animation's position, offset.y is -5 and the role stands at
    // y 5.
    role->setPosition(Point(frame.size.width * 0.5f, -offset.y));
    SceneNode::setContentSize(frame.size);
}

} // namespace TQEngine
