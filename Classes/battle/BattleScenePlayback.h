// The act playback of a battle scene: starting the front act and its runner, the timed acts and the look-ups
// of both queues.
#pragma once

#include "__MSG_ACT__.h"

#include <deque>

class BattleFigher;
class BattleScene;
class SceneNode;

class BattleScenePlayback {
public:
    // The act types.
    static constexpr unsigned short kJoin = 1;
    static constexpr unsigned short kCutIn = 3;
    static constexpr unsigned short kEngravingAttack = 6;
    static constexpr unsigned short kAttack = 7;
    static constexpr unsigned short kDeath = 10;
    static constexpr unsigned short kDuel = 12;
    static constexpr unsigned short kEnd = 13;
    static constexpr unsigned short kHelp = 14;

    // Types 4, 5, 8 and 9, shown at the moments the fighters report.
    static bool isTimed(const __MSG_ACT__& act);
    static bool isCurrent(const BattleScene& scene, const __MSG_ACT__& act);
    // Queued last, the act lets playback start: a whole bout lies before it.
    static bool opensPlayback(const BattleScene& scene, const __MSG_ACT__& act);
    // The main-queue act with the sequence number (the queue is in sequence order), or the queue's end.
    static std::deque<__MSG_ACT__>::const_iterator find(const std::deque<__MSG_ACT__>& queue, int sequence);

    // The bodies of the scene's operations of the same names; endCurrent is showNextAct.
    static void addMsgAct(BattleScene& scene, const __MSG_ACT__& act);
    static void endCurrent(BattleScene& scene);
    static bool isDodgeOnTime(const BattleScene& scene, unsigned short code);
    static void onFhtShowEnd(BattleScene& scene, SceneNode* fighter);
    // The fighter leaves the scene and its pointer is cleared; no other fighter keeps pointing at it.
    static void dropFighter(BattleScene& scene, BattleFigher*& fighter);

    // The loop of showFrontAct: starts front acts until one runs on.
    static void startFront(BattleScene& scene);
    static void runTimeAct(BattleScene& scene, BattleFigher* fighter, unsigned short code, bool whole, int hits);
    static bool isWillDeath(const BattleScene& scene, unsigned short side);
    static void runFhtAttck(BattleScene& scene, const __MSG_ACT__& act);
    static void runFhtDead(BattleScene& scene, const __MSG_ACT__& act);
    static void runShake(BattleScene& scene, int count);
    static void onHelpLeave(BattleScene& scene);

private:
    // Starts the act's runner; false for an act that only shows effects.
    static bool run(BattleScene& scene, const __MSG_ACT__& act);
};
