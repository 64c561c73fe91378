// The dialogue widgets of the demo.
#include "DemoDialogs.h"

#include "Director.h"
#include "Global.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQMessageBox.h"
#include "TQNavigationController.h"
#include "TQScrollTip.h"
#include "TQSlideNode.h"
#include "TQVerbatimDisplayNode.h"
#include "TQWindow.h"
#include "TQWindowController.h"

#include <cstdio>
#include <cstring>

using namespace TQEngine;

namespace {
// After the demo's click (frame 38) and drag (frames 44 to 62), in seconds.
constexpr float kGuideEndsAt = 64.0f / 60;
constexpr float kNoticeSeconds = 4;
constexpr unsigned char kBarFrame = 27;
// Below the guided button, pointing up at it.
constexpr int kPointerBelow = 2;
// The summary's total is the length of this whole string, 26 bytes with the leading *05 counted.
const char* const kDialogue = "*05Welcome, hero! Tap Use.";

ScheduleSelector guideEnd() { return scheduleSelector(&DemoDialogs::endGuide); }

// The first button of the window on top of the scene's stack.
TQNode* guidedButton(TQBaseScene* scene)
{
    // Each link may be absent: no window controller, no window, or no child tagged 1 that is a
    // TQNode gives null, and init then leaves the guide out. The window must therefore be pushed
    // before the demo is created.
    TQWindowController* top = scene->getNavigationController()->topWindowController();
    TQWindow* window = top ? top->getWindow() : nullptr;
    return window ? dynamic_cast<TQNode*>(window->getChildByTag(1)) : nullptr;
}
} // namespace

DemoDialogs* DemoDialogs::create(TQBaseScene* scene)
{
    auto* demo = new DemoDialogs();
    demo->autorelease();
    // The object is already autoreleased when init runs, so a failed init needs no release here.
    return demo->init(scene) ? demo : nullptr;
}

DemoDialogs::~DemoDialogs()
{
    // Balances the retains taken in init and endGuide; a widget that was left out is still null.
    engineSafeRelease(m_tip);
    engineSafeRelease(m_dialogue);
    engineSafeRelease(m_guide);
    engineSafeRelease(m_box);
}

bool DemoDialogs::init(TQBaseScene* scene)
{
    if (!scene || !TQNode::init())
        return false;
    const Size window = Director::sharedDirector()->getWinSize();
    const float W = window.width, H = window.height;

    // Sizes are fractions of the window, cut to whole units by the cast: a width of 1280 gives
    // 537.6, hence 537.
    m_tip = TQScrollTip::scrollTip(static_cast<unsigned int>(W * 0.42f), static_cast<unsigned int>(H * 0.053f),
                                   Global::getDefaultFontName(), static_cast<float>(Global::fontSizeMake(14)));
    if (m_tip) {
        // The extra reference keeps the pointer usable for summary() whatever happens to the
        // widget's place in the tree.
        m_tip->retain();
        m_tip->setPosition(Point(W * 0.29f, H * 0.772f));
        m_tip->setBkgFrame(kBarFrame);
        m_tip->setCostTime(kNoticeSeconds);
        addChild(m_tip);
        m_tip->addTextUnit("*03Notice: the server restarts at midnight", 2);
        m_tip->addTextUnit("*05A second notice waits behind the first", 2);
    }

    m_dialogue = TQVerbatimDisplayNode::newVerbatimDisplay(
        static_cast<unsigned int>(W * 0.28f), static_cast<unsigned int>(H * 0.08f), Global::getDefaultFontName(),
        static_cast<float>(Global::fontSizeMake(12)));
    if (m_dialogue) {
        m_dialogue->retain();
        m_dialogue->setPosition(Point(W * 0.01f, H * 0.915f));
        addChild(m_dialogue);
        m_dialogue->setVerbatimText(kDialogue, true);
    }

    if (TQNode* button = guidedButton(scene)) {
        m_guide =
            TQSlideNode::newGuideNode(button, kPointerBelow, "*03Tap Use to start", Point(W * 0.555f, H * 0.27f));
        if (m_guide) {
            m_guide->retain();
            // The demo's drag outside the button still reaches the coin.
            m_guide->setIsIntercept(false);
            // The guide hangs under the scene's UI node, not under this demo, so removing the demo
            // from its parent does not take the guide along; endGuide does that.
            scene->getUINode()->addChild(m_guide);
        }
    }
    schedule(guideEnd(), kGuideEndsAt);
    return true;
}

void DemoDialogs::endGuide(float)
{
    // Stops the repeating timer at its first call, so a second message box is not made.
    unschedule(guideEnd());
    // Removal drops only the parent's hold. The reference retained in init keeps the guide alive,
    // so summary() can still ask for its parent and report it as removed.
    if (m_guide)
        m_guide->removeFromParentAndCleanup(true);
    m_box = TQMessageBox::newMessageBox("Save the game now?", EnumShowMessageType_YESNOCANCEL);
    // With no box made, m_box stays null and the summary says "not shown" with "no" buttons.
    if (!m_box)
        return;
    m_box->retain();
    const Size window = Director::sharedDirector()->getWinSize();
    m_box->setPosition(Point(window.width * 0.25f, window.height * 0.3f));
}

std::string DemoDialogs::summary() const
{
    char line[240];
    const char* shown = m_dialogue ? m_dialogue->getText() : "";
    // The guide has three outcomes: null means it was never made, a parent means it is showing,
    // and no parent means endGuide has run. A line longer than the buffer is cut, not overrun.
    std::snprintf(line, sizeof line,
                  "notice %s, dialogue shows %zu of %zu bytes, guide %s, message box %s with %s buttons",
                  m_tip && m_tip->getIsVisible() ? "crossing" : "gone", std::strlen(shown), std::strlen(kDialogue),
                  !m_guide ? "left out" : m_guide->getParent() ? "showing" : "removed",
                  m_box && m_box->getParent() ? "showing" : "not shown", m_box ? "YES, NO and CANCEL" : "no");
    return line;
}
