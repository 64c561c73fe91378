// The act playback of a battle scene: the front act's start and runner, the timed acts and the queue look-ups.
#include "BattleScenePlayback.h"

#include "BattleFigher.h"
#include "BattleScene.h"
#include "CallFunc.h"
#include "MoveBy.h"
#include "ObjectDictionary.h"
#include "Repeat.h"
#include "Sequence.h"
#include "TQImage.h"
#include "TQPath.h"

#include <algorithm>
#include <climits>

using namespace TQEngine;

namespace {
// The attacker is drawn over the other fighter. Both orders lie above the dimming window at 2 and
// below the HUD at 6.
constexpr int kAttackerZOrder = 4;
constexpr int kFighterZOrder = 3;
constexpr unsigned short kDodge = 2;
constexpr const char* kDeathMark = "img/3039.png";
// The plot dialogue of a death: 2 × session + 10.
constexpr int kDeathDialogue = 10;
// One shake: down, up twice as far, down, and a smaller bounce, 0.2 s in all.
constexpr float kShakeStep = 1.0f / 30;
} // namespace

// These types wait in a queue of their own and are shown in the course of another act; they never
// start playback.
bool BattleScenePlayback::isTimed(const __MSG_ACT__& act)
{
    return act.type == 4 || act.type == 5 || act.type == 8 || act.type == 9;
}

bool BattleScenePlayback::isCurrent(const BattleScene& scene, const __MSG_ACT__& act)
{
    return act.session == scene.m_curSession && act.bout == scene.m_curBout;
}

// An idle scene waits for an act that begins something new. At session 2, bout 3, an act of
// session 3, bout 1 or of session 2, bout 4 opens playback; a further act of session 2, bout 3 is
// only queued, unless it is the end.
bool BattleScenePlayback::opensPlayback(const BattleScene& scene, const __MSG_ACT__& act)
{
    return (act.session > scene.m_curSession && act.bout == 1 && scene.m_curBout >= 1) || act.type == kEnd ||
        act.bout > scene.m_curBout;
}

// A binary search, so the queue has to be in ascending order of sequence. With 3, 5 and 8 queued,
// 5 is found, while 6 lands on 8 and gives the end iterator.
std::deque<__MSG_ACT__>::const_iterator BattleScenePlayback::find(const std::deque<__MSG_ACT__>& queue, int sequence)
{
    auto at = std::lower_bound(queue.begin(), queue.end(), sequence,
                               [](const __MSG_ACT__& act, int wanted) { return act.sequence < wanted; });
    return at != queue.end() && at->sequence == sequence ? at : queue.end();
}

void BattleScenePlayback::addMsgAct(BattleScene& scene, const __MSG_ACT__& act)
{
    if (isTimed(act)) {
        scene.m_timeActQueue.push_back(act);
        return;
    }
    scene.m_actQueue.push_back(act);
    // Only an idle scene is started from here. While an act is running, its end brings up the next
    // one.
    if (scene.m_idle && scene.m_state == 3 && opensPlayback(scene, act))
        scene.showFrontAct();
}

void BattleScenePlayback::endCurrent(BattleScene& scene)
{
    std::deque<__MSG_ACT__>& queue = scene.m_actQueue;
    if (scene.m_state == 4)
        return;
    if (queue.empty()) {
        scene.m_idle = true;
        return;
    }
    // A front act of another bout or session has not been started yet, so a late end must not take
    // it off the queue.
    if (!isCurrent(scene, queue.front()))
        return;
    // What follows depends on the caller: an empty queue makes the scene idle, an end from inside
    // a runner is left to startFront's loop, and any other end starts the new front act directly.
    queue.pop_front();
    if (queue.empty())
        scene.m_idle = true;
    else if (scene.m_startingActs)
        scene.m_endedWhileStarting = true;
    else
        scene.showFrontAct();
}

// Looks at the front timed act only; a dodge queued behind another act does not count yet.
bool BattleScenePlayback::isDodgeOnTime(const BattleScene& scene, unsigned short code)
{
    if (scene.m_timeActQueue.empty())
        return false;
    const __MSG_ACT__& front = scene.m_timeActQueue.front();
    return front.type == code && isCurrent(scene, front) && front.hitResult == kDodge;
}

void BattleScenePlayback::onFhtShowEnd(BattleScene& scene, SceneNode* fighter)
{
    scene.setMaskIsVis(false);
    scene.resetBackground();
    // The helper's way out asks for the next act itself, so returning here keeps one show from
    // ending two acts.
    if (fighter && fighter == scene.m_helpFht) {
        scene.onHelpLeave();
        return;
    }
    // Takes back the raised order the attack gave it. The parent is checked because only a child
    // of the UI node can be reordered there.
    if (auto* own = dynamic_cast<BattleFigher*>(fighter); own && own->getParent() == scene.getUINode())
        scene.getUINode()->reorderChild(own, kFighterZOrder);
    scene.showNextAct();
}

// The fighter is passed as a reference to the scene's own member, so that clearing it here also
// clears the scene. No remaining fighter may keep a link to the one that leaves.
void BattleScenePlayback::dropFighter(BattleScene& scene, BattleFigher*& fighter)
{
    BattleFigher* leaving = fighter;
    if (!leaving)
        return;
    // Cleared before the list below is read, so the leaving fighter shows up there as null and is
    // skipped.
    fighter = nullptr;
    for (BattleFigher* other : {scene.m_leftFht, scene.m_rightFht, scene.m_helpFht}) {
        if (!other)
            continue;
        if (other->getAttackFht() == leaving)
            other->setAttackFht(nullptr);
        if (other->getDefendFht() == leaving)
            other->setDefendFht(nullptr);
    }
    // Last, because the removal may free the fighter, and its address is still compared above.
    leaving->removeFromParentAndCleanup(true);
}

// Runs acts in a loop instead of by recursion, so a row of acts that end at once does not deepen
// the call stack.
void BattleScenePlayback::startFront(BattleScene& scene)
{
    if (scene.m_actQueue.empty() || scene.m_state == 4)
        return;
    // Started again from inside a runner: the running loop goes on with the new front act.
    if (scene.m_startingActs) {
        scene.m_endedWhileStarting = true;
        return;
    }
    scene.m_startingActs = true;
    while (!scene.m_actQueue.empty() && scene.m_state != 4) {
        // A copy: the runner may end the act, taking it off the queue, while it still reads it.
        const __MSG_ACT__ act = scene.m_actQueue.front();
        // Reset for each act, so the flag speaks only of the run that follows.
        scene.m_endedWhileStarting = false;
        // True without the flag means the act is still playing, or was the last one and emptied
        // the queue; either way the loop stops. True with the flag means it has already ended and
        // the next front act can run.
        if (run(scene, act)) {
            if (!scene.m_endedWhileStarting)
                break;
            continue;
        }
        // The runner did not know the type, so nothing would ever end this act; it is dropped
        // here.
        scene.m_actQueue.pop_front();
        if (scene.m_actQueue.empty())
            scene.m_idle = true;
    }
    scene.m_startingActs = false;
    scene.m_endedWhileStarting = false;
}

// Returns true when the act was taken on and its end will be reported separately, false when the
// caller has to remove it.
bool BattleScenePlayback::run(BattleScene& scene, const __MSG_ACT__& act)
{
    // Bout and session are set before anything else, since isCurrent compares with them, also for
    // an act that ends inside its runner.
    scene.setCurBout(act.bout);
    scene.setCurSession(act.session);
    scene.m_idle = false;
    // A join shows its buffs further down, after the fighter has been brought in.
    if (act.type != kJoin)
        scene.showActBuffs(act, true, 1);
    scene.showRestrain(act.bout);
    switch (act.type) {
    case kJoin:
        if (MsgFht* record = scene.getMsgFht(act.slot, act.side)) {
            scene.removeWaitFht(act.side, act.slot);
            scene.showFhtJoin(record);
        } else {
            // Without its record the join still asks for its dialogue, which is what ends it.
            scene.onJoinEffectCompleted(nullptr);
        }
        scene.showActBuffs(act, true, 1);
        return true;
    case kEngravingAttack:
    case kAttack:
        runFhtAttck(scene, act);
        return true;
    case kDeath:
        runFhtDead(scene, act);
        return true;
    case kEnd:
        scene.onBattleEnd(false);
        return true;
    case kCutIn:
        scene.runQteOp(act.slot, act.side);
        return true;
    case kDuel:
        scene.runFhtDual(act);
        return true;
    case kHelp:
        scene.runFhtHelp(act);
        return true;
    default:
        return false;
    }
}

// Shows the timed acts at the front that belong to this moment. A partly shown act stays queued
// for the next hit; a whole one is removed and the next is tried.
void BattleScenePlayback::runTimeAct(BattleScene& scene, BattleFigher* fighter, unsigned short code, bool whole,
                                     int hits)
{
    std::deque<__MSG_ACT__>& timed = scene.m_timeActQueue;
    if (!fighter)
        return;
    // Throws away acts whose time has passed. At session 2, bout 3, those of session 1, bout 5 and
    // session 2, bout 2 go, and one of session 2, bout 3 stays.
    while (!timed.empty() && (timed.front().session < scene.m_curSession ||
                              (timed.front().session == scene.m_curSession && timed.front().bout < scene.m_curBout)))
        timed.pop_front();
    while (!timed.empty()) {
        const __MSG_ACT__& act = timed.front();
        // The order is kept: a front act of another type or bout blocks the ones behind it.
        if (act.type != code || !isCurrent(scene, act))
            return;
        // Its attack has not started yet.
        if (act.sequence != INT_MIN && !scene.isTimeAct(act.sequence - 1))
            return;
        bool shownWhole = whole;
        int shownHits = hits;
        // An act on the other side than the fighter's is not split over hits. The count of 1 also
        // stays for the acts after it: with whole false and 3 hits, an own-side act that follows
        // is shown whole, as one hit.
        if (act.side != fighter->getSide()) {
            shownWhole = true;
            shownHits = 1;
            hits = 1;
        }
        scene.showActBuffs(act, shownWhole, shownHits);
        if (!shownWhole)
            return;
        // Only now, because act refers to the element in the queue and is read by the call above.
        timed.pop_front();
        whole = true;
    }
}

// Looks ahead through the acts of the current bout without changing anything; the first act of
// another bout ends the search.
bool BattleScenePlayback::isWillDeath(const BattleScene& scene, unsigned short side)
{
    for (const __MSG_ACT__& act : scene.m_actQueue) {
        if (!isCurrent(scene, act))
            return false;
        if (act.type == kDeath && act.side == side)
            return true;
        // A help act still to come cuts the search off, so with attack, help, death queued the
        // answer is false until the helper is on the scene.
        if (act.type == kHelp && !scene.m_helpFht)
            return false;
    }
    return false;
}

// The attacker is either the side's current fighter or the helper, matched by slot. A helper that
// is not the attacker leaves first.
void BattleScenePlayback::runFhtAttck(BattleScene& scene, const __MSG_ACT__& act)
{
    BattleFigher* attacker = nullptr;
    BattleFigher* own = scene.getCurFht(act.side);
    if (own && own->getIndex() == act.slot) {
        attacker = own;
        if (scene.m_helpFht)
            dropFighter(scene, scene.m_helpFht);
    } else if (BattleFigher* help = scene.m_helpFht) {
        if (help->getSide() == act.side && help->getIndex() == act.slot)
            attacker = help;
        else
            dropFighter(scene, scene.m_helpFht);
    }
    // The current fighter of the opposite side; any side other than 0 or 1 gives no defender, and
    // the act is passed over.
    BattleFigher* defender = act.side == 0 ? scene.m_rightFht : act.side == 1 ? scene.m_leftFht : nullptr;
    if (!attacker || !defender) {
        scene.showNextAct();
        return;
    }
    if (attacker->getParent() == scene.getUINode())
        scene.getUINode()->reorderChild(attacker, kAttackerZOrder);
    // Both ends are set and the opposite links cleared, so nothing is left from an exchange in
    // which the roles were reversed.
    attacker->setAttackFht(nullptr);
    attacker->setDefendFht(defender);
    defender->setAttackFht(attacker);
    defender->setDefendFht(nullptr);
    if (act.type == kEngravingAttack) {
        // Marked before its actions start. The mask raised with it is lowered again in
        // onFhtShowEnd.
        attacker->setQte(true);
        scene.setMaskIsVis(true);
    }
    attacker->runActions(act.attackCode);
    scene.changeBackground(attacker, act.attackCode);
}

void BattleScenePlayback::runFhtDead(BattleScene& scene, const __MSG_ACT__& act)
{
    BattleFigher** dying = act.side == 0 ? &scene.m_leftFht : act.side == 1 ? &scene.m_rightFht : nullptr;
    if (dying && *dying) {
        // Read before the fighter is dropped, since it may no longer exist afterwards and its icon
        // is still to be found.
        const int index = (*dying)->getIndex();
        (*dying)->setAttackFht(nullptr);
        (*dying)->setDefendFht(nullptr);
        dropFighter(scene, *dying);
        ObjectArray<TQImage>* icons = act.side == 0 ? scene.m_leftQueueIcons : scene.m_rightQueueIcons;
        // The row can be shorter than the index, as its build stops at the first icon that cannot
        // be made.
        TQImage* icon = icons && index >= 0 && static_cast<unsigned int>(index) < icons->count()
            ? icons->objectAtIndex(static_cast<unsigned int>(index))
            : nullptr;
        if (TQImage* mark = icon && TQPath::getResourceFile(kDeathMark) ? TQImage::imageWithFile(kDeathMark) : nullptr) {
            mark->setAnchorPoint(Point(0.5f, 0.5f));
            mark->setPosition(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
            icon->addChild(mark);
        }
    }
    // Asked even if no fighter or icon was found, because nothing else in this runner moves the
    // battle on. In session 3 it is dialogue 16.
    scene.askDialogue(kDeathDialogue);
}

void BattleScenePlayback::runShake(BattleScene& scene, int count)
{
    SceneNode* node = scene.getUINode();
    // Stops a shake still under way, then puts the node back at its origin; otherwise its leftover
    // offset would stay under the new one.
    node->stopAllActions();
    node->setPosition(Point());
    FiniteTimeAction* stop = CallFunc::create(&scene, callFuncSelector(&BattleScene::onStopShake));
    if (count > 0) {
        // The moves add up to zero (-10 + 20 - 10 + 10 - 10), so each repeat starts where the last
        // one did. A count of 3 lasts 0.6 s, and a count of 0 or less goes straight to the stop
        // call.
        auto* shake = Sequence::create({MoveBy::create(kShakeStep, Point(0, -10)),
                                        MoveBy::create(2 * kShakeStep, Point(0, 20)),
                                        MoveBy::create(kShakeStep, Point(0, -10)),
                                        MoveBy::create(kShakeStep, Point(0, 10)),
                                        MoveBy::create(kShakeStep, Point(0, -10))});
        stop = Sequence::create({Repeat::create(shake, static_cast<unsigned int>(count)), stop});
    }
    node->runAction(stop);
}

void BattleScenePlayback::onHelpLeave(BattleScene& scene)
{
    if (BattleFigher* help = scene.m_helpFht) {
        auto* waiting = help->getSide() == 0 ? scene.m_leftWaiting : help->getSide() == 1 ? scene.m_rightWaiting : nullptr;
        // The key is an unsigned short, so the index is checked against its range first; 65536
        // would otherwise wrap to 0 and show another figure.
        const int index = help->getIndex();
        if (BattleFigher* figure = waiting && index >= 0 && index <= USHRT_MAX
                ? waiting->objectForKey(static_cast<unsigned short>(index))
                : nullptr)
            figure->setIsVisible(true);
        dropFighter(scene, scene.m_helpFht);
    }
    // Reached without a helper as well, so the playback goes on in either case.
    scene.showNextAct();
}
