// The scene a battle is played in: the battle map in two halves under an overlay for backdrops, the HUD of both
// sides (life bars, names, info buttons, queues of waiting fighters, bout counter, skip and speed buttons), the
// guardians, and the pieces the acts show.
#pragma once

#include "BattleFigherDelegate.h"
#include "Geometry.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "TQBaseScene.h"
#include "TQString.h"
#include "__MSG_ACT__.h"

#include <deque>
#include <vector>

class BattleFigher;
class MsgFht;
class SceneNode;
class SkeletalTrackEntry;
class TQAnimation;
class TQDigitNode;

namespace TQEngine {
class TQAnimationNode;
class TQButton;
class TQImage;
class TQLabel;
class TQNode;
class TQScissorNode;
class TQSpine;
class TQWindow;
} // namespace TQEngine

class BattleScene : public TQEngine::TQBaseScene, public BattleFigherDelegate {
public:
    // A new scene after its init, autoreleased; null when init fails. The battle processor makes its scene
    // itself, storing it before the init, so the speed the init applies is the battle's.
    static BattleScene* layer();

    // Every list, map and queue is made empty; every node pointer is null until init.
    BattleScene();
    // Frees the lists (the preloaded animations cleaned up first). The processor forgets its scene, and the
    // result that goes with it, only when that scene is this one: an ended scene may die after the next battle
    // has stored its own.
    ~BattleScene() override;
    BattleScene(const BattleScene&) = delete;
    BattleScene& operator=(const BattleScene&) = delete;

    // Builds the map, the overlay, the HUD (hidden until the opening ends) and the dimming window
    // (BattleSceneLayout); false when a needed picture is missing or a needed node cannot be made.
    bool init() override;
    // Clears unused memory, tells the scripts, and starts the opening's timer and the map scroll.
    void onEnter() override;
    void onExit() override;

    // 0 set-up, 1 opening dialogue, 2 opening effect, 3 playing, 4 ended.
    virtual unsigned char getState() const { return m_state; }
    // The states follow their order: 1 only from 0, 2 from 1 or 2 (a missing opening is tried again), 3 only from
    // 2, nothing once ended; other values are stored. The new state is stored before its entry runs (1: the
    // opening dialogue, 2: the opening effect, 3: the guardians and the playback), so a change made meanwhile
    // stands.
    virtual void setState(unsigned char state);
    virtual int getCurBout() const { return m_curBout; }
    // Shows the bouts left: the bout limit (global_config 1000) minus the bout, at least 0; the bout itself
    // without that record.
    virtual void setCurBout(int bout);
    virtual int getCurSession() const { return m_curSession; }
    virtual void setCurSession(int session) { m_curSession = session; }
    // The HUD node.
    virtual TQEngine::TQNode* getUi() const { return m_ui; }
    virtual BattleFigher* getLeftFht() const { return m_leftFht; }
    virtual BattleFigher* getRightFht() const { return m_rightFht; }
    virtual BattleFigher* getHelpFht() const { return m_helpFht; }
    virtual const TQString& getLName() const { return m_lName; }
    virtual void setLName(const TQString& name) { m_lName = name; }
    virtual const TQString& getRName() const { return m_rName; }
    virtual void setRName(const TQString& name) { m_rName = name; }
    virtual unsigned int getLGuardLv() const { return m_lGuardLv; }
    virtual void setLGuardLv(unsigned int level) { m_lGuardLv = level; }
    virtual unsigned int getRGuardLv() const { return m_rGuardLv; }
    virtual void setRGuardLv(unsigned int level) { m_rGuardLv = level; }
    virtual unsigned int getLCombat() const { return m_lCombat; }
    virtual void setLCombat(unsigned int combat) { m_lCombat = combat; }
    virtual unsigned int getRCombat() const { return m_rCombat; }
    virtual void setRCombat(unsigned int combat) { m_rCombat = combat; }
    virtual unsigned int getLeftSex() const { return m_leftSex; }
    virtual void setLeftSex(unsigned int sex) { m_leftSex = sex; }
    virtual unsigned int getRightSex() const { return m_rightSex; }
    virtual void setRightSex(unsigned int sex) { m_rightSex = sex; }
    // The battle mode (BattleMode).
    virtual unsigned char getMode() const { return m_mode; }
    // The tutorial and result modes hide the skip button and show the player against no name; the replay mode
    // shows it and sets the skip flag.
    virtual void setMode(unsigned char mode);
    virtual bool getSkip() const { return m_skip; }
    // Set a second time, the flag ends the battle as skipped.
    virtual void setSkip(bool skip);

    // What the fighters report and ask during an act.
    // Shows the timed acts due at this moment of the fighter's act: acts of the other side whole, the fighter's
    // own spread over its hits (kept at the front until the last hit).
    void runTimeAct(BattleFigher* fighter, unsigned short code, bool whole, int hits) override;
    // The UI node shakes count times (0.2 s each) and stands at (0, 0) again.
    void runShake(int value) override;
    void onStopShake();
    // The front timed act is a dodge of type code in the current bout.
    bool isDodgeOnTime(unsigned short code) override;
    // A death of the side is queued in the current bout (a help act stops the look when no help fighter is there).
    bool isWillDeath(unsigned short side) override;

    // Act playback. The main queue holds the acts in sequence order; the front act runs until it ends.
    // Types 4, 5, 8 and 9 wait in the timed queue for their moment; any other act goes to the main queue, and
    // starts playback when the scene is idle while playing and the act opens new playback.
    void addMsgAct(const __MSG_ACT__& act);
    // The last queued act lies ahead of the current position (a later bout, the next session's first bout, or
    // the end act).
    bool isRevFullAct() const;
    // Starts the front act; acts that only show effects are consumed here, and the next one starts.
    void showFrontAct();
    // Ends the current act and starts the next one; nothing while the front act is not current.
    void showNextAct();
    // The same after that many seconds; after the carried seconds, or at once for null.
    void showNextAct(float seconds);
    void showNextActT(const float* seconds);
    void showFrontActAfterTime(float dt);
    // The main-queue act with the sequence number, or null; valid until the queue changes.
    const __MSG_ACT__* getMsgAct(int sequence) const;
    // False when the act with the sequence number is an attack or help act still queued behind the front act.
    bool isTimeAct(int sequence) const;
    // The scripts closed the dialogue of a join or a death (or the plot's): the act that asked for it ends.
    // Nothing when no dialogue is awaited, so a stray or doubled call ends no act unseen.
    void onDialogueClosed();
    // A dialogue is awaited: the act that asked for it ends when the scripts close it.
    bool isAwaitingDialogue() const { return m_awaitingDialogue; }

    // The roster. Keeps up to ten fighter records, each with its queue button and waiting figure.
    void addMsgFht(MsgFht* record);
    // A dimmed, bobbing waiting figure at its slot, kept under the slot for sides 0 and 1; null when the group's
    // picture does not load.
    BattleFigher* showWaitFht(const char* group, int star, unsigned short side, unsigned short slot);
    void removeWaitFht(unsigned short side, unsigned short slot);
    MsgFht* getMsgFht(unsigned short slot, unsigned short side) const;
    // The side's active fighter; null for another side.
    BattleFigher* getCurFht(unsigned short side) const;

    // A join: the record's fighter takes the side's place and, 0.1 s later, the join dialogue is asked for.
    void showFhtJoin(MsgFht* record);
    void onFhtJoinEnd(float dt);
    // Both fighters show; the dialogue is asked for (in the viewing mode the act ends instead).
    void onJoinEffectCompleted(SceneNode* node);
    // The record of the slot and side leaves the waiting line and joins, without its act's effects.
    void onNextFhtJoin(unsigned short slot, unsigned short side);
    void setRedLvScale(int templateId, int redLevel, BattleFigher* fighter);
    // An attack act (types 6 and 7): ends at the attacker's show end, or at once without both fighters.
    void runFhtAttck(const __MSG_ACT__& act);
    // A death act: the side's fighter goes, its queue icon is marked and the death dialogue is asked for.
    void runFhtDead(const __MSG_ACT__& act);
    // The show-end selector of every fighter: the HUD back, then the act ends (a help fighter leaves first).
    void onFhtShowEnd(SceneNode* fighter);
    void onHelpLeave();
    void onEffectCompleted(SceneNode* node);

    // The engraving cut-in (type 3): the fighter's portrait and the skill's title fly over animation 71022, then
    // the player's side plays the quick-time window; the act ends once the battle has zoomed back.
    void runQteOp(unsigned short slot, unsigned short side);
    void onPrepareQte(SceneNode* node);
    void startQte(unsigned short side);
    // The cut-in or its window is done: the HUD's buttons show again and the battle zooms back; the act ends
    // 0.3 s later. Once a cut-in; nothing without one.
    void onQteOpCompleted();
    // The end of the one-shot after the zoom back: the act ends.
    void onQteZoomedBack(float dt);
    // The cut-in ends without a window; the player's side (outside the viewing of a result) reports score 0.
    void endQte(unsigned short side);

    // The duel (type 12): both fighters run to the middle and clash, each taking the act's first life change
    // once; the act ends when the clash's animation does, at once when there is nothing to show.
    void runFhtDual(const __MSG_ACT__& act);
    void onPrepareDual(SceneNode* node);
    void onStartDual(SceneNode* fighter);
    void onDualBoom(SceneNode* node);
    // The help act (type 14): the record's fighter enters as the side's help fighter, hidden until its entrance
    // animation ends; then its waiting figure is hidden and the act ends.
    void runFhtHelp(const __MSG_ACT__& act);
    void onStartHelp(SceneNode* node);

    // Every frame from onEnter: both map halves move 0.5 points left, whatever the elapsed time, until the
    // second half's right edge meets the UI node's.
    void scrollMap(float dt);
    // The decoration figure of the map (background_object): a figure made on the overlay, or the one there
    // changed to the record's group.
    void setBackgroundObject(int map);
    // The backdrop of a special attack: a help fighter's, or the attack code's (71 to 90 in bands of five, 91
    // and up); codes below 71 have none.
    void changeBackground(BattleFigher* fighter, unsigned char code);
    // The overlay shows "common/map/<map>.png"; the first backdrop also brings the animation map × 10 and hides
    // the HUD.
    void changeBackground(int map);
    // The overlay goes invisible, the backdrop animation goes and the HUD shows again.
    void resetBackground();

    // The battle's five animations into the battle preload list.
    void preloadAnis();
    // Appends the animation of each id (group and animation alike) that is made and not yet in the list.
    void preloadAnis(ObjectArray<TQAnimation>* list, const std::vector<int>& ids);
    // Cleans up and drops every animation, the last first.
    void clearAnis(ObjectArray<TQAnimation>* list);
    // Cleans up and drops the last animation with the id; nothing when none has it.
    void clearAni(ObjectArray<TQAnimation>* list, unsigned int id);

    // An act's effects on its side's active fighter, when that fighter holds the act's slot and the act is no
    // duel: the hit mark (not for a help act), the life changes as rising digits (when hits is above 1 the first
    // change is split: change / hits each time, and the remainder too when whole is set; without whole only the
    // first change is shown), then the skills and the statuses.
    void showActBuffs(const __MSG_ACT__& act, bool whole, int hits);
    // The life selector of the active fighters: the side's life label and its stacked life bars, one maximum
    // life a bar and the rest on the last.
    void onFhtLifeChange(SceneNode* fighter);
    // A banner of each skill with a skill_template record, stacked three high at the side's top corner, gone
    // when its animation ends.
    void showSkillBuff(int side, const std::vector<__MSG_SKILL__>& skills);
    // Takes the banner out of both lists and off the scene.
    void removeSkill(SceneNode* node);
    // Puts each positive status on the side's active fighter and takes each negative one off, as its animation
    // (places 1 to 3) and its picture swap or tint (types 2 and 3).
    void showStatusBuff(int side, const std::vector<__MSG_STATUS__>& statuses);
    // At bout 1, the mark of the element one fighter restrains the other with, replacing an earlier one.
    void showRestrain(int bout);

    // The rising digits of a side: a total node first, then the pending digits and hit marks, each rising in its
    // turn. Nothing for a null node or a side other than 0 and 1.
    void addDigit(TQEngine::TQNode* node, int side);
    // The node's number joins its queue's total, then the node shows and rises.
    void showNextDigit(SceneNode* node);
    // The node leaves its queue, the next pending one starts, and the node rises a little more and goes; the
    // total of a batch that has risen whole leaves the queue at once and the scene 0.4 s later.
    void showCurDigit(SceneNode* node);
    void onRemoveDigit(SceneNode* node);

    // The guardian of side 0 or 1; null for another side.
    BattleFigher* getGuardian(int side) const;
    // Once the player's level opens guardians (open_function 33): the guard_animal figure of the level on the
    // side, or the side's guardian changed to it.
    void showGuardian(int side, unsigned int level);

    // The dimming window over the map, with the HUD moved under it and the skip and speed buttons hidden.
    void setMaskIsVis(bool visible);
    // The skip and speed buttons; the skip button stays hidden in the tutorial and result modes.
    void setASkipShow(bool visible);

    // The info and queue buttons' click: the pet tip of the fighter whose slot × 10 + side the button's int data
    // holds, handed to the scripts through the chat relay, unless the tip is open already.
    void showSkillTip(SceneNode* node);
    // Closes the pet tip's windows.
    void closeSkillTip(SceneNode* node);

    // 3.0 s after onEnter, once: the interlude closes and the opening dialogue begins.
    void preloadScheduler(float dt);
    // The opening effect, made once; its end starts the combat-power intro.
    void showEnter();
    void enterComplete(SkeletalTrackEntry* entry);
    // The combat-power intro: both sides' panels fly in, the flash and banners follow, and the flash's end begins
    // the acts. Whatever is missing ends the intro at once.
    void showCombat();
    void onBeginShow(SceneNode* node);
    void onStartCombat(SceneNode* panel);
    void onCombatCompleted(SceneNode* node);
    void removeCombat(SceneNode* node);
    // The left side's power crushes the right's: a combat_attribute band of the larger power whose rate the share
    // keeps within and whose debuff is global_config 12800's value. The share is taken in 64 bits.
    bool isHoldDown() const;
    // The picture of a sex, or null when it is missing.
    TQEngine::TQImage* getSexIcon(unsigned int sex) const;
    // A plot dialogue of the current session (0: the opening's); none in the viewing mode.
    void showDialogue(int plot);
    // The skip button: the replay leaves at once; otherwise, when the gate lets it, the server hears of the skip
    // and the scripts preload, and a second skip ends the battle.
    void onSkipClicked(SceneNode* node);
    // Free in the modes 1, 5, 6, 7, 8 and 10; else below both pieces of global_config 10117 a hint says why not.
    bool isCanSkip() const;
    // The next speed step, when the gate of its record lets it; from step 2 back to 0 ungated.
    void onAcceleration(SceneNode* node);
    // The speed button shows the processor's speed step (its picture when there is one, its int data always),
    // and the engine's time scale becomes the battle speed.
    void setAcceleration(TQEngine::TQButton* button);

    // The end of the battle, at most once: the acts, records and pieces of the battle go (the HUD and fighters too
    // when skipped), the scripts hear of it with the processor's scene cleared, and unless they began another
    // battle meanwhile the result goes and the time scale is 1.0 again.
    void onBattleEnd(bool skipped);
    // The cut-in, the clash and the digit and skill lists go.
    void releaseBuff();
    // The HUD goes and its pieces are forgotten.
    void releaseUi();

protected:
    // The set-up builds the map and the HUD into these; the roster sets the joining fighters up.
    friend class BattleSceneLayout;
    friend class BattleSceneRoster;
    friend class BattleScenePlayback;
    friend class BattleSceneCourse;
    friend class BattleSceneSpecialActs;

    unsigned char m_state = 0;
    int m_curBout = 0;
    int m_curSession = 0;
    TQEngine::TQNode* m_ui = nullptr;
    BattleFigher* m_leftFht = nullptr;
    BattleFigher* m_rightFht = nullptr;
    BattleFigher* m_helpFht = nullptr;
    TQString m_lName;
    TQString m_rName;
    unsigned int m_lGuardLv = 0;
    unsigned int m_rGuardLv = 0;
    unsigned int m_lCombat = 0;
    unsigned int m_rCombat = 0;
    unsigned int m_leftSex = 0;
    unsigned int m_rightSex = 0;
    unsigned char m_mode = 0;
    bool m_skip = false;
    // At most ten records of the battle's fighters.
    ObjectArray<MsgFht>* m_msgFhts;
    std::deque<__MSG_ACT__> m_actQueue;
    std::deque<__MSG_ACT__> m_timeActQueue;
    // Up to five stacked life bars a side, each a clip holding its picture (tag 1).
    ObjectArray<TQEngine::TQScissorNode>* m_leftLifeClips;
    ObjectArray<TQEngine::TQScissorNode>* m_rightLifeClips;
    TQEngine::TQLabel* m_leftLifeLabel = nullptr;
    TQEngine::TQLabel* m_rightLifeLabel = nullptr;
    TQEngine::TQLabel* m_leftNameLabel = nullptr;
    TQEngine::TQLabel* m_rightNameLabel = nullptr;
    TQEngine::TQButton* m_leftInfoButton = nullptr;
    TQEngine::TQButton* m_rightInfoButton = nullptr;
    TQEngine::TQButton* m_skipButton = nullptr;
    TQEngine::TQButton* m_speedButton = nullptr;
    // The slots of the waiting fighters, up to five a side.
    ObjectArray<TQEngine::TQImage>* m_leftQueueIcons;
    ObjectArray<TQEngine::TQImage>* m_rightQueueIcons;
    TQEngine::TQImage* m_restraintMark = nullptr;
    TQDigitNode* m_boutDigits = nullptr;
    // The rising digits and hit marks of each side: the batch's total first, then the pending nodes.
    ObjectArray<TQEngine::TQNode>* m_leftDigitQueue;
    ObjectArray<TQEngine::TQNode>* m_rightDigitQueue;
    // The skill banners shown on each side, oldest first.
    ObjectArray<TQEngine::TQAnimationNode>* m_leftSkills;
    ObjectArray<TQEngine::TQAnimationNode>* m_rightSkills;
    TQEngine::TQAnimationNode* m_qteCutIn = nullptr;
    // A cut-in act runs and has not completed yet.
    bool m_qteRunning = false;
    TQEngine::TQImage* m_dualImage = nullptr;
    // A duel runs (its fighters are on their way), and its clash has started: the first arrival starts it.
    bool m_dualRunning = false;
    bool m_dualClashed = false;
    // A blank image over the whole map: it holds the background object and shows the backdrops.
    TQEngine::TQImage* m_overlay = nullptr;
    TQEngine::TQImage* m_firstMap = nullptr;
    TQEngine::TQImage* m_secondMap = nullptr;
    BattleFigher* m_backgroundObject = nullptr;
    BattleFigher* m_leftGuardian = nullptr;
    BattleFigher* m_rightGuardian = nullptr;
    TQEngine::TQAnimationNode* m_backdrop = nullptr;
    // Translucent black, shown during engraving attacks and dialogues.
    TQEngine::TQWindow* m_dimmingWindow = nullptr;
    // No act runs: the next one may start at once.
    bool m_idle = true;
    // A join, a death or the plot asked for a dialogue that has not closed yet.
    bool m_awaitingDialogue = false;
    // showFrontAct is starting acts: an act ended meanwhile lets its loop go on instead of starting anew, so a
    // run of acts that end at once does not nest.
    bool m_startingActs = false;
    bool m_endedWhileStarting = false;
    ObjectArray<TQAnimation>* m_battlePreloads;
    ObjectArray<TQAnimation>* m_dualPreloads;
    ObjectArray<TQAnimation>* m_qtePreloads;
    TQEngine::TQSpine* m_opening = nullptr;
    // The opening effect was made: the intro that follows it runs once.
    bool m_introStarted = false;
    // The waiting figures by slot.
    ObjectDictionary<unsigned short, BattleFigher>* m_leftWaiting;
    ObjectDictionary<unsigned short, BattleFigher>* m_rightWaiting;

    // Life plus a change, held to the int range.
    static int lifeSum(int life, int change);

private:
    // Asks the scripts for the plot dialogue of the current session (offset 9 a join, 10 a death).
    void askDialogue(int offset);
    // The skip button shows only when visible is set and the mode is neither the tutorial nor the result.
    void showSkipButton(bool visible);
    // Where a side's hit marks and digits appear.
    Point effectAnchor(int side) const;
    // The side's digit queue, made when missing; null for another side.
    ObjectArray<TQEngine::TQNode>* digitQueue(int side);
    // The queue holding the node among its pending nodes; null when none does.
    ObjectArray<TQEngine::TQNode>* digitQueueOf(const SceneNode* node) const;
};
