// A node that hosts one map character in the scene graph: it starts the role, draws it in its own box and
// keeps its size and the role's place in step with the role's animation.
#pragma once

#include "TQNode.h"

namespace TQEngine {

class TQRole;

class TQRoleNode : public TQNode {
public:
    static TQRuntimeClass classTQRoleNode;

    // An empty host, autoreleased; null when init fails.
    static TQRoleNode* node();
    // node, then setRole.
    static TQRoleNode* nodeWithRole(TQRole* role);

    TQRoleNode() = default;
    // Cleans the role up and lets go of it.
    ~TQRoleNode() override;
    TQRoleNode(const TQRoleNode&) = delete;
    TQRoleNode& operator=(const TQRoleNode&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQRoleNode; }

    // The size follows the role's animation only: the argument is ignored.
    void setContentSize(const Size& size) override;
    // The background, then the role when it is visible.
    void draw() override;

    virtual TQRole* getRole() const { return m_role; }
    // Retains the new role, cleans up and lets go of the old one, starts the new one, follows its animation
    // changes and places it.
    virtual void setRole(TQRole* role);
    // Places the role so that its animation's frame (or source box) fills this node, its lower edge on the
    // node's origin, and takes the frame's size.
    void onAnimationChange(TQRole* role);

private:
    TQRole* m_role = nullptr;
};

} // namespace TQEngine
