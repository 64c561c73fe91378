// The battle scene: its set-up, the map and its backdrops, the HUD, the guardians, the pet tip and the effects of
// the acts (hit marks, rising digits, life bars, skill banners, statuses, the restraint mark).
#include "BattleScene.h"

#include "BattleFigher.h"
#include "BattleMessageProcessor.h"
#include "BattleSceneCourse.h"
#include "BattleSceneLayout.h"
#include "BattleScenePlayback.h"
#include "BattleSceneRoster.h"
#include "BattleSceneSpecialActs.h"
#include "ChatProcessor.h"
#include "Color.h"
#include "EffectFactory.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "MoveBy.h"
#include "MsgFht.h"
#include "NavigateStyle.h"
#include "NodeCallbackAction.h"
#include "ScaleBy.h"
#include "DelayTime.h"
#include "Scheduler.h"
#include "Sequence.h"
#include "StatusBuff.h"
#include "ScriptEngineManager.h"
#include "StaticTable.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQNavigationController.h"
#include "TQPath.h"
#include "TQScissorNode.h"
#include "TQSpine.h"
#include "TQWindow.h"
#include "TableBackgroundObject.h"
#include "TableBuffPerformance.h"
#include "TableGlobalConfig.h"
#include "TableGuardAnimal.h"
#include "TableOpenFunc.h"
#include "TableSkillTemplate.h"
#include "TableStatusTemplate.h"
#include "UiMetrics.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace TQEngine;

namespace {
constexpr int kGuardianZOrder = 5;
// Units moved at each scheduler call, not per second: scrollMap ignores its time argument, so the
// pace follows how often the scheduler calls it.
constexpr float kScrollStep = 0.5f;
// The open_function record that opens guardians, the global_config record of the bout limit.
constexpr int kGuardianFunction = 33;
constexpr int kBoutLimitKey = 1000;
// The window controllers of the pet tip.
constexpr int kPetTipTag = 94;
constexpr int kPetTipDetailTag = 95;
// In this mode and in kModeResult, showSkipButton keeps the skip button hidden whatever its caller
// asks for.
constexpr unsigned char kModeGuide = 21;
constexpr unsigned char kModeResult = 22;

const Color4B kWhite(255, 255, 255, 255);
// Digits and hit marks stand at z 4 in the UI node, the totals above them, the skill banners above the HUD.
constexpr int kDigitZOrder = 4;
constexpr int kTotalZOrder = 6;
constexpr int kBannerZOrder = 7;
constexpr unsigned short kTypeDuel = BattleScenePlayback::kDuel;
constexpr unsigned short kTypeHelp = BattleScenePlayback::kHelp;
constexpr float kJoinDelay = 0.1f;
constexpr int kJoinDialogue = 9;
// In this mode askDialogue opens no dialogue and goes straight on to the next act.
constexpr unsigned char kModeView = 23;
constexpr int kBannerAnimation = 71303;
// Digits of a gain and of a loss, drawn translucent; the totals opaque.
constexpr int kGainDigits = 6;
constexpr int kLossDigits = 5;
const Color4B kDigitTint(255, 255, 255, 100);
constexpr const char* kEffectFont = "ArialRoundedMTBold";
// A node rises by these parts of its height, each over kRiseTime; a new node starts while the one ahead is
// still rising once that one is higher than kStartRise of the new node's height.
constexpr float kFirstRise = 0.8f;
constexpr float kLastRise = 0.2f;
constexpr float kRiseTime = 0.2f;
constexpr float kStartRise = 0.8f;
constexpr float kDigitScale = 0.8f;
constexpr float kTotalLinger = 0.4f;
constexpr float kPulse = 1.5f;

bool found(const char* file) { return TQPath::getResourceFile(file) != nullptr; }

// Lengths in design units.
float du(float units) { return units * designUnit(); }

// Callers do their sums in 64 bits and narrow them here, so a result past the int range stops at
// its end instead of wrapping: INT_MAX + 1 gives INT_MAX.
int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A rise by the part of the node's height, and the call of the scene's member with the node after it.
MoveBy* rise(const SceneNode* node, float part)
{
    // The move is relative to where the node stands when the action starts, so a first and a last
    // rise can follow each other without knowing the anchor.
    return MoveBy::create(kRiseTime, Point(0, part * node->getContentSize().height));
}
NodeCallbackAction* thenCall(BattleScene* scene, void (BattleScene::*member)(SceneNode*))
{
    return NodeCallbackAction::create(scene, nodeCallbackSelector(member));
}

// "+n" for a gain, the number with its sign otherwise, and the digits that show it.
std::string signedText(int number) { return number >= 1 ? "+" + std::to_string(number) : std::to_string(number); }
// Splits at 1 like signedText, so sign and digits agree: 5 gives "+5" in the gain digits, while 0
// and -5 take the loss digits without a plus.
int digitsOf(int number) { return number >= 1 ? kGainDigits : kLossDigits; }

// The picture "img/img<number>.png" with the anchor, or null when it is missing.
TQImage* numberedImage(long long number, const Point& anchor)
{
    // The longest 64-bit number has 20 characters with its sign, so prefix, number, ".png" and the
    // closing zero need 32 of the 40 bytes.
    char file[40];
    std::snprintf(file, sizeof file, "img/img%lld.png", number);
    TQImage* image = found(file) ? TQImage::imageWithFile(file) : nullptr;
    if (image)
        image->setAnchorPoint(anchor);
    return image;
}

// Gives null both for a missing record and for one of another type, so callers test a single
// pointer before they read fields.
template <class Record>
Record* record(unsigned int table, int key)
{
    return dynamic_cast<Record*>(StaticTable::getSingleton()->getTableBasic(key, table));
}

// A record's text, or null when it has none or it is empty.
const char* textOf(const TQString* text) { return text && !text->isEmpty() ? text->getData() : nullptr; }

template <class T>
ObjectArray<T>* newList()
{
    return new ObjectArray<T>();
}
} // namespace

// The scene goes to the autorelease pool before init runs, so one whose init fails is left to the
// pool and the caller gets null. A caller that wants to keep the scene has to have it held, by
// retaining it or running it, before the pool is drained.
BattleScene* BattleScene::layer()
{
    auto* scene = new BattleScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

// The containers are made here because init goes on to build the layout with this scene, and the
// methods below use lists such as m_msgFhts without a null test.
BattleScene::BattleScene()
    : m_msgFhts(newList<MsgFht>()), m_leftLifeClips(newList<TQScissorNode>()),
      m_rightLifeClips(newList<TQScissorNode>()), m_leftQueueIcons(newList<TQImage>()),
      m_rightQueueIcons(newList<TQImage>()), m_leftDigitQueue(newList<TQNode>()), m_rightDigitQueue(newList<TQNode>()),
      m_leftSkills(newList<TQAnimationNode>()), m_rightSkills(newList<TQAnimationNode>()),
      m_battlePreloads(newList<TQAnimation>()), m_dualPreloads(newList<TQAnimation>()),
      m_qtePreloads(newList<TQAnimation>()), m_leftWaiting(new ObjectDictionary<unsigned short, BattleFigher>()),
      m_rightWaiting(new ObjectDictionary<unsigned short, BattleFigher>())
{
}

BattleScene::~BattleScene()
{
    // The animations are cleaned up while their lists still hold them; engineClear on the lists
    // comes after that.
    for (ObjectArray<TQAnimation>* preloads : {m_battlePreloads, m_dualPreloads, m_qtePreloads})
        clearAnis(preloads);
    engineClear(m_msgFhts);
    engineClear(m_leftLifeClips);
    engineClear(m_rightLifeClips);
    engineClear(m_leftQueueIcons);
    engineClear(m_rightQueueIcons);
    engineClear(m_leftDigitQueue);
    engineClear(m_rightDigitQueue);
    engineClear(m_leftSkills);
    engineClear(m_rightSkills);
    engineClear(m_battlePreloads);
    engineClear(m_dualPreloads);
    engineClear(m_qtePreloads);
    engineClear(m_leftWaiting);
    engineClear(m_rightWaiting);
    // Read without making a processor: a scene may outlive the game services.
    BattleMessageProcessor* processor = BattleMessageProcessor::_singleton;
    // Only a scene that is still the registered one takes itself out. When a newer scene has
    // already replaced it, that registration has to stay.
    if (processor && processor->getBattleScene() == this)
        processor->setBattleScene(nullptr);
}

// The layout is built only when the base class came up; a failure of either makes layer() return
// null.
bool BattleScene::init() { return TQBaseScene::init() && BattleSceneLayout::build(*this); }

// Starts two timers that end themselves: preloadScheduler unschedules itself at its first call
// after three seconds, and scrollMap runs until the second map half has reached its end position.
void BattleScene::onEnter()
{
    TQBaseScene::onEnter();
    Global::updateToClearMemory(true, "", 0);
    ScriptEngineManager::callGlobal("onEnterBattle");
    schedule(scheduleSelector(&BattleScene::preloadScheduler), 3.0f);
    schedule(scheduleSelector(&BattleScene::scrollMap));
}

void BattleScene::onExit()
{
    TQBaseScene::onExit();
    Global::updateToClearMemory(true, "", 0);
    // A scene left mid-battle never reaches its end; one leaving after the next battle began keeps that one's speed.
    const BattleMessageProcessor* processor = BattleMessageProcessor::_singleton;
    const BattleScene* current = processor ? processor->getBattleScene() : nullptr;
    // The scheduler is shared, so a speed set by setAcceleration would otherwise carry over into
    // whatever runs next. With no processor, or none of its scenes registered, the speed is reset
    // as well.
    if (!current || current == this)
        Scheduler::sharedScheduler()->setTimeScale(1.0f);
}

void BattleScene::setState(unsigned char state) { BattleSceneCourse::setState(*this, state); }

void BattleScene::setMode(unsigned char mode) { BattleSceneCourse::setMode(*this, mode); }

void BattleScene::setSkip(bool skip) { BattleSceneCourse::setSkip(*this, skip); }

// The bout is stored even when there are no digits to show it. With a limit record the digits
// count down: limit 30 and bout 4 show 26, and a bout past the limit shows 0. Without the record
// they show the bout number itself.
void BattleScene::setCurBout(int bout)
{
    m_curBout = bout;
    if (!m_boutDigits)
        return;
    const auto* limit = record<TableGlobalConfig>(EnumStaticTable_GlobalConfig, kBoutLimitKey);
    const long long left = limit ? std::max(0LL, static_cast<long long>(limit->getValue()) - bout) : bout;
    m_boutDigits->setNumerType(std::to_string(left).c_str(), BattleSceneLayout::kBoutFont, kWhite);
}

void BattleScene::runTimeAct(BattleFigher* fighter, unsigned short code, bool whole, int hits)
{
    BattleScenePlayback::runTimeAct(*this, fighter, code, whole, hits);
}

void BattleScene::runShake(int value) { BattleScenePlayback::runShake(*this, value); }

// Stops the actions of the whole UI node, so a zoom running on it ends too; that is why
// onQteZoomedBack sets the scale itself. The position goes back to the origin because a stopped
// shake can leave the node off it.
void BattleScene::onStopShake()
{
    getUINode()->stopAllActions();
    getUINode()->setPosition(Point());
}

bool BattleScene::isDodgeOnTime(unsigned short code) { return BattleScenePlayback::isDodgeOnTime(*this, code); }

bool BattleScene::isWillDeath(unsigned short side) { return BattleScenePlayback::isWillDeath(*this, side); }

void BattleScene::addMsgAct(const __MSG_ACT__& act) { BattleScenePlayback::addMsgAct(*this, act); }

// Looks only at the act queued last, not at the whole queue; an empty queue gives false.
bool BattleScene::isRevFullAct() const
{
    return !m_actQueue.empty() && BattleScenePlayback::opensPlayback(*this, m_actQueue.back());
}

void BattleScene::showFrontAct() { BattleScenePlayback::startFront(*this); }

void BattleScene::showNextAct() { BattleScenePlayback::endCurrent(*this); }

// Works as a one-shot delay, since showFrontActAfterTime unschedules itself when it is first
// called.
void BattleScene::showNextAct(float seconds) { schedule(scheduleSelector(&BattleScene::showFrontActAfterTime), seconds); }

// A null pointer means no delay at all: the next act is shown within this call.
void BattleScene::showNextActT(const float* seconds)
{
    if (seconds)
        showNextAct(*seconds);
    else
        showNextAct();
}

void BattleScene::showFrontActAfterTime(float)
{
    // Unscheduled before showNextAct, so that a new delay set while the next act starts is not
    // cancelled by this call.
    unschedule(scheduleSelector(&BattleScene::showFrontActAfterTime));
    showNextAct();
}

// The pointer leads into m_actQueue itself, so it must not be kept across a change of the queue.
// An unknown sequence gives null.
const __MSG_ACT__* BattleScene::getMsgAct(int sequence) const
{
    auto at = BattleScenePlayback::find(m_actQueue, sequence);
    return at == m_actQueue.end() ? nullptr : &*at;
}

// False only for an attack or help act that waits behind the front of the queue. The front act,
// any act of another type and a sequence that is not queued all give true.
bool BattleScene::isTimeAct(int sequence) const
{
    auto at = BattleScenePlayback::find(m_actQueue, sequence);
    return at == m_actQueue.end() || at == m_actQueue.begin() ||
        (at->type != BattleScenePlayback::kAttack && at->type != kTypeHelp);
}

// Moves the battle on once for each dialogue that askDialogue opened; other close events are
// ignored. The flag is cleared before showNextAct, because the next act may ask for a dialogue and
// set it again.
void BattleScene::onDialogueClosed()
{
    if (!m_awaitingDialogue)
        return;
    m_awaitingDialogue = false;
    showNextAct();
}

// The plot number is twice the session plus the offset: session 3 with the join offset 9 gives 15.
// It is worked out in 64 bits and clamped, so a large session cannot overflow. The flag is set
// before the script call, so a dialogue that closes during that call still counts in
// onDialogueClosed.
void BattleScene::askDialogue(int offset)
{
    if (m_mode == kModeView) {
        showNextAct();
        return;
    }
    BattleMessageProcessor::getSingleton()->setPlotID(clampToInt(2LL * m_curSession + offset));
    m_awaitingDialogue = true;
    ScriptEngineManager::callGlobal("PlotDialogueCtrl_showWnd");
}

void BattleScene::addMsgFht(MsgFht* record) { BattleSceneRoster::addMsgFht(*this, record); }

BattleFigher* BattleScene::showWaitFht(const char* group, int star, unsigned short side, unsigned short slot)
{
    return BattleSceneRoster::showWaitFht(*this, group, star, side, slot);
}

// The figure is taken off its parent first and dropped from the dictionary last, since the
// dictionary may be its last holder. A side other than 0 or 1, or an empty slot, changes nothing.
void BattleScene::removeWaitFht(unsigned short side, unsigned short slot)
{
    ObjectDictionary<unsigned short, BattleFigher>* waiting = side == 0 ? m_leftWaiting : side == 1 ? m_rightWaiting : nullptr;
    BattleFigher* figure = waiting ? waiting->objectForKey(slot) : nullptr;
    if (!figure)
        return;
    figure->removeFromParentAndCleanup(true);
    waiting->removeObjectForKey(slot);
}

// Slot and side together name a record. The first match in list order wins, and null means there
// is no such fighter.
MsgFht* BattleScene::getMsgFht(unsigned short slot, unsigned short side) const
{
    for (unsigned int i = 0; i < m_msgFhts->count(); ++i) {
        MsgFht* record = m_msgFhts->objectAtIndex(i);
        if (record->slot == slot && record->side == side)
            return record;
    }
    return nullptr;
}

BattleFigher* BattleScene::getCurFht(unsigned short side) const
{
    return side == 0 ? m_leftFht : side == 1 ? m_rightFht : nullptr;
}

// Both branches end in onJoinEffectCompleted, at once for a null record or a join that fails and
// after kJoinDelay otherwise. The acts wait for that call, so a path without it would leave the
// battle standing still.
void BattleScene::showFhtJoin(MsgFht* record)
{
    if (record && BattleSceneRoster::join(*this, *record))
        schedule(scheduleSelector(&BattleScene::onFhtJoinEnd), kJoinDelay);
    else
        onJoinEffectCompleted(nullptr);
}

void BattleScene::onFhtJoinEnd(float)
{
    unschedule(scheduleSelector(&BattleScene::onFhtJoinEnd));
    onJoinEffectCompleted(nullptr);
}

// Both current fighters are made visible here, whichever side joined. The node is the finished
// effect, if there was one; the calls from showFhtJoin and onFhtJoinEnd pass null. askDialogue
// then either opens the dialogue or shows the next act.
void BattleScene::onJoinEffectCompleted(SceneNode* node)
{
    for (BattleFigher* fighter : {m_leftFht, m_rightFht})
        if (fighter)
            fighter->setIsVisible(true);
    if (node)
        node->removeFromParentAndCleanup(true);
    askDialogue(kJoinDialogue);
}

// getMsgFht takes slot then side, but removeWaitFht takes side then slot. Both are unsigned short,
// so a swapped pair would still compile. The waiting figure goes before the fighter joins; without
// a record nothing happens, and the waiting figure stays too.
void BattleScene::onNextFhtJoin(unsigned short slot, unsigned short side)
{
    if (MsgFht* record = getMsgFht(slot, side)) {
        removeWaitFht(side, slot);
        showFhtJoin(record);
    }
}

void BattleScene::setRedLvScale(int templateId, int redLevel, BattleFigher* fighter)
{
    BattleSceneRoster::setRedLvScale(templateId, redLevel, fighter);
}

void BattleScene::runFhtAttck(const __MSG_ACT__& act) { BattleScenePlayback::runFhtAttck(*this, act); }

void BattleScene::runFhtDead(const __MSG_ACT__& act) { BattleScenePlayback::runFhtDead(*this, act); }

void BattleScene::onFhtShowEnd(SceneNode* fighter) { BattleScenePlayback::onFhtShowEnd(*this, fighter); }

void BattleScene::onHelpLeave() { BattleScenePlayback::onHelpLeave(*this); }

void BattleScene::runQteOp(unsigned short slot, unsigned short side) { BattleSceneSpecialActs::runQteOp(*this, slot, side); }

void BattleScene::onPrepareQte(SceneNode* node) { BattleSceneSpecialActs::onPrepareQte(*this, node); }

void BattleScene::startQte(unsigned short side) { BattleSceneSpecialActs::startQte(*this, side); }

void BattleScene::onQteOpCompleted() { BattleSceneSpecialActs::onQteOpCompleted(*this); }

void BattleScene::onQteZoomedBack(float)
{
    // Unscheduled first, so that this one-shot timer does not fire again while the next act runs.
    unschedule(scheduleSelector(&BattleScene::onQteZoomedBack));
    // Where a shake stopped the zoom, the battle still ends at its own size.
    getUINode()->setScale(1.0f);
    showNextAct();
}

void BattleScene::endQte(unsigned short side) { BattleSceneSpecialActs::endQte(*this, side); }

void BattleScene::runFhtDual(const __MSG_ACT__& act) { BattleSceneSpecialActs::runFhtDual(*this, act); }

void BattleScene::onPrepareDual(SceneNode* node) { BattleSceneSpecialActs::onPrepareDual(*this, node); }

void BattleScene::onStartDual(SceneNode* fighter) { BattleSceneSpecialActs::onStartDual(*this, fighter); }

void BattleScene::onDualBoom(SceneNode* node) { BattleSceneSpecialActs::onDualBoom(*this, node); }

void BattleScene::runFhtHelp(const __MSG_ACT__& act) { BattleSceneSpecialActs::runFhtHelp(*this, act); }

void BattleScene::onStartHelp(SceneNode* node) { BattleSceneSpecialActs::onStartHelp(*this, node); }

void BattleScene::onEffectCompleted(SceneNode* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}

void BattleScene::scrollMap(float)
{
    // Without both halves the timer keeps running and does nothing, so the scroll begins whenever
    // the maps are there.
    if (!m_firstMap || !m_secondMap)
        return;
    for (TQImage* half : {m_firstMap, m_secondMap})
        half->setPosition(half->getPosition().x - kScrollStep, half->getPosition().y);
    // The x at which the second half ends flush with the UI node's right edge, for positions taken
    // at its left: a UI 960 wide and a half 1000 wide give -40. The last step may overshoot by
    // less than kScrollStep, so the position is set to this value before the timer stops.
    const float end = getUINode()->getContentSize().width - m_secondMap->getContentSize().width;
    if (m_secondMap->getPosition().x <= end) {
        m_secondMap->setPosition(end, m_secondMap->getPosition().y);
        unschedule(scheduleSelector(&BattleScene::scrollMap));
    }
}

// There is at most one decoration figure: once it exists, further calls only give it another
// group. A new figure is placed by the record's position text, or at the origin when there is
// none. A map without a record or a name leaves the present decoration as it is.
void BattleScene::setBackgroundObject(int map)
{
    if (!m_overlay)
        return;
    const auto* object = record<TableBackgroundObject>(EnumStaticTable_BackgroundObject, map);
    const char* group = object ? textOf(object->getName()) : nullptr;
    if (!group)
        return;
    if (m_backgroundObject) {
        m_backgroundObject->setGroupId(group);
        return;
    }
    BattleFigher* figure = BattleFigher::create(group);
    if (!figure)
        return;
    figure->setAnchorPoint(Point(0.5f, 0));
    m_overlay->addChild(figure);
    const char* position = textOf(object->getPosition());
    figure->setPosition(position ? PointFromString(position) : Point());
    m_backgroundObject = figure;
}

// The tests go from special to general: a helper gets map 10001 whatever the code is, codes from
// 91 up get 10000, and codes below 71 change nothing. Between them integer division makes groups
// of five: code 83 gives (83 - 71) / 5 = 2, so map 3 * 1000 + 1 = 3001. Only these grouped maps
// also set a decoration.
void BattleScene::changeBackground(BattleFigher* fighter, unsigned char code)
{
    if (!fighter || !m_overlay)
        return;
    if (fighter->getIsHelp()) {
        changeBackground(10001);
        return;
    }
    if (code >= 91) {
        changeBackground(10000);
        return;
    }
    if (code < 71)
        return;
    // 71-75 1001, 76-80 2001, 81-85 3001, 86-90 4001, each with its own decoration.
    const int map = ((code - 71) / 5 + 1) * 1000 + 1;
    changeBackground(map);
    setBackgroundObject(map);
}

// The overlay picture is replaced on each call whose file exists; a missing file leaves everything
// as it was. An animated backdrop is added only while none stands. The HUD is hidden even when the
// map has no animation, and resetBackground brings it back.
void BattleScene::changeBackground(int map)
{
    char file[64];
    std::snprintf(file, sizeof file, "common/map/%d.png", map);
    if (!m_overlay || !found(file))
        return;
    m_overlay->setImage(file);
    m_overlay->setTransparency(Color4B(255, 255, 255, 255));
    if (m_backdrop)
        return;
    // The animation map × 10 of group map × 10; a map whose number has no such group has none.
    TQAnimation* animation = map <= INT_MAX / 10 && map >= INT_MIN / 10
        ? TQAnimationFactory::getSingleton()->generateAnimationFormPlist(map * 10, static_cast<unsigned int>(map * 10),
                                                                       EnumFrameAnchorCenter)
        : nullptr;
    // Assigns m_backdrop within the test, so a node that cannot be made leaves the member null and
    // the next change of background may try again.
    if (animation && (m_backdrop = TQAnimationNode::nodeWithAnimation(animation, true))) {
        const Size& size = getContentSize();
        m_backdrop->setAnchorPoint(Point(0.5f, 0.5f));
        m_backdrop->setPosition(size.width / 2, size.height / 2);
        BattleSceneLayout::fitSize(m_backdrop, size);
        m_overlay->addChild(m_backdrop);
    }
    if (m_ui)
        m_ui->setIsVisible(false);
}

// Undoes changeBackground by making the overlay fully transparent instead of removing it, since
// later backgrounds use the same node. Setting m_backdrop to null is what lets the next change
// build a new animation.
void BattleScene::resetBackground()
{
    if (m_overlay)
        m_overlay->setTransparency(Color4B(0, 0, 0, 0));
    if (m_backdrop) {
        m_backdrop->removeFromParentAndCleanup(true);
        m_backdrop = nullptr;
    }
    if (m_ui)
        m_ui->setIsVisible(true);
}

void BattleScene::preloadAnis() { preloadAnis(m_battlePreloads, {71010, 41007, 71302, 71022, 71164}); }

// The list holds the animations so that they are ready when the battle needs them. An id without
// an animation is passed over, and one already in the list is not added twice, so clearAnis does
// not clean it up twice from the same list.
void BattleScene::preloadAnis(ObjectArray<TQAnimation>* list, const std::vector<int>& ids)
{
    if (!list)
        return;
    for (int id : ids) {
        TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(
            id, static_cast<unsigned int>(id), EnumFrameAnchorCenter);
        if (animation && !list->containsObject(animation))
            list->addObject(animation);
    }
}

// Each animation is cleaned up before it is taken off the list, because the list may be its last
// holder and the pointer may be dead afterwards.
void BattleScene::clearAnis(ObjectArray<TQAnimation>* list)
{
    if (!list)
        return;
    while (list->count() > 0) {
        list->lastObject()->cleanup();
        list->removeLastObject();
    }
}

// Goes from the back and removes one match, the last in the list. The decrement stands in the test
// because the index is unsigned: an empty list never enters the loop, and the index does not wrap
// inside it.
void BattleScene::clearAni(ObjectArray<TQAnimation>* list, unsigned int id)
{
    if (!list)
        return;
    for (unsigned int i = list->count(); i-- > 0;) {
        TQAnimation* animation = list->objectAtIndex(i);
        if (animation->getAnimationId() == id) {
            animation->cleanup();
            list->removeObjectAtIndex(i);
            return;
        }
    }
}

BattleFigher* BattleScene::getGuardian(int side) const
{
    return side == 0 ? m_leftGuardian : side == 1 ? m_rightGuardian : nullptr;
}

// Shows nothing until the player's level has reached that of the open_function record; without
// that record guardians stay closed. The level argument is a different thing, the key of the
// guardian's own record. A side that already has its guardian only gets another group, while
// place, scale and direction stay.
void BattleScene::showGuardian(int side, unsigned int level)
{
    const auto* function = record<TableOpenFunc>(EnumStaticTable_OperFunction, kGuardianFunction);
    if (!function || Global::getSingleton()->m_userInfo.level < function->getLevel())
        return;
    const auto* guard = record<TableGuardAnimal>(EnumStaticTable_GuardAnimal, static_cast<int>(level));
    const char* group = guard ? textOf(guard->getPetImage()) : nullptr;
    if (!group)
        return;
    if (BattleFigher* guardian = getGuardian(side)) {
        guardian->setGroupId(group);
        return;
    }
    BattleFigher* guardian = BattleFigher::create(group);
    if (!guardian)
        return;
    guardian->setFlipX(side == 1);
    guardian->setAnchorPoint(Point(0.5f, 0));
    // Only sides 0 and 1 keep their figure; another side's is shown at (0, 0) and not kept.
    if (side == 0) {
        guardian->setPosition(230 * designUnit(), 70 * designUnit());
        m_leftGuardian = guardian;
    } else if (side == 1) {
        guardian->setPosition(getContentSize().width - 230 * designUnit(), 70 * designUnit());
        m_rightGuardian = guardian;
    }
    // The table holds the scale in percent: 150 gives 1.5.
    guardian->setScale(static_cast<float>(guard->getScale()) / 100);
    getUINode()->addChild(guardian, kGuardianZOrder);
    guardian->runStand();
}

// While the mask shows, the HUD is ordered beneath it and the speed and skip buttons are hidden;
// without the mask all of this is turned back. The parent is checked first because reorderChild is
// meant for a node's own children.
void BattleScene::setMaskIsVis(bool visible)
{
    if (m_dimmingWindow)
        m_dimmingWindow->setIsVisible(visible);
    if (m_ui && m_ui->getParent() == getUINode())
        getUINode()->reorderChild(m_ui, visible ? BattleSceneLayout::kHudUnderMaskZOrder : BattleSceneLayout::kHudZOrder);
    if (m_speedButton)
        m_speedButton->setIsVisible(!visible);
    showSkipButton(!visible);
}

void BattleScene::setASkipShow(bool visible)
{
    if (m_speedButton)
        m_speedButton->setIsVisible(visible);
    showSkipButton(visible);
}

// Every change of the skip button in setMaskIsVis and setASkipShow goes through here, so the rule
// about modes holds for both. The mode is read at the time of the call.
void BattleScene::showSkipButton(bool visible)
{
    if (m_skipButton)
        m_skipButton->setIsVisible(visible && m_mode != kModeGuide && m_mode != kModeResult);
}

void BattleScene::showSkillTip(SceneNode* node)
{
    const auto* button = dynamic_cast<TQNode*>(node);
    if (!button)
        return;
    // The button's number is slot * 10 + side: 121 means slot 12 on side 1. The range test below
    // comes before the casts, because a slot of 65537 would turn into 1 as an unsigned short and
    // name another fighter.
    const int slot = button->getIntData() / 10;
    const int side = button->getIntData() % 10;
    if (slot < 0 || side < 0 || slot > USHRT_MAX)
        return;
    const MsgFht* fighter = getMsgFht(static_cast<unsigned short>(slot), static_cast<unsigned short>(side));
    if (!fighter)
        return;
    // The tip's script gets one text of numbers joined by "-", in a fixed order: kind, template,
    // level, stars, grade, life, the four tips and then the extra values, as many as there are. A
    // change of this order has to be made in the script too.
    std::string text = std::to_string(fighter->kind);
    for (long long value : {static_cast<long long>(fighter->templateId), static_cast<long long>(fighter->level),
                            static_cast<long long>(fighter->stars), static_cast<long long>(fighter->grade),
                            static_cast<long long>(fighter->maxLife), static_cast<long long>(fighter->tips[0]),
                            static_cast<long long>(fighter->tips[1]), static_cast<long long>(fighter->tips[2]),
                            static_cast<long long>(fighter->tips[3])})
        text += "-" + std::to_string(value);
    for (int value : fighter->extraValues)
        text += "-" + std::to_string(value);
    // A tip that is already open is left alone, so a second tap does not stack another window.
    TQNavigationController* windows = getNavigationController();
    if (!windows || windows->getWindowControllerByTag(kPetTipTag))
        return;
    // The text is passed through the chat processor's Lua data, so it must be set before the
    // script call. It is emptied afterwards so that no later reader takes it for its own.
    ChatProcessor::getSingleton()->setLuaData(text);
    ScriptEngineManager::callGlobal("ShowPetInfo_BattleShowPetInfo");
    ChatProcessor::getSingleton()->setLuaData("");
}

void BattleScene::closeSkillTip(SceneNode*)
{
    if (TQNavigationController* windows = getNavigationController()) {
        windows->removeWindowControllerByTag(kPetTipTag, NavigateStyleNull);
        windows->removeWindowControllerByTag(kPetTipDetailTag, NavigateStyleNull);
    }
}

// The delayed start of the battle: closes the interlude window and goes to state 1. In state 4 it
// does nothing beyond ending its timer, and enterComplete stops at the same state.
void BattleScene::preloadScheduler(float)
{
    unschedule(scheduleSelector(&BattleScene::preloadScheduler));
    if (m_state == 4)
        return;
    ScriptEngineManager::callGlobal("InterludeCtrl_close");
    setState(1);
}

void BattleScene::showEnter() { BattleSceneCourse::showEnter(*this); }

// m_opening is set to null before the node is removed, so a second completion finds no opening and
// showCombat runs once. The local pointer keeps the node reachable for the removal.
void BattleScene::enterComplete(SkeletalTrackEntry*)
{
    TQSpine* opening = m_opening;
    if (!opening || m_state == 4)
        return;
    m_opening = nullptr;
    opening->removeFromParentAndCleanup(true);
    showCombat();
}

void BattleScene::showCombat() { BattleSceneCourse::showCombat(*this); }

void BattleScene::onBeginShow(SceneNode* node)
{
    removeCombat(node);
    setState(3);
}

void BattleScene::onStartCombat(SceneNode* panel) { BattleSceneCourse::onStartCombat(*this, panel); }

void BattleScene::onCombatCompleted(SceneNode* node)
{
    removeCombat(node);
    BattleSceneCourse::endIntro(*this);
}

// A node without a parent has already been taken off, so onBeginShow and onCombatCompleted may
// both come with the same kind of panel without removing it twice.
void BattleScene::removeCombat(SceneNode* node)
{
    if (node && node->getParent())
        node->removeFromParentAndCleanup(true);
}

bool BattleScene::isHoldDown() const { return BattleSceneCourse::isHoldDown(*this); }

TQImage* BattleScene::getSexIcon(unsigned int sex) const { return BattleSceneCourse::getSexIcon(sex); }

void BattleScene::showDialogue(int plot) { BattleSceneCourse::showDialogue(*this, plot); }

void BattleScene::onSkipClicked(SceneNode*) { BattleSceneCourse::onSkipClicked(*this); }

bool BattleScene::isCanSkip() const { return BattleSceneCourse::isCanSkip(*this); }

void BattleScene::onAcceleration(SceneNode* node) { BattleSceneCourse::onAcceleration(*this, node); }

void BattleScene::onBattleEnd(bool skipped) { BattleSceneCourse::onBattleEnd(*this, skipped); }

void BattleScene::releaseBuff() { BattleSceneCourse::releaseBuff(*this); }

void BattleScene::releaseUi() { BattleSceneCourse::releaseUi(*this); }

// The button shows the picture numbered one above the processor's step: step 1 gives img9102.png.
// When that picture is missing, the button keeps its old one but still gets the step as its
// number. The speed is applied in any case, so a null button is a way to set the speed alone.
void BattleScene::setAcceleration(TQButton* button)
{
    BattleMessageProcessor* processor = BattleMessageProcessor::getSingleton();
    if (button) {
        const int step = processor->getMultiple();
        // In 64 bits, so one past the largest step is a number too.
        char file[40];
        std::snprintf(file, sizeof file, "img/img910%lld.png", static_cast<long long>(step) + 1);
        if (found(file))
            button->setBackgroundImage(file);
        button->setIntData(step);
    }
    Scheduler::sharedScheduler()->setTimeScale(processor->getSpeed());
}

// Limits the sum to the range of int, not to zero or to the full life: 50 and -80 give -30.
// showNextDigit uses it for the totals as well, which have to go below zero.
int BattleScene::lifeSum(int life, int change) { return clampToInt(static_cast<long long>(life) + change); }

// The point from which digits and marks of a side rise, the same distance from the left or the
// right edge. Every side other than 0 is taken as the right one.
Point BattleScene::effectAnchor(int side) const
{
    return Point(side == 0 ? du(80) : getContentSize().width - du(80), du(160));
}

// Applies an act's results to the fighter on its side, provided the act's slot is still the one
// standing there; results for a fighter who has been replaced are dropped. For an act of several
// hits, callers pass `whole` as false for the earlier hits and as true for the one that completes
// it.
void BattleScene::showActBuffs(const __MSG_ACT__& act, bool whole, int hits)
{
    BattleFigher* fighter = act.side == 0 ? m_leftFht : act.side == 1 ? m_rightFht : nullptr;
    if (!fighter || fighter->getIndex() != act.slot || act.type == kTypeDuel)
        return;
    const Point anchor = effectAnchor(act.side);
    // Places a node before queueing it, because addDigit compares the height of queued nodes with
    // the anchor. The node stays hidden until showNextDigit starts it.
    auto show = [this, &anchor, &act](TQNode* node) {
        node->setAnchorPoint(Point(0.5f, 0.5f));
        node->setIsVisible(false);
        node->setPosition(anchor);
        getUINode()->addChild(node, kDigitZOrder);
        addDigit(node, act.side);
    };
    const char* mark = act.type == kTypeHelp ? nullptr
        : act.hitResult == 1                 ? "img/img8923.png"
        : act.hitResult == 2                 ? "img/img8924.png"
                                             : nullptr;
    if (TQImage* image = mark && found(mark) ? TQImage::imageWithFile(mark) : nullptr)
        show(image);
    for (std::size_t i = 0; i < act.lifeChanges.size() && (whole || i == 0); ++i) {
        int change = act.lifeChanges[i];
        // Splits the first change over the hits, the remainder going to the completing one. A
        // change of -103 over 4 hits gives -25 for each of three hits and -25 + -3 = -28 at the
        // end, -103 in all. A change of 3 over 4 hits gives 0 three times, which shows no digit,
        // and then 3. Further changes are applied only with the completing hit.
        if (i == 0 && hits > 1)
            change = whole ? change / hits + change % hits : change / hits;
        if (change == 0)
            continue;
        // The life changes even when its digit cannot be shown.
        if (TQDigitNode* digit = TQDigitNode::digitWithNumer(signedText(change).c_str(), digitsOf(change), kDigitTint)) {
            // The number carries the amount to showNextDigit, which adds it to the batch's total.
            digit->setIntData(change);
            show(digit);
        }
        fighter->setCurLife(lifeSum(fighter->getCurLife(), change));
    }
    showSkillBuff(act.side, act.skills);
    showStatusBuff(act.side, act.statuses);
}

// Draws the life over several bars, each standing for one full life. With a full life of 100, a
// life of 150 and three bars, the first is full, the second half full and the third empty. The
// last bar has no upper limit of its own.
void BattleScene::onFhtLifeChange(SceneNode* node)
{
    const auto* fighter = dynamic_cast<BattleFigher*>(node);
    if (!fighter || fighter->getSide() > 1)
        return;
    const bool right = fighter->getSide() == 1;
    if (TQLabel* label = right ? m_rightLifeLabel : m_leftLifeLabel) {
        const std::string text = std::to_string(static_cast<unsigned int>(fighter->getCurLife())) + "/" +
            std::to_string(static_cast<unsigned int>(fighter->getMaxLife()));
        label->setText(text.c_str());
    }
    ObjectArray<TQScissorNode>* clips = right ? m_rightLifeClips : m_leftLifeClips;
    if (!clips)
        return;
    const long long life = fighter->getCurLife();
    // At least 1, since the widths below are divided by it.
    const long long most = std::max(fighter->getMaxLife(), 1);
    for (unsigned int i = 0; i < clips->count(); ++i) {
        TQScissorNode* clip = clips->objectAtIndex(i);
        SceneNode* bar = clip->getChildByTag(1);
        if (!bar)
            continue;
        // The bar's bounds as an int holds them.
        const long long low = clampToInt(i * most);
        const long long high = clampToInt((i + 1) * most);
        const bool last = i + 1 == clips->count();
        const long long shown = life >= high && !last ? most : std::max(life - low, 0LL);
        const Size& picture = bar->getContentSize();
        clip->setContentSize(
            Size(picture.width * static_cast<float>(shown) / static_cast<float>(most), picture.height));
        // On the right side the bar's place depends on the width of its clip, so it has to be set
        // again after each change of size.
        if (right)
            bar->setPosition(Point(clip->getContentSize().width, 0));
    }
}

// Makes a banner for each skill that has a record and an animation; others are passed over without
// stopping the rest. A banner without an icon is still shown.
void BattleScene::showSkillBuff(int side, const std::vector<__MSG_SKILL__>& skills)
{
    for (const __MSG_SKILL__& skill : skills) {
        const auto* entry = record<TableSkillTemplate>(EnumStaticTable_SkillTemplate, skill.skillId);
        if (!entry)
            continue;
        TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(
            kBannerAnimation, kBannerAnimation, EnumFrameAnchorCenter);
        TQAnimationNode* banner = animation ? TQAnimationNode::nodeWithAnimation(animation, true) : nullptr;
        if (!banner)
            continue;
        banner->setAutoremoveOnComplete(true);
        // When its animation ends, the banner leaves through removeSkill, which also takes it off
        // its side's list. The list therefore counts the banners still standing, and the stacking
        // below relies on that.
        banner->setSelectorOnComplete(this, nodeCallbackSelector(&BattleScene::removeSkill));
        const Size size = banner->getContentSize();
        if (TQImage* icon = Global::getImageByIcon(static_cast<unsigned int>(entry->getIcon()))) {
            icon->setAnchorPoint(side == 0 ? Point(0, 0.5f) : Point(1, 0.5f));
            icon->setPosition(side == 0 ? 0 : size.width, size.height / 2);
            icon->setFlipX(side == 1);
            banner->addChild(icon);
        }
        const char* name = entry->getName() ? entry->getName()->getData() : "";
        if (TQLabel* label =
                TQLabel::labelWithStringFont(name, kEffectFont, static_cast<float>(Global::fontSizeMake(10)))) {
            label->setAnchorPoint(side == 0 ? Point(0, 0.5f) : Point(1, 0.5f));
            label->setPosition(side == 0 ? size.width / 5 : size.width * 4 / 5, size.height / 2);
            banner->addChild(label);
        }
        // Three banners stack downwards from the top; the fourth starts the stack again.
        ObjectArray<TQAnimationNode>* list = side == 0 ? m_leftSkills : side == 1 ? m_rightSkills : nullptr;
        if (list) {
            // With a scene 640 high and banners 80 high, the tops stand at 660, 640 and 620 for
            // zero, one and two standing banners, and at 660 again for three.
            const float top = getContentSize().height + size.height / 4 -
                static_cast<float>(list->count() % 3) * size.height / 4;
            if (side == 0) {
                animation->setTransMirror(true);
                banner->setAnchorPoint(Point(0, 1));
                banner->setPosition(0, top);
            } else {
                banner->setAnchorPoint(Point(1, 1));
                banner->setPosition(getContentSize().width, top);
            }
            list->addObject(banner);
        }
        getUINode()->addChild(banner, kBannerZOrder);
    }
}

void BattleScene::removeSkill(SceneNode* node)
{
    if (!node)
        return;
    // The side is not known here, so both lists are tried. The lists let go before the parent
    // does: the parent still holds the node then, so the pointer is good for the final call.
    for (ObjectArray<TQAnimationNode>* list : {m_leftSkills, m_rightSkills})
        if (list)
            list->removeObject(node);
    node->removeFromParentAndCleanup(true);
}

// The sign of a status tells what to do: 12 adds status 12, -12 removes it, 0 does nothing. A
// status can act in two independent ways, by an effect at one of the places 1 to 3 and by a type 2
// or 3 performance, and one record may do both.
void BattleScene::showStatusBuff(int side, const std::vector<__MSG_STATUS__>& statuses)
{
    BattleFigher* fighter = side == 0 ? m_leftFht : side == 1 ? m_rightFht : nullptr;
    if (!fighter)
        return;
    for (const __MSG_STATUS__& status : statuses) {
        // In 64 bits: the smallest int has no positive counterpart, so it names no status.
        const long long id = status.statusId;
        const long long key = std::llabs(id);
        if (id == 0 || key > INT_MAX)
            continue;
        const auto* entry = record<TableStatusTemplate>(EnumStaticTable_StatusTemplate, static_cast<int>(key));
        const auto* performance = entry ? record<TableBuffPerformance>(EnumStaticTable_BuffPerformance,
                                                                       entry->getBuffPerformanceID())
                                        : nullptr;
        if (!performance)
            continue;
        const int place = performance->getPlace();
        const TQString* effects = performance->getEffects();
        // The factory's animation only proves the effect can be shown; nothing keeps it, so it goes with the
        // frame's pool.
        if (place >= 1 && place <= 3 && effects &&
            EffectFactory::getSingleton()->effect(effects, EnumFrameAnchorCenter)) {
            if (id > 0) {
                StatusBuff* buff = StatusBuff::buff();
                buff->setId(static_cast<unsigned int>(id));
                buff->setPriority(performance->getPriority());
                buff->setText(*effects);
                buff->setScale(performance->getEffectScale());
                fighter->addStatusBuff(buff, place);
            } else {
                fighter->removeStatusBuff(static_cast<unsigned int>(key), place);
            }
        }
        const int type = performance->getType();
        if (type != 2 && type != 3)
            continue;
        // Types 2 and 3 become kinds 4 and 5, which keeps them apart from the effect places 1 to 3
        // in the same argument of addStatusBuff and removeStatusBuff.
        const int kind = type + 2;
        // Removal comes before the parameters are read, so a status can be taken off even when its
        // record has no usable text.
        if (id < 0) {
            fighter->removeStatusBuff(static_cast<unsigned int>(key), kind);
            continue;
        }
        // The table may hold the word "null" as a text, which counts as no parameters. A tint such
        // as "255,0,0" has the two commas that the test below asks for.
        const TQString* parameters = performance->getParameters();
        if (!parameters || std::strcmp(parameters->getData(), "null") == 0)
            continue;
        // A tint needs its red, green and blue.
        const std::string text = parameters->toStdString();
        if (kind == 5 && std::count(text.begin(), text.end(), ',') < 2)
            continue;
        StatusBuff* buff = StatusBuff::buff();
        buff->setId(static_cast<unsigned int>(id));
        buff->setPriority(performance->getPriority());
        buff->setSecondText(*parameters);
        fighter->addStatusBuff(buff, kind);
    }
}

// Runs in the first bout only and needs both fighters. The old mark is removed before the elements
// are compared, so a pair without restraint ends up with no mark instead of the previous one.
void BattleScene::showRestrain(int bout)
{
    if (bout != 1 || !m_leftFht || !m_rightFht || !m_ui)
        return;
    if (m_restraintMark) {
        m_restraintMark->removeFromParentAndCleanup(true);
        m_restraintMark = nullptr;
    }
    const long long left = m_leftFht->getElement();
    const long long right = m_rightFht->getElement();
    const long long distance = std::llabs(left - right);
    // Elements that are equal or two apart do not restrain each other and get no mark.
    if (distance != 1 && distance != 3)
        return;
    // The left element restrains the right one.
    const bool restrains = (distance == 3) != (left < right);
    TQImage* mark = numberedImage(restrains ? 8920 : 8921, Point(0.5f, 0));
    if (!mark)
        return;
    mark->setPosition(getContentSize().width / 2 + du(30), 0);
    m_ui->addChild(mark);
    m_restraintMark = mark;
    const Size markSize = mark->getContentSize();
    // Picture 8919 goes to the side that restrains and 8918 to the other. The anchors put the
    // badges outside the mark: the left one ends at its left edge and the right one begins at its
    // right edge.
    const struct {
        int badge;
        long long element;
        Point anchor;
        float x;
    } badges[] = {{restrains ? 8919 : 8918, left, Point(1, 0.5f), 0},
                  {restrains ? 8918 : 8919, right, Point(0, 0.5f), markSize.width}};
    // The arrow keeps clear of the right badge; without one it stands at the mark's edge.
    float offset = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        TQImage* badge = numberedImage(badges[i].badge, badges[i].anchor);
        if (!badge)
            continue;
        const Size& badgeSize = badge->getContentSize();
        badge->setPosition(badges[i].x, markSize.height / 2);
        // The highest z keeps the badges above the arrow, which is added to the mark later at the
        // default order.
        mark->addChild(badge, INT_MAX);
        // The element's number is counted on from 7346: element 2 shows img7348.png. A missing
        // icon leaves the badge empty.
        if (TQImage* icon = numberedImage(badges[i].element + 7346, Point(0.5f, 0.5f))) {
            icon->setPosition(badgeSize.width / 2, badgeSize.height / 2);
            badge->addChild(icon);
        }
        if (i == 1)
            offset = badgeSize.width;
    }
    TQImage* arrow = numberedImage(8929, restrains ? Point(1, 1) : Point(0, 1));
    if (!arrow)
        return;
    // With a right badge 40 wide and a mark 100 wide, the arrow's anchor stands at x -20 when the
    // left side restrains, and otherwise, flipped, at 120. Its anchor is the corner nearer the
    // mark, so it extends outwards in both cases.
    if (restrains) {
        arrow->setPosition(-offset / 2, markSize.height / 2);
    } else {
        arrow->setPosition(markSize.width + offset / 2, markSize.height / 2);
        arrow->setFlipX(true);
    }
    mark->addChild(arrow);
    TQLabel* label = TQLabel::labelWithStringFont(LanguageTextParser::getSingleton()->valueOfKey("str9050"),
                                                  kEffectFont, static_cast<float>(Global::fontSizeMake(12)));
    if (!label)
        return;
    label->setColor(kWhite);
    label->setDoubleRenderWithColor(Color4B(0, 0, 0, 127));
    label->setAnchorPoint(Point(0.5f, 0.5f));
    const Size& arrowSize = arrow->getContentSize();
    // The label is moved from the arrow's middle by a quarter of the badge width, away from the
    // mark: 10 units for a badge of 40.
    label->setPosition(arrowSize.width / 2 + (restrains ? -offset : offset) / 4, arrowSize.height / 2);
    arrow->addChild(label);
}

// Works on the address of the member, so a queue that is missing is made and kept for the side.
// Sides other than 0 and 1 have no queue.
ObjectArray<TQNode>* BattleScene::digitQueue(int side)
{
    ObjectArray<TQNode>** queue = side == 0 ? &m_leftDigitQueue : side == 1 ? &m_rightDigitQueue : nullptr;
    if (queue && !*queue)
        *queue = newList<TQNode>();
    return queue ? *queue : nullptr;
}

// Index 0 belongs to the total, so a node counts as queued only from index 1 on; a total passed in
// here finds no queue.
ObjectArray<TQNode>* BattleScene::digitQueueOf(const SceneNode* node) const
{
    for (ObjectArray<TQNode>* queue : {m_leftDigitQueue, m_rightDigitQueue})
        if (queue && queue->indexOfObject(node) > 0)
            return queue;
    return nullptr;
}

// Queues a digit or mark on its side. Index 0 of a queue is the batch's total, index 1 the node
// ahead, and the rest wait behind it in order of arrival. An empty queue means a new batch, so the
// total is made first, one node height above the anchor.
void BattleScene::addDigit(TQNode* node, int side)
{
    ObjectArray<TQNode>* queue = node ? digitQueue(side) : nullptr;
    if (!queue)
        return;
    node->setScale(kDigitScale);
    node->setIsVisible(false);
    const Point base = effectAnchor(side);
    const float height = node->getContentSize().height;
    if (queue->empty()) {
        TQDigitNode* total = TQDigitNode::digit();
        if (!total)
            return;
        total->setAnchorPoint(Point(0.5f, 0.5f));
        total->setPosition(base.x, base.y + height);
        getUINode()->addChild(total, kTotalZOrder);
        queue->addObject(total);
    }
    queue->addObject(node);
    // A count of 2 means nothing but the total is ahead, so the node starts at once. Otherwise the
    // node ahead must have risen by more than 0.8 of the new node's height: over 40 for a node 50
    // high. Its first rise covers 0.8 of its own height, so among equal heights the new node waits
    // for showCurDigit.
    if (queue->count() == 2 || queue->objectAtIndex(1)->getPosition().y - base.y > kStartRise * height)
        showNextDigit(node);
}

// Starts a node's rise and adds its amount to the total: -25 followed by 40 turns the total into
// "+15" in the gain digits. A sum of zero hides the total. A node with the number 0 rises without
// touching the total.
void BattleScene::showNextDigit(SceneNode* node)
{
    auto* pending = dynamic_cast<TQNode*>(node);
    if (!pending)
        return;
    ObjectArray<TQNode>* queue = digitQueueOf(pending);
    auto* total = queue ? dynamic_cast<TQDigitNode*>(queue->objectAtIndex(0)) : nullptr;
    if (pending->getIntData() != 0 && total) {
        const int sum = lifeSum(total->getIntData(), pending->getIntData());
        total->setIsVisible(sum != 0);
        total->setNumerType(signedText(sum).c_str(), digitsOf(sum), kWhite);
        total->setIntData(sum);
        // A pulse may still be running from the digit before. Stopping it leaves the total at some
        // size in between, and the new pulse multiplies the present scale, so the scale is put
        // back to 1 first.
        total->stopAllActions();
        total->setScale(1.0f);
        ScaleBy* pulse = ScaleBy::create(kRiseTime, kPulse, kPulse);
        total->runAction(Sequence::create({pulse, pulse->reverse()}));
    }
    // Being visible also marks the node as started; showCurDigit reads this so as not to start it
    // a second time.
    pending->setIsVisible(true);
    pending->runAction(Sequence::create({rise(pending, kFirstRise), thenCall(this, &BattleScene::showCurDigit)}));
}

// Called when a node has done its first rise. It hands the queue on to the next node, or closes
// the batch, and then sends this node on its last rise, after which onRemoveDigit takes it off the
// scene.
void BattleScene::showCurDigit(SceneNode* node)
{
    auto* risen = dynamic_cast<TQNode*>(node);
    if (!risen)
        return;
    // Held while it leaves its queue, which may be its last holder.
    risen->retain();
    if (ObjectArray<TQNode>* queue = digitQueueOf(risen)) {
        // The node leaves the queue before its last rise, which moves the next one up to index 1,
        // and a digit arriving meanwhile does not wait for it.
        queue->removeObject(risen);
        if (queue->count() > 1) {
            // A pending node shows from its start, so a shown one has started already and counts once.
            TQNode* next = queue->objectAtIndex(1);
            if (!next->getIsVisible())
                showNextDigit(next);
        } else if (queue->count() == 1) {
            // The batch is over: the next digit starts a new total, while this one lingers before it goes.
            TQNode* total = queue->objectAtIndex(0);
            // The action is started while the queue still holds the total. Once index 0 is removed
            // the queue is empty, which is how addDigit knows to begin a new total.
            total->runAction(
                Sequence::create({DelayTime::create(kTotalLinger), thenCall(this, &BattleScene::onRemoveDigit)}));
            queue->removeObjectAtIndex(0);
        }
    }
    // The two rises add up to one full node height, 0.8 and then 0.2 of it, each taking kRiseTime,
    // so the last part is the slower one.
    risen->runAction(Sequence::create({rise(risen, kLastRise), thenCall(this, &BattleScene::onRemoveDigit)}));
    risen->release();
}

void BattleScene::onRemoveDigit(SceneNode* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}
