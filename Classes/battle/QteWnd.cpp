// The quick-time window: its dial, countdown and go button, the turning pointers, the scored press and the report
// of the score.
#include "QteWnd.h"

#include "BattleCommand.h"
#include "Director.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "MoveBy.h"
#include "NodeCallbackAction.h"
#include "Sequence.h"
#include "StaticTable.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQPath.h"
#include "TableEngravingTemplate.h"
#include "UiMetrics.h"

#include <cstdlib>
#include <string>

using namespace TQEngine;

namespace {
// Builds the dial window and runs it on two timers, one turning the lit pointer and one counting
// seconds. A press stops both, scores the lit pointer and plays the result; a countdown that runs
// out skips straight to completion. Both paths meet in onOpCompleted, which calls the owner, sends
// the score and removes the window. The owner's callback has to be set before that point, since
// completion does nothing without it.
constexpr const char* kDial = "img/1021.png";
constexpr const char* kPointer = "img/1022.png";
constexpr const char* kGoButton = "img/img2424.png";
constexpr const char* kFont = "ArialRoundedMTBold";
// The flash on the pressed button, and the result animations 41012 to 41016 by score.
constexpr int kPressFlash = 41003;
constexpr int kResultBase = 41011;
const Color4B kScoreColor(254, 95, 106, 255);
const Color4B kShade(0, 0, 0, 125);
// The score text rises this far (points) in this time, then goes.
constexpr float kScoreRise = 50;
constexpr float kScoreRiseTime = 0.5f;
// The time of the elements is kept in hundred-thousandths of a second.
constexpr float kElementTimeUnit = 100000;

float du(float units) { return units * designUnit(); }

// The frame animation of the id in a scaled node, centred, removing itself through the window's member at its
// end; null when it cannot be made.
TQAnimationNode* playOnce(int id, QteWnd* window, void (QteWnd::*atEnd)(SceneNode*))
{
    // The id serves as both the group and the animation number.
    TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(
        id, static_cast<unsigned int>(id), EnumFrameAnchorCenter);
    TQAnimationNode* node = animation ? TQAnimationNode::nodeWithAnimation(animation, true) : nullptr;
    if (!node)
        return nullptr;
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setAutoremoveOnComplete(true);
    // The window is called with the finished node, so the member given here decides whether the
    // end only removes the node or completes the window too.
    node->setSelectorOnComplete(window, nodeCallbackSelector(atEnd));
    return node;
}
} // namespace

bool QteWnd::initWithQteId(int engravingId, bool)
{
    if (!TQWindow::init())
        return false;
    setFrameVisibled(false);
    setContentSize(Director::sharedDirector()->getWinSize());
    setAutoCloseOnTouchSpace(false);
    setCloseButtonVisibled(false);
    setBackButtonVisibled(false);
    setBackgroundColor(kShade);
    m_engraving = dynamic_cast<const TableEngravingTemplate*>(
        StaticTable::getSingleton()->getTableBasic(engravingId, EnumStaticTable_EngravingTemplate));
    if (!m_engraving)
        return false;
    const Size size = getContentSize();

    TQImage* dial = TQPath::getResourceFile(kDial) ? TQImage::imageWithFile(kDial) : nullptr;
    if (!dial)
        return false;
    dial->setAnchorPoint(Point(0.5f, 0.5f));
    dial->setPosition(size.width / 2, size.height / 2);
    addChild(dial);
    const Size dialSize = dial->getContentSize();

    // A child of the dial, so its position is measured in the dial's own space, not the window's.
    m_countdownLabel = TQLabel::labelWithStringFont(std::to_string(m_countdown).c_str(), kFont,
                                                    static_cast<float>(Global::fontSizeMake(20)));
    if (m_countdownLabel) {
        m_countdownLabel->setAnchorPoint(Point(0.5f, 0.5f));
        m_countdownLabel->setPosition(dialSize.width / 2, dialSize.height - du(15));
        dial->addChild(m_countdownLabel);
    }

    if (!TQPath::getResourceFile(kPointer))
        return false;
    // The dial fans from -40 to +40 degrees, its ends 12 design units lower than its middle.
    for (int i = 0; i < kPointerCount; ++i) {
        TQImage* pointer = TQImage::imageWithFile(kPointer);
        // A shorter dial still works, because the turning and the scoring use the number of
        // pointers made, not kPointerCount.
        if (!pointer)
            break;
        // Anchored at the middle of its lower edge, so the rotation swings the pointer about its
        // foot.
        pointer->setAnchorPoint(Point(0.5f, 0));
        // For i = 0 this gives 80 units left of the middle at height 50 - 12 = 38, turned -40
        // degrees; for i = 4 the middle at height 50, upright.
        pointer->setPosition(dialSize.width / 2 + du(static_cast<float>(20 * i - 80)),
                             du(50) - du(static_cast<float>(3 * std::abs(i - 4))));
        pointer->setRotation(static_cast<float>(10 * i - 40));
        // All start dark. The first step moves from index 0 to 1, so the first pointer lights only
        // after a full round, yet a press before that step scores index 0.
        pointer->setIsVisible(false);
        dial->addChild(pointer);
        m_pointers.push_back(pointer);
    }

    if (!TQPath::getResourceFile(kGoButton) || !(m_goButton = TQButton::button()))
        return false;
    m_goButton->setBackgroundImage(kGoButton);
    m_goButton->setAnchorPoint(Point(0.5f, 0.5f));
    m_goButton->setPosition(size.width / 2, size.height / 2 - du(100));
    m_goButton->setSelectorOnButtonClicked(this, nodeCallbackSelector(&QteWnd::onGoBtnClick));
    addChild(m_goButton);

    // Scheduled last, after every exit that returns false, so a window that failed to build has no
    // countdown.
    schedule(scheduleSelector(&QteWnd::countDown), 1.0f);
    return true;
}

void QteWnd::setSelectorOnCompleted(EngineObject* target, CallFuncSelector selector)
{
    // Kept as a plain pointer without a retain, so the target has to outlive the window or at
    // least its completion.
    m_completedTarget = target;
    m_completedSelector = selector;
}

void QteWnd::onEnter()
{
    TQWindow::onEnter();
    startQte();
}

void QteWnd::startQte()
{
    // Dropping the old timer first lets a repeated start replace the step timer and its interval.
    unschedule(scheduleSelector(&QteWnd::rotateQte));
    schedule(scheduleSelector(&QteWnd::rotateQte), rotationInterval());
}

float QteWnd::rotationInterval() const
{
    if (!m_engraving)
        return 0;
    // Widened before the addition so that two large times cannot overflow. Times of 5000 and 3000
    // give 8000 / 100000 = 0.08 seconds a step.
    const long long sum = static_cast<long long>(m_engraving->getElementsTime()) + m_engraving->getElementsDroptime();
    return static_cast<float>(sum) / kElementTimeUnit;
}

TQImage* QteWnd::getPointer(int index) const
{
    return index >= 0 && index < getPointerCount() ? m_pointers[static_cast<std::size_t>(index)] : nullptr;
}

void QteWnd::rotateQte(float)
{
    // Also keeps the modulo below from dividing by zero.
    if (m_pointers.empty())
        return;
    m_pointers[static_cast<std::size_t>(m_pointerIndex)]->setIsVisible(false);
    m_pointerIndex = (m_pointerIndex + 1) % getPointerCount();
    m_pointers[static_cast<std::size_t>(m_pointerIndex)]->setIsVisible(true);
}

void QteWnd::countDown(float)
{
    --m_countdown;
    if (m_countdownLabel)
        m_countdownLabel->setText(std::to_string(m_countdown).c_str());
    if (m_countdown <= 0) {
        // Stopped before completing, so the count does not run below 0.
        unschedule(scheduleSelector(&QteWnd::countDown));
        onOpCompleted(nullptr);
    }
}

int QteWnd::scoreOf(int pointerIndex, int pointerCount)
{
    // With nine pointers, index 0 gives 1, index 4 gives 5, index 5 gives 9 - 5 = 4 and index 8
    // gives 1.
    return pointerIndex <= 4 ? pointerIndex + 1 : pointerCount - pointerIndex;
}

// Whole-number division drops the fraction: a score of 3 out of 7 elements gives 42.
int QteWnd::percentOf(int score, int elements) { return elements == 0 ? 0 : score * 100 / elements; }

void QteWnd::onGoBtnClick(SceneNode* button)
{
    // The press may complete the window, which then leaves its parent.
    retain();
    auto* pressed = dynamic_cast<TQButton*>(button);
    // A second press during the result would score again and start another result animation.
    if (pressed)
        pressed->setIsTouchEnabled(false);
    unschedule(scheduleSelector(&QteWnd::rotateQte));
    // Without this the countdown could reach 0 and close the window while the result is still
    // playing.
    unschedule(scheduleSelector(&QteWnd::countDown));
    m_score = scoreOf(m_pointerIndex, getPointerCount());
    const Size size = getContentSize();

    if (pressed) {
        if (TQAnimationNode* flash = playOnce(kPressFlash, this, &QteWnd::clearAmp)) {
            const Size& own = pressed->getContentSize();
            // Half the button's own size, because the flash is the button's child.
            flash->setPosition(own.width / 2, own.height / 2);
            pressed->addChild(flash);
        }
    }
    TQAnimationNode* result = playOnce(kResultBase + m_score, this, &QteWnd::onOpCompleted);
    if (result) {
        result->setPosition(size.width / 2, size.height / 2 + du(100));
        addChild(result);
    }

    const std::string text = std::string(LanguageTextParser::getSingleton()->valueOfKey("str3013")) +
                             std::to_string(percentOf(m_score, m_engraving ? m_engraving->getElementsNum() : 0)) + "%";
    if (TQLabel* label = TQLabel::labelWithStringFont(text.c_str(), kFont, static_cast<float>(Global::fontSizeMake(40)))) {
        label->setColor(kScoreColor);
        label->setAnchorPoint(Point(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height / 2);
        addChild(label);
        // The callback at the end of the sequence removes the label, independently of the result
        // animation that completes the window.
        label->runAction(Sequence::create({MoveBy::create(kScoreRiseTime, Point(0, kScoreRise)),
                                           NodeCallbackAction::create(this, nodeCallbackSelector(&QteWnd::clearAmp))}));
    }
    // No animation means no end callback, so completion has to be started here.
    if (!result)
        onOpCompleted(nullptr);
    release();
}

void QteWnd::onOpCompleted(SceneNode* node)
{
    // Done before the checks below, so the finished animation goes even when the window has
    // already completed or has no callback.
    if (node)
        node->removeFromParentAndCleanup(true);
    if (m_completed || !m_completedTarget || !m_completedSelector)
        return;
    // Set before the owner is called, so a completion triggered from inside the callback returns
    // at once.
    m_completed = true;
    // The callback or the removal may drop the last outside reference, and members are still used
    // in between.
    retain();
    (m_completedTarget->*m_completedSelector)();
    sendScore(m_score);
    removeFromParentAndCleanup(true);
    release();
}

void QteWnd::clearAmp(SceneNode* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}

void QteWnd::sendScore(int score)
{
    auto* stream = new TQDataTransStream(BattleCommandQuickTime);
    *stream << score;
    Global::getMainTrans()->transData(stream);
    // Gives up the reference held since the stream was created.
    stream->release();
}
