// A frame animation in the scene graph: the node takes its size from the animation's frame, draws the current
// frame and tells one code-side selector when the animation completes.
#pragma once

#include "Color.h"
#include "NodeCallbackAction.h"
#include "TQNode.h"

class TQAnimation;

namespace TQEngine {

class TQAnimationNode : public TQNode {
public:
    static TQRuntimeClass classTQAnimationNode;

    // A node without an animation, autoreleased; null when init fails.
    static TQAnimationNode* node();
    // node, then setAnimation.
    static TQAnimationNode* nodeWithAnimation(TQAnimation* animation, bool scaled = true);

    TQAnimationNode() = default;
    ~TQAnimationNode() override;
    TQAnimationNode(const TQAnimationNode&) = delete;
    TQAnimationNode& operator=(const TQAnimationNode&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQAnimationNode; }

    // Stops and lets go of the animation held (the new one retained first, so the same one survives) and starts
    // the new one, drawn at the art scale when scaled (else at 1) with its frame's lower edge on the node's
    // origin; the node becomes the scaled frame's size. Null keeps the node's size.
    void setAnimation(TQAnimation* animation, bool scaled = true);
    TQAnimation* getAnimation() const { return m_animation; }
    // Hands the flag to the animation and makes this node its completion target; nothing without an animation.
    void setAutoremoveOnComplete(bool autoremove);
    // Called with this node when the animation completes, once setAutoremoveOnComplete has been called. The
    // target is not retained.
    void setSelectorOnComplete(EngineObject* target, NodeCallbackSelector selector);
    void onComplete(EngineObject* animation);
    // Forwarded to the animation; nothing without one.
    void setCurrentFrameIndex(unsigned char index);
    void setAnimationColor(const Color4B& color);

    // The size follows the animation only: the argument is ignored.
    void setContentSize(const Size& size) override;
    // The background, then the animation's frame.
    void draw() override;

private:
    EngineObject* m_completeTarget = nullptr;
    NodeCallbackSelector m_completeSelector = nullptr;
    TQAnimation* m_animation = nullptr;
};

} // namespace TQEngine
