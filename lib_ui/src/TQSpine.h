// A widget showing a skeletal animation loaded by name in the background: what is asked before the skeleton
// arrives (the animation to play, flips, colour, speed, listeners) is kept and applied when it arrives, and an
// arrival for a name no longer wanted is ignored.
#pragma once

#include "EngineNodeHost.h"
#include "NodeCallbackAction.h"
#include "SkeletalAnimation.h"
#include "TQHandlerSlot.h"

#include <string>

namespace TQEngine {

class TQSpine : public EngineNodeHost {
public:
    static TQRuntimeClass classTQSpine;

    // A new widget after its init, autoreleased; null for an empty name, a failed init or a skeleton whose
    // two files ("common/spine/<name>/<name>.json" and ".atlas") are not both there. The scripts' form always
    // scales.
    static TQSpine* create(const char* name, bool scaled = true);
    TQSpine() = default;
    ~TQSpine() override;
    TQSpine(const TQSpine&) = delete;
    TQSpine& operator=(const TQSpine&) = delete;

    using TQNode::init;
    // Stores the name and whether the skeleton is drawn at the art scale, and asks for the skeleton.
    bool init(const char* name, bool scaled);
    TQRuntimeClass* getRuntimeClass() const override { return &classTQSpine; }
    // The two resolved files of the name, autoreleased, or null.
    TQString* getSkeletonDataPath() const;
    TQString* getAtlasPath() const;

    // Another skeleton: the current one goes and the new one loads (the files are not tested here). The current
    // name does nothing; an empty name is stored and keeps the current skeleton.
    void setName(const char* name);
    const std::string& getName() const { return m_name; }

    // Plays at once when the skeleton is there, and again on every arrival. An empty name is ignored.
    void playAnimation(int trackIndex, const char* name, bool loop);
    void setFlipX(bool flipped) override;
    void setFlipY(bool flipped);
    // The skeleton's flags, else the stored ones.
    bool getFlipX() const;
    bool getFlipY() const;
    // Tints the skeleton, now and on every arrival.
    void setColor(const Color3B& color) override;
    virtual float getTimeScale() const;
    virtual void setTimeScale(float scale);

    // Called with each completion of the skeleton; the event listener is the skeleton's own.
    void setCompleteListener(EngineObject* target, SkeletalCompleteSelector selector)
    {
        m_completeListener = {target, selector};
    }
    void setEventListener(EngineObject* target, SkeletalEventSelector selector);
    // Called with the skeleton when it arrives (at once when it is there).
    void setSelectorOnLoadEnd(EngineObject* target, NodeCallbackSelector selector);
    // Called with (tag) when the skeleton arrives (at once when it is there); the old handler is released.
    void luaSetSelectorOnLoadEnd(int handler);
    // Called with (tag) at each completion; the old handler is released.
    void luaSetSelectorOnComplete(int handler);
    void onComplete(SkeletalTrackEntry* entry);

    // The skeleton's box in points; the zero rectangle before it arrives.
    virtual Rect getBoundingBox() const;
    virtual SkeletalAnimation* getSkeletonAnimation() const { return m_skeleton; }
    // Replaces the pointer only.
    virtual void setSkeletonAnimation(SkeletalAnimation* skeleton) { m_skeleton = skeleton; }
    // The loader's delivery.
    virtual void onLoaded(SceneNode* node);

private:
    void requestSkeleton();
    void dropSkeleton();

    // A child of this node.
    SkeletalAnimation* m_skeleton = nullptr;
    float m_timeScale = 1;
    TargetSelector<SkeletalCompleteSelector> m_completeListener;
    TargetSelector<SkeletalEventSelector> m_eventListener;
    int m_playTrack = -1;
    std::string m_playName;
    bool m_playLoop = false;
    bool m_flipX = false, m_flipY = false;
    // The code-side load-end selector and the script's load-end handler.
    TQHandlerSlot m_loadEnd;
    TQHandlerSlot m_complete;
    std::string m_name;
    bool m_scaled = true;
};

} // namespace TQEngine
