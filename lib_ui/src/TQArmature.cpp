// The armature widget.
#include "TQArmature.h"

#include "Armature.h"
#include "ArmatureAnimation.h"
#include "ArmatureData.h"
#include "Bone.h"
#include "TQAsyncLoadArmature.h"
#include "TQPath.h"
#include "UiMetrics.h"

namespace TQEngine {

// Shows a skeletal figure whose files load asynchronously. A name starts a load through
// addArmatureFileInfo, and loadArmatureEnd later builds the figure and adds it as a child. Until
// then m_armature is null, so the movement, speed, facing and callbacks are kept in fields and put
// on each figure when it is built. Other calls, such as those for colour and displays, act on the
// present figure only.
TQ_RUNTIME_CLASS_RECORD(TQArmature, TQNode);

namespace {
constexpr int kEasing = 10000;
constexpr int kDurationTo = -1;

TQString* armatureFile(const char* name, const char* extension)
{
    return TQPath::getResourceFile((std::string("common/Armature/") + name + extension).c_str());
}
} // namespace

TQArmature* TQArmature::create(const char* name, EngineObject* target, CallFuncSelector selector)
{
    auto* armature = new TQArmature();
    armature->autorelease();
    return armature->init(name, target, selector) ? armature : nullptr;
}

TQArmature::~TQArmature() { detachArmature(); }

// The result of the load request is ignored: with files missing, the widget is still made but has
// no figure.
bool TQArmature::init(const char* name, EngineObject* target, CallFuncSelector selector)
{
    if (!name || !TQNode::init())
        return false;
    if (m_name.toStdString() != name) {
        m_name = name;
        addArmatureFileInfo(name);
    }
    m_onLoadEnd = {target, selector};
    return true;
}

bool TQArmature::setArmatureName(const char* name)
{
    if (!name || m_name.toStdString() == name)
        return false;
    m_name = name;
    return addArmatureFileInfo(name);
}

bool TQArmature::addArmatureFileInfo(const char* name)
{
    TQString* image = armatureFile(name, ".png");
    TQString* plist = armatureFile(name, ".plist");
    TQString* xml = armatureFile(name, ".xml");
    // One missing file is enough to start no load; a figure already shown stays.
    if (!image || !plist || !xml)
        return false;
    // Counted before the request, because loadArmatureEnd takes one off for each arrival.
    ++m_pendingLoads;
    TQAsyncLoadArmature::shared()->loadArmature(image->getData(), plist->getData(), xml->getData(), this,
                                                callFuncSelector(&TQArmature::loadArmatureEnd));
    return true;
}

// The figure reports to this widget; once it leaves, it reports to nobody and runs no more.
void TQArmature::detachArmature()
{
    if (!m_armature)
        return;
    Armature* armature = m_armature;
    // Cleared before anything else, so calls that come in during the removal find no figure.
    m_armature = nullptr;
    ArmatureAnimation* animation = armature->getAnimation();
    animation->setMovementCompleteCallback(nullptr, nullptr);
    animation->setFrameCallback(nullptr, nullptr);
    // Comes last, since the parent may hold the final reference and the animation is still used
    // above.
    if (armature->getParent() == this)
        armature->removeFromParentAndCleanup(true);
}

// Stores the request first, so a call made before the figure exists is carried out by
// loadArmatureEnd. A later call replaces the stored one.
void TQArmature::play(const char* movement, int loop, int tweenDuration)
{
    if (!movement)
        return;
    m_loop = loop;
    m_movementName = movement;
    m_tweenDuration = tweenDuration;
    if (!m_armature)
        return;
    ArmatureAnimation* animation = m_armature->getAnimation();
    animation->stop();
    // The old movement has stopped by now, so an unknown name or a widget not meant to show leaves
    // the figure still.
    if (isShowingWanted() && animation->getAnimationData()->hasMovement(movement))
        animation->play(movement, kDurationTo, tweenDuration, loop, kEasing);
}

void TQArmature::playByIndex(int index, int loop, int tweenDuration)
{
    m_loop = loop;
    m_movementIndex = index;
    m_tweenDuration = tweenDuration;
    if (!m_armature)
        return;
    ArmatureAnimation* animation = m_armature->getAnimation();
    animation->stop();
    if (isShowingWanted())
        animation->playByIndex(index, kDurationTo, tweenDuration, loop, kEasing);
}

void TQArmature::setSelectorOnComplete(EngineObject* target, CallFuncSelector selector)
{
    // A null target or selector is ignored and does not clear the callback set before.
    if (!target || !selector)
        return;
    m_onComplete = {target, selector};
    if (m_armature)
        m_armature->getAnimation()->setMovementCompleteCallback(target, selector);
}

void TQArmature::setSelectorOnDrawFrame(EngineObject* target, CallFuncSelector selector)
{
    if (!target || !selector)
        return;
    m_onFrame = {target, selector};
    if (m_armature)
        m_armature->getAnimation()->setFrameCallback(target, selector);
}

void TQArmature::luaSetSelectorOnComplete(int handler)
{
    if (!handler)
        return;
    m_luaComplete = handler;
    if (m_armature)
        m_armature->getAnimation()->setScriptCompleteHandler(handler);
}

void TQArmature::luaSetSelectorOnDrawFrame(int handler)
{
    if (!handler)
        return;
    m_luaFrame = handler;
    if (m_armature)
        m_armature->getAnimation()->setScriptFrameHandler(handler);
}

void TQArmature::setSelectorOnLoadEnd(EngineObject* target, CallFuncSelector selector)
{
    m_onLoadEnd = {target, selector};
    // A figure that is already there counts as loaded, so a late caller is told at once. The
    // selector stays stored and is called again after each later build.
    if (m_armature)
        m_onLoadEnd.call();
}

void TQArmature::luaSetSelectorOnLoadEnd(int handler)
{
    m_luaLoadEnd.set(handler);
    if (m_armature)
        m_luaLoadEnd.callWithInt(getTag());
}

void TQArmature::setAnimationScale(float factor)
{
    m_speed = factor;
    if (m_armature)
        m_armature->getAnimation()->setSpeedScale(factor);
}

void TQArmature::setTowardX(bool toward)
{
    // An unchanged flag ends here; loadArmatureEnd has to work round this check to reach
    // applyFacing.
    if (toward == m_towardX)
        return;
    m_towardX = toward;
    applyFacing(toward, true);
}

void TQArmature::setTowardY(bool toward)
{
    if (toward == m_towardY)
        return;
    m_towardY = toward;
    applyFacing(toward, false);
}

void TQArmature::applyFacing(bool toward, bool horizontal)
{
    if (!m_armature)
        return;
    const float scale = horizontal ? m_armature->getScaleX() : m_armature->getScaleY();
    // A set flag means a negative scale, a cleared one a positive scale, and the size is kept: 0.5
    // becomes -0.5 when toward is true, and a second pass changes nothing.
    if ((scale > 0 && toward) || (scale < 0 && !toward)) {
        if (horizontal)
            m_armature->setScaleX(-scale);
        else
            m_armature->setScaleY(-scale);
    }
}

void TQArmature::setBindingPoint(const Point& point)
{
    // Without a figure the point is dropped. Once set, it survives a reload, because
    // loadArmatureEnd copies the old figure's position.
    if (m_armature)
        m_armature->setPosition(point);
}

void TQArmature::addDisplay(const char* boneName, const char* image, int index)
{
    Bone* bone = m_armature && boneName ? m_armature->getBone(boneName) : nullptr;
    if (bone && image)
        bone->addDisplay(image, index);
}

void TQArmature::changeDisplayByIndex(const char* boneName, int index)
{
    if (Bone* bone = m_armature && boneName ? m_armature->getBone(boneName) : nullptr)
        bone->changeDisplayByIndex(index);
}

void TQArmature::setColor(const Color3B& color)
{
    // Not stored, so a figure built later does not receive this colour.
    if (m_armature)
        m_armature->setColor(color);
}

void TQArmature::pause()
{
    if (m_armature)
        m_armature->getAnimation()->pause();
}

void TQArmature::resume()
{
    if (m_armature)
        m_armature->getAnimation()->resume();
}

int TQArmature::getMovementCount() const { return m_armature ? m_armature->getAnimation()->getMovementCount() : 0; }

ArmatureAnimation* TQArmature::getAnimation() const { return m_armature ? m_armature->getAnimation() : nullptr; }

void TQArmature::loadArmatureEnd()
{
    // Asking for one name and then another makes two pending loads: the first arrival leaves 1 and
    // returns, the second reaches 0 and builds from m_name, the latest name.
    if (--m_pendingLoads > 0)
        return; // only the last arrival builds the figure
    m_pendingLoads = 0;
    float scaleX, scaleY;
    Point position;
    // A replaced figure hands its scale and position to the new one; the first figure starts at
    // the art scale and the origin.
    if (m_armature) {
        scaleX = m_armature->getScaleX();
        scaleY = m_armature->getScaleY();
        position = m_armature->getPosition();
        detachArmature();
    } else {
        scaleX = scaleY = artScale();
    }
    m_loadedName = m_name;
    Armature* armature = Armature::create(m_name.toStdString());
    // When creation fails the widget stays without a figure and no load-end callback runs, but the
    // stored settings wait for the next load.
    if (!armature)
        return;
    m_armature = armature;
    armature->setScaleX(scaleX);
    armature->setScaleY(scaleY);
    // Added through the engine's node, as TQNode switches these forms off. The z order of -1 puts
    // the figure behind children at 0 or above.
    SceneNode::addChild(armature, -1, armature->getTag());
    armature->setAnchorPoint(Point());
    armature->setPosition(position);

    ArmatureAnimation* animation = armature->getAnimation();
    // A stored name goes before a stored index; with neither, no movement is started here.
    if (!m_movementName.empty()) {
        play(m_movementName.c_str(), m_loop, m_tweenDuration);
    } else if (m_movementIndex >= 0) {
        animation->stop();
        if (isShowingWanted())
            animation->playByIndex(m_movementIndex, kDurationTo, m_tweenDuration, m_loop, kEasing);
    }
    setContentSize(armature->getContentSize());
    // The mirror is put on again through the flags, so a kept scale that is mirrored already stays so.
    m_towardX = !m_towardX;
    // Flipping the flags first gets the setters past their check for an unchanged value. With
    // m_towardX true it turns false, setTowardX(true) restores it, and applyFacing leaves a kept
    // scale of -0.5 alone but turns 0.5 into -0.5.
    m_towardY = !m_towardY;
    setTowardX(!m_towardX);
    setTowardY(!m_towardY);
    if (m_onComplete.isSet())
        animation->setMovementCompleteCallback(m_onComplete.target, m_onComplete.selector);
    if (m_onFrame.isSet())
        animation->setFrameCallback(m_onFrame.target, m_onFrame.selector);
    if (m_luaComplete)
        animation->setScriptCompleteHandler(m_luaComplete);
    if (m_luaFrame)
        animation->setScriptFrameHandler(m_luaFrame);
    animation->setSpeedScale(m_speed);
    // Told last, so the listeners find the figure placed, sized and with its settings applied.
    m_onLoadEnd.call();
    m_luaLoadEnd.callWithInt(getTag());
}

} // namespace TQEngine
