// The busy overlay.
#include "TQActivityIndicator.h"

#include "Director.h"
#include "HeldReference.h"
#include "Scene.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQLabel.h"
#include "TouchDispatcher.h"
#include "UiMetrics.h"

#include <climits>

namespace TQEngine {

// Puts one node over the running scene and takes it away again when a scheduled close falls due or
// close is called. showWithText does the work: it detaches the node, adds it on top of the current
// scene, restarts the timer and updates the label. init is a separate step that supplies the
// spinner; without it the overlay still shows and takes touches. A file-wide flag lets one
// initialised indicator exist at a time.
TQActivityIndicator* TQActivityIndicator::_singleton = nullptr;

namespace {
constexpr int kSpinner = 58010;
constexpr float kLabelFontSize = 15;
// Below the middle for the text, above it for the spinner (points).
constexpr float kLabelDrop = 20;
constexpr float kSpinnerRise = 30;

// An initialised indicator lives.
bool g_initialised = false;

// One source for the selector, so that schedule and unschedule name the same timer.
ScheduleSelector timedClose() { return scheduleSelector(&TQActivityIndicator::closeAfter30Second); }
} // namespace

TQActivityIndicator* TQActivityIndicator::getSingleton() { return Singleton::get(); }

// A shown indicator leaves the scene first: the scene would otherwise keep a node whose shared holder is gone,
// and the scripts still holding it would not see it end.
void TQActivityIndicator::purgeSingleton()
{
    if (TQActivityIndicator* shown = Singleton::peek())
        shown->close();
    Singleton::purge();
}

TQActivityIndicator::~TQActivityIndicator()
{
    // An indicator whose init failed must not clear the flag, as it belongs to the one that
    // succeeded.
    if (m_initialised)
        g_initialised = false;
    if (m_animation) {
        m_animation->cleanup();
        m_animation->release();
    }
    engineClear(m_label);
}

bool TQActivityIndicator::init()
{
    TQAnimation* spinner =
        TQAnimationFactory::getSingleton()->generateAnimationFormPlist(kSpinner, kSpinner, EnumFrameAnchorCenter);
    if (!spinner)
        return false;
    // Retained before the old spinner is released, so being handed the same animation again does
    // no harm.
    spinner->retain();
    if (m_animation) {
        m_animation->cleanup();
        m_animation->release();
    }
    m_animation = spinner;
    if (g_initialised || !TQNode::init())
        return false;
    m_animation->startup();
    g_initialised = true;
    m_initialised = true;
    return true;
}

void TQActivityIndicator::show(float seconds) { showWithText(nullptr, seconds); }

void TQActivityIndicator::showWithText(const char* text, float seconds)
{
    // The running scene or the caller may hold the last reference besides the parent.
    HeldReference hold(this);
    if (getParent())
        removeFromParentAndCleanup(true);
    Scene* scene = Director::sharedDirector()->getRunningScene();
    if (!scene)
        return;
    setIsTouchEnabled(true);
    scene->addChild(this, INT_MAX, getTag());
    // The old timer goes first, so the countdown starts afresh: shown for 10 seconds and again for
    // 5 after 8 have passed, it closes at 13.
    unschedule(timedClose());
    schedule(timedClose(), seconds);
    // Built at the first show and kept by the reference from new, so the label outlives its
    // removal from the node when a later show has no text.
    if (!m_label) {
        const float s = uiScale().x;
        m_label = new TQLabel();
        m_label->initWithString("waiting", kDefaultFontName,
                                s * kLabelFontSize * Director::sharedDirector()->getContentScaleFactor());
        m_label->setAnchorPoint(Point(0.5f, 0.5f));
        const Size window = Director::sharedDirector()->getWinSize();
        // With a window 480 high and a scale of 1 the label's centre lies at 240 - 20 = 220.
        m_label->setPosition(Point(window.width / 2, window.height / 2 - kLabelDrop * s));
    }
    if (text && *text) {
        m_label->setText(text);
        if (!m_label->getParent())
            SceneNode::addChild(m_label, 0, 0);
    } else if (m_label->getParent()) {
        m_label->removeFromParentAndCleanup(true);
    }
}

void TQActivityIndicator::close()
{
    // Runs even when nothing is shown; it also ends the timer, which would otherwise repeat.
    unschedule(timedClose());
    if (!getParent())
        return;
    setIsTouchEnabled(false);
    removeFromParentAndCleanup(true);
}

void TQActivityIndicator::closeAfter30Second(float) { close(); }

void TQActivityIndicator::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, INT_MIN, true);
}

bool TQActivityIndicator::ccTouchBegan(Touch*, TouchEvent*) { return true; }

void TQActivityIndicator::draw()
{
    TQNode::draw();
    if (!m_animation)
        return;
    const Size& size = getContentSize();
    m_animation->setPosition(Point(size.width / 2, size.height / 2 - kSpinnerRise));
    m_animation->drawEx(getContentSizeInPixels(), nullptr);
}

} // namespace TQEngine
