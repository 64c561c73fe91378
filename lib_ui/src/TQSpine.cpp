// The skeletal animation widget.
#include "TQSpine.h"

#include "Director.h"
#include "EngineLog.h"
#include "TQAsyncLoadSpine.h"
#include "TQPath.h"
#include "UiMetrics.h"

#include <cstring>

namespace TQEngine {

// Shows a skeleton that a shared loader delivers later through onLoaded. Setters write their value
// to the widget and, when a skeleton is present, pass it on, so that onLoaded can apply the stored
// values to each new arrival. The wanted name decides which delivery is accepted, so it has to be
// stored before a request goes out. Replacing a skeleton goes through dropSkeleton, which detaches
// its listeners before removing it.
TQ_RUNTIME_CLASS_RECORD(TQSpine, TQNode);

TQSpine* TQSpine::create(const char* name, bool scaled)
{
    auto* spine = new TQSpine();
    // Autoreleased before init, so a widget whose init fails is still freed by the pool.
    spine->autorelease();
    return spine->init(name, scaled) ? spine : nullptr;
}

TQSpine::~TQSpine() { dropSkeleton(); }

bool TQSpine::init(const char* name, bool scaled)
{
    if (!name || !*name)
        return false;
    m_name = name;
    // A widget that already holds a skeleton refuses another init; setName is the way to change
    // it.
    if (!TQNode::init() || m_skeleton)
        return false;
    m_scaled = scaled;
    // Both files are looked up before anything is requested, so a missing one makes init fail at
    // once.
    if (!getSkeletonDataPath() || !getAtlasPath())
        return false;
    requestSkeleton();
    return true;
}

TQString* TQSpine::getSkeletonDataPath() const
{
    return TQPath::getResourceFile(TQAsyncLoadSpine::skeletonPath(m_name).c_str());
}

TQString* TQSpine::getAtlasPath() const { return TQPath::getResourceFile(TQAsyncLoadSpine::atlasPath(m_name).c_str()); }

void TQSpine::requestSkeleton()
{
    TQAsyncLoadSpine::shared()->loadSkeletonData(m_name.c_str(), this, nodeCallbackSelector(&TQSpine::onLoaded));
}

// The skeleton reports to this widget; once it leaves, it reports to nobody and runs no more.
void TQSpine::dropSkeleton()
{
    if (!m_skeleton)
        return;
    SkeletalAnimation* skeleton = m_skeleton;
    // Cleared first, so code that runs during the removal already finds the widget without a
    // skeleton.
    m_skeleton = nullptr;
    skeleton->setCompleteListener(nullptr, nullptr);
    skeleton->setEventListener(nullptr, nullptr);
    // setSkeletonAnimation can store a skeleton that is not a child of this widget, and such a one
    // is left where it is.
    if (skeleton->getParent() == this)
        skeleton->removeFromParentAndCleanup(true);
}

void TQSpine::setName(const char* name)
{
    const std::string wanted = name ? name : "";
    if (wanted == m_name)
        return;
    // Stored before the request, since onLoaded compares against it. After a change from "a" to
    // "b", a late delivery of "a" no longer matches and is dropped. A null name counts as empty,
    // and going back to the former name after an empty one loads it again.
    m_name = wanted;
    if (m_name.empty())
        return;
    dropSkeleton();
    requestSkeleton();
}

void TQSpine::playAnimation(int trackIndex, const char* name, bool loop)
{
    if (!name || !*name)
        return;
    if (m_skeleton)
        m_skeleton->setAnimation(trackIndex, name, loop);
    // One request is remembered, the latest. After playing on track 0 and then on track 1, a new
    // skeleton starts only the one on track 1.
    m_playTrack = trackIndex;
    m_playName = name;
    m_playLoop = loop;
}

void TQSpine::setFlipX(bool flipped)
{
    m_flipX = flipped;
    if (m_skeleton)
        m_skeleton->setFlipX(flipped);
}

void TQSpine::setFlipY(bool flipped)
{
    m_flipY = flipped;
    if (m_skeleton)
        m_skeleton->setFlipY(flipped);
}

bool TQSpine::getFlipX() const { return m_skeleton ? m_skeleton->getFlipX() == 1 : m_flipX; }

bool TQSpine::getFlipY() const { return m_skeleton ? m_skeleton->getFlipY() == 1 : m_flipY; }

void TQSpine::setColor(const Color3B& color)
{
    TQNode::setColor(color);
    if (m_skeleton)
        m_skeleton->setColor(color);
}

float TQSpine::getTimeScale() const { return m_skeleton ? m_skeleton->getTimeScale() : m_timeScale; }

void TQSpine::setTimeScale(float scale)
{
    if (getTimeScale() == scale)
        return;
    if (m_skeleton)
        m_skeleton->setTimeScale(scale);
    m_timeScale = scale;
}

void TQSpine::setEventListener(EngineObject* target, SkeletalEventSelector selector)
{
    // The skeleton calls this listener directly, so it is kept here to be registered again on each
    // new skeleton. The complete listener needs no such step, as onComplete reads it at every
    // completion.
    m_eventListener = {target, selector};
    if (m_skeleton)
        m_skeleton->setEventListener(target, selector);
}

void TQSpine::setSelectorOnLoadEnd(EngineObject* target, NodeCallbackSelector selector)
{
    m_loadEnd.setCallback(target, selector);
    // The selector also stays stored, so it runs again when a later skeleton arrives.
    if (m_skeleton && target && selector)
        m_loadEnd.runCallback(m_skeleton);
}

void TQSpine::luaSetSelectorOnLoadEnd(int handler)
{
    m_loadEnd.set(handler);
    if (m_skeleton)
        m_loadEnd.callWithInt(getTag());
}

void TQSpine::luaSetSelectorOnComplete(int handler) { m_complete.set(handler); }

void TQSpine::onComplete(SkeletalTrackEntry* entry)
{
    m_completeListener.call(entry);
    m_complete.callWithInt(getTag());
}

Rect TQSpine::getBoundingBox() const
{
    if (!m_skeleton)
        return Rect();
    const float scale = Director::sharedDirector()->getContentScaleFactor();
    // The skeleton measures in pixels, so origin and size are both divided. At a scale factor of
    // 2, a box of 200 by 100 pixels becomes 100 by 50 points.
    const Rect box = m_skeleton->getBoundingBoxInPixels();
    return Rect(box.origin.x / scale, box.origin.y / scale, box.size.width / scale, box.size.height / scale);
}

void TQSpine::onLoaded(SceneNode* node)
{
    // The delivered node carries the name it was loaded for as a C string in its user data. A null
    // node or a missing name ends the delivery silently.
    const char* name = node ? static_cast<const char*>(node->getUserData()) : nullptr;
    if (!name || m_name != name)
        return; // an older request
    auto* skeleton = dynamic_cast<SkeletalAnimation*>(node);
    if (!skeleton) {
        EngineLog::log("TQSpine: %s did not arrive as a skeleton", name);
        return;
    }
    // Two requests for the same name can both be accepted, as after "a", "b", "a"; the later
    // arrival then replaces the earlier one.
    dropSkeleton();
    m_skeleton = skeleton;
    // The z order of -1 draws the skeleton behind children at 0 or above.
    SceneNode::addChild(skeleton, -1, skeleton->getTag());
    skeleton->setScale(m_scaled ? artScale() : 1);
    if (m_playTrack >= 0 && !m_playName.empty())
        skeleton->setAnimation(m_playTrack, m_playName, m_playLoop);
    skeleton->setFlipX(m_flipX);
    skeleton->setFlipY(m_flipY);
    // The setter compares with the new skeleton's own speed, because m_skeleton is already set,
    // and writes only when the two differ.
    setTimeScale(m_timeScale);
    skeleton->setColor(getColor());
    skeleton->setCompleteListener(this, skeletalCompleteSelector(&TQSpine::onComplete));
    skeleton->setEventListener(m_eventListener.target, m_eventListener.selector);
    // The load-end callbacks come last, so they receive a skeleton with everything applied and
    // what they change is not overwritten.
    m_loadEnd.runCallback(skeleton);
    m_loadEnd.callWithInt(getTag());
}

} // namespace TQEngine
