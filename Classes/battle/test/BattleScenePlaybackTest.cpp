// The act playback of the battle scene: the main queue played act by act, joins and deaths ended by the scripts'
// dialogues, attacks ended at their show end, the restart of an idle scene, the timed acts and their look-aheads,
// delayed continuation and the screen shake.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "BattleFigher.h"
#include "BattleMessageFixture.h"
#include "BattleMessageProcessor.h"
#include "BattleMode.h"
#include "EngineLog.h"
#include "EnumStaticTable.h"
#include "TQDigitNode.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQSpine.h"
#include "TQWindow.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// Drives a battle scene act by act and checks what stands at the front of its queue, whether it is
// idle and what became of the fighters. The fixture skips the opening, hooks the dialogue script
// and closes dialogues before each frame, while a log keeps dialogues and front changes in one
// order. Some tests hand acts to the scene and step the director until the queue is played; others
// set the playback position and push acts straight into the queues, which starts nothing by
// itself. The timed-act tests add two fighters at session 1, bout 2. Acts are recognised by their
// sequence number, so a test needs distinct ones.
__MSG_ACT__ act(int session, int bout, unsigned short type, unsigned short side, unsigned short slot, int sequence,
                std::vector<int> changes = {})
{
    return battleAct(session, bout, type, side, slot, sequence, std::move(changes));
}

// A pets_template record: the template id, its star, look-face group, icon and death sound.
void putPet(int id, int star, const std::string& group, int icon, const std::string& deathSound = "0")
{
    // Forty cells reach past the highest column written here, 31; the columns not named below read
    // as "0".
    std::vector<std::string> cells(40, "0");
    cells[1] = std::to_string(id);
    cells[4] = std::to_string(star);
    cells[22] = group;
    cells[23] = std::to_string(icon);
    cells[31] = deathSound;
    putTableRecord(EnumStaticTable_PetsTemplate, cells);
}

// A pet record of the 6002 form with life 300 of 500.
MsgFht* petRecord(unsigned int templateId, int side, int slot, const std::string& name = "Cat")
{
    // The text gives a type before each value, and the order of the pairs is the order of the
    // fields. A pair added or moved here would shift what is read as life, side, slot and name.
    const std::string line = "6002 u8 0 u32 " + std::to_string(templateId) + " u32 0 u32 300 u32 500 u32 0 u8 9 u16 " +
                             std::to_string(side) + " u16 " + std::to_string(slot) + " str \"" + name +
                             "\" u32 0 u32 0 u32 0 u32 0 u32 0 u32 0 i32 0";
    return MsgFht::msg(*battleStream(battleContents(line)));
}

// Keeps a scene in state 3 with the templates 101, 102 and 103, which stand for the groups cat,
// dog and owl. Tests name fighters by these ids after a join.
struct BattleScenePlaybackTest : ::testing::Test {
    void SetUp() override
    {
        // The pictures have to exist before a fighter is created: putFighter gives null for a
        // group whose picture does not load.
        for (const char* group : {"cat", "dog", "owl"})
            s.stage.writeFightPicture(group, 20, 30);
        s.writePicture("icon/5.png", Size(10, 10));
        // The size matters: 8 by 8 is how the first test finds the death mark among the children
        // of a queue icon, whose own picture is 10 by 10.
        s.writePicture("img/3039.png", Size(8, 8));
        putPet(101, 3, "cat", 5);
        putPet(102, 2, "dog", 5);
        putPet(103, 5, "owl", 5);
        scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        s.run(scene);
        // The opening is not played here: the scene plays from the start.
        scene->unschedule(scheduleSelector(&BattleScene::preloadScheduler));
        // This sets the member directly, so nothing that setState does on entering a state runs
        // here.
        scene->putState(3);
        s.script.onGlobal("PlotDialogueCtrl_showWnd", [this] {
            log.push_back("dialogue " + std::to_string(processor()->getPlotID()) + " at " + front());
            ++dialoguesOpen;
        });
        // The scripts close each dialogue in the frame after it opened.
        s.stage.director.setBeforeFrame([this] {
            BattleStage::loadWaitingRequests();
            // The front is noted before and after the closes. A change made by the frame before
            // and a change made by a close therefore get separate log entries, even when both fall
            // between the same two frames.
            noteFront();
            // The count drops only after the closes of a dialogue, so a dialogue opened from
            // within a close is still counted and is closed in this same loop. With closing false
            // the loop does not run and the dialogues stay open.
            for (; dialoguesOpen > 0 && closing; --dialoguesOpen)
                for (int i = 0; i < closesPerDialogue; ++i)
                    processor()->finishDialogue();
            noteFront();
        });
    }

    static BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }
    // Gives the sequence number as text, or "none" for an empty queue, so that the log can hold
    // both.
    std::string front() const
    {
        return scene->actQueue().empty() ? "none" : std::to_string(scene->actQueue().front().sequence);
    }
    // Logs only changes. It runs at the end of queue and around the closes, not when the scene
    // changes its queue, so an act that comes and goes between two calls leaves no entry.
    void noteFront()
    {
        if (front() != lastFront)
            log.push_back("front " + (lastFront = front()));
    }
    // One fighter for the left side and two for the right, in slots 0 and 1, so the right side has
    // a successor after its first fighter dies.
    void addRecords()
    {
        scene->addMsgFht(petRecord(101, 0, 0));
        scene->addMsgFht(petRecord(102, 1, 0));
        scene->addMsgFht(petRecord(103, 1, 1));
    }
    // The scene gets the acts one at a time and may start, or even finish, the first before the
    // second arrives. A dialogue asked for during these calls is therefore logged ahead of the
    // "front" entry, which is written once at the end.
    void queue(const std::vector<__MSG_ACT__>& acts)
    {
        for (const __MSG_ACT__& each : acts)
            scene->addMsgAct(each);
        noteFront();
    }
    // Both conditions are needed: a scene can be idle while an act of the bout already played
    // still lies in its queue.
    bool untilIdle(float limit = 20)
    {
        return s.stage.director.runUntil([this] { return scene->idle() && scene->actQueue().empty(); }, "the queue played",
                                         limit);
    }

    BattleSceneStage s;
    BattleSceneProbe* scene = nullptr;
    std::vector<std::string> log;
    // Starts as "none", the text of an empty queue, so the first entry appears only when an act
    // arrives.
    std::string lastFront = "none";
    int dialoguesOpen = 0;
    // Set to 2, it imitates scripts that report the same close twice.
    int closesPerDialogue = 1;
    // Set to false, it holds an act that waits for its dialogue at the front, which lets a test
    // look at the queue at rest.
    bool closing = true;
};

TEST_F(BattleScenePlaybackTest, ABattlePlaysItsJoinsAttacksDeathAndTheNextSessionInOrder)
{
    addRecords();
    // In session 1 both sides join, the left attacks, the right loses 5 life, attacks in turn and
    // dies. Session 2 brings in the right side's slot 1, and the act of type 13 closes the list.
    queue({act(1, 1, 1, 0, 0, 1), act(1, 1, 1, 1, 0, 2), act(1, 1, 7, 0, 0, 3), act(1, 1, 2, 1, 0, 4, {-5}),
           act(1, 1, 7, 1, 0, 5), act(1, 1, 10, 1, 0, 6), act(2, 1, 1, 1, 1, 7), act(2, 1, 13, 0, 0, 8)});
    BattleFigher* firstRight = nullptr;
    ASSERT_TRUE(s.stage.director.runUntil(
        [&] {
            // The first right fighter has joined and is still alive while act 3 is at the front.
            // The pointer is kept for a comparison only and is not read through after the death.
            if (front() == "3")
                firstRight = scene->getRightFht();
            return scene->idle() && scene->actQueue().empty();
        },
        "the battle played", 30));

    // The number after "dialogue" is the plot id, not the act type: 11 for the two first joins, 12
    // for the death and 13 for the join in session 2. Act 8 has type 13 as well, but it is
    // consumed without ever being seen at the front.
    const std::vector<std::string> expected = {
        "front 1", "dialogue 11 at 1", "front 2", "dialogue 11 at 2", "front 3", "front 5",
        "dialogue 12 at 6", "front 6", "front 7", "dialogue 13 at 7", "front none"};
    EXPECT_EQ(log, expected) << "the effects-only act 4 never waits at the front: the attack after it starts at once";
    ASSERT_NE(scene->getRightFht(), nullptr);
    EXPECT_EQ(scene->getRightFht()->getID(), 103) << "the second session's fighter took the right side";
    EXPECT_NE(scene->getRightFht(), firstRight);
    EXPECT_EQ(scene->getCurSession(), 2);
    EXPECT_EQ(scene->getLeftFht()->getDefendFht(), nullptr) << "the dead fighter is no one's target";
    EXPECT_EQ(scene->getLeftFht()->getAttackFht(), nullptr);
    // The mark is a child of the icon without a name of its own, so it is looked for by its
    // picture's size. The list may be null when the icon has no children, hence the check in the
    // loop.
    ObjectArray<SceneNode>* marks = scene->rightQueueIcons()->objectAtIndex(0)->getChildren();
    bool marked = false;
    for (unsigned int i = 0; marks && i < marks->count(); ++i)
        if (auto* image = dynamic_cast<TQImage*>(marks->objectAtIndex(i)))
            marked = marked || image->getContentSize() == Size(8, 8);
    EXPECT_TRUE(marked) << "the dead fighter's queue icon carries the death mark";
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(PlotDialogueCtrl_showWnd)"), 4);
}

TEST_F(BattleScenePlaybackTest, AnEffectsOnlyActIsConsumedInTheCallThatReachesIt)
{
    // The fighters are placed by hand, so no join and no dialogue comes before the attack.
    BattleFigher* left = scene->putFighter(0, "cat");
    BattleFigher* right = scene->putFighter(1, "dog");
    right->setMaxLife(100);
    right->setCurLife(100);
    left->setDelegate(scene);
    right->setDelegate(scene);
    // The attack ends with its show end, which the fighters only bring later: the act stays at the front.
    queue({act(1, 1, 7, 0, 0, 1), act(1, 1, 2, 1, 0, 2, {-30}), act(1, 1, 7, 1, 0, 3)});
    ASSERT_EQ(front(), "1");
    // This call stands for the end of the attacker's show. It ends act 1, shows act 2, which takes
    // 100 to 70, and starts act 3 before it returns. The scene is then playing the right side's
    // attack, so it is not idle.
    scene->onFhtShowEnd(left);
    EXPECT_EQ(front(), "3") << "act 2 consumed inside the same call";
    EXPECT_EQ(right->getCurLife(), 70) << "its effects shown once";
    EXPECT_FALSE(scene->idle());
}

TEST_F(BattleScenePlaybackTest, AnIdlePlayingSceneRestartsOnlyForAnActThatOpensNewPlayback)
{
    struct Case {
        unsigned char state;
        int session;
        int bout;
        unsigned short type;
        bool starts;
    };
    // The position is session 1, bout 4. A later bout or the next session starts playback and the
    // same bout does not, while type 13 starts it even from bout 3. In state 2 nothing starts,
    // whatever the act.
    const Case cases[] = {{3, 1, 4, 7, false}, {3, 1, 5, 7, true}, {3, 2, 1, 7, true},
                          {3, 1, 3, 13, true}, {2, 1, 5, 7, false}, {2, 2, 1, 13, false}};
    for (const Case& c : cases) {
        scene->actQueue().clear();
        scene->setState(c.state);
        // An idle scene at a known place, set again for each case because a case that started has
        // moved it.
        scene->setPlayback(1, 4, true);
        // An attack without fighters would end at once: a death keeps the front while its dialogue is open.
        scene->addMsgAct(act(c.session, c.bout, c.type == 13 ? 13 : 10, 0, 0, 1));
        // An act that ends within the call can leave the scene idle again, but then the queue is
        // empty. Looking at the idle flag alone would count such a start as none.
        const bool started = !scene->idle() || scene->actQueue().empty();
        EXPECT_EQ(started, c.starts) << "state " << int(c.state) << ", session " << c.session << ", bout " << c.bout
                                     << ", type " << c.type;
        // Ends the wait for the dialogue that a started death has opened, so that the next case
        // does not begin with it pending.
        scene->onDialogueClosed();
    }
}

TEST_F(BattleScenePlaybackTest, TheLastQueuedActLiesAheadOnlyPastTheCurrentBout)
{
    struct Case {
        int session;
        int bout;
        unsigned short type;
        bool ahead;
    };
    // Measured from session 1, bout 4. The next session counts only with its bout 1, so {2, 2} is
    // not ahead, and type 13 counts although its bout 3 has passed.
    const Case cases[] = {{1, 4, 7, false}, {1, 5, 7, true}, {2, 1, 7, true}, {2, 2, 7, false}, {1, 3, 13, true}};
    scene->setPlayback(1, 4, false);
    EXPECT_FALSE(scene->isRevFullAct()) << "an empty queue";
    for (const Case& c : cases) {
        scene->actQueue().clear();
        // This first act is ahead in each case, yet {1, 4} gives false: the answer comes from the
        // last act alone.
        scene->actQueue().push_back(act(1, 5, 7, 0, 0, 1));
        scene->actQueue().push_back(act(c.session, c.bout, c.type, 0, 0, 2));
        EXPECT_EQ(scene->isRevFullAct(), c.ahead) << "session " << c.session << ", bout " << c.bout << ", type " << c.type;
    }
    scene->setPlayback(1, 0, false);
    scene->actQueue().push_back(act(2, 1, 7, 0, 0, 3));
    EXPECT_TRUE(scene->isRevFullAct()) << "a bout above the current one";
    scene->setPlayback(0, 0, false);
    // Only the last act is changed. With session, bout and the act's bout all at 0 there is no
    // later bout to find, although the act's session is 2.
    scene->actQueue().back().bout = 0;
    EXPECT_FALSE(scene->isRevFullAct()) << "the next session before any bout has begun";
}

TEST_F(BattleScenePlaybackTest, EndingTheCurrentActWaitsForTheFrontActsBout)
{
    scene->setPlayback(1, 2, false);
    // The position is bout 2 and the act belongs to bout 3, so it is not the act being ended.
    // Removing it here would lose it unplayed.
    scene->actQueue().push_back(act(1, 3, 7, 0, 0, 9));
    scene->showNextAct();
    EXPECT_EQ(scene->actQueue().size(), 1u) << "a later bout's act is not ended";
    EXPECT_FALSE(scene->idle()) << "and the idle flag stays";
    scene->actQueue().clear();
    scene->showNextAct();
    EXPECT_TRUE(scene->idle()) << "an empty queue leaves the scene idle";
}

TEST_F(BattleScenePlaybackTest, AJoinWithoutItsRecordStillAsksForItsDialogueAndADoubledCloseSkipsNoAct)
{
    closesPerDialogue = 2;
    scene->addMsgFht(petRecord(101, 0, 0));
    scene->addMsgFht(petRecord(102, 1, 0));
    // Act 1 names slot 3 of the right side, for which no record was added. The join must still
    // open its dialogue, since the close is what moves the queue on.
    queue({act(1, 1, 1, 1, 3, 1), act(1, 1, 1, 0, 0, 2), act(1, 1, 1, 1, 0, 3)});
    EXPECT_EQ(log, (std::vector<std::string>{"dialogue 11 at 1", "front 1"})) << "asked at once, without a fighter";
    ASSERT_TRUE(untilIdle());
    // Three dialogues bring six closes. If the second close of a pair ended an act too, the next
    // act would be gone before it was noted and its "front" entry would be missing.
    const std::vector<std::string> expected = {"dialogue 11 at 1", "front 1", "front 2", "dialogue 11 at 2",
                                               "front 3", "dialogue 11 at 3", "front none"};
    EXPECT_EQ(log, expected) << "every act was seen, although each dialogue was closed twice";
    EXPECT_FALSE(scene->isAwaitingDialogue());
}

TEST_F(BattleScenePlaybackTest, TheOpeningsCloseMovesTheStateAndAStrayCloseDoesNothing)
{
    // Plot id 0 makes the close count as the opening's, which moves state 1 to 2 and ends no act.
    processor()->setPlotID(0);
    scene->putState(1);
    processor()->finishDialogue();
    EXPECT_EQ(scene->getState(), 2) << "plot id 0 is the opening's dialogue";

    scene->setState(3);
    // The plot id alone does not end an act. The scene also has to be waiting for a dialogue, and
    // here the act was pushed into the queue without asking for one.
    processor()->setPlotID(11);
    scene->setPlayback(1, 1, false);
    scene->actQueue().push_back(act(1, 1, 7, 0, 0, 1));
    processor()->finishDialogue();
    EXPECT_EQ(scene->actQueue().size(), 1u) << "no dialogue was asked for: the attack is not ended";

    processor()->setBattleScene(nullptr);
    processor()->finishDialogue();
    EXPECT_EQ(scene->getState(), 3) << "without a scene nothing";
    // The processor is a singleton and outlives this check, so it gets its scene back before the
    // fixture is taken down.
    processor()->setBattleScene(scene);
}

TEST_F(BattleScenePlaybackTest, AViewingModeBattlePlaysToItsEndWithoutAPlotDialogue)
{
    // In this mode the joins and the death cannot wait for a close, because no dialogue is asked
    // for. They have to complete by themselves, or untilIdle would run into its limit.
    scene->setMode(BattleModeView);
    addRecords();
    queue({act(1, 1, 1, 0, 0, 1), act(1, 1, 1, 1, 0, 2), act(1, 1, 10, 1, 0, 3), act(1, 1, 13, 0, 0, 4)});
    ASSERT_TRUE(untilIdle());
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(PlotDialogueCtrl_showWnd)"), 0);
    EXPECT_EQ(processor()->getPlotID(), 0);
    EXPECT_EQ(scene->getRightFht(), nullptr) << "the death was played";
    ASSERT_NE(scene->getLeftFht(), nullptr);
    EXPECT_TRUE(scene->getLeftFht()->getIsVisible()) << "the joins completed";
}

TEST_F(BattleScenePlaybackTest, ADelayedEndComesAfterItsSecondsAndANullDelayEndsAtOnce)
{
    scene->setPlayback(1, 1, false);
    scene->actQueue().push_back(act(1, 1, 7, 0, 0, 1));
    scene->actQueue().push_back(act(1, 1, 7, 0, 0, 2));
    scene->actQueue().push_back(act(1, 1, 7, 0, 0, 3));
    scene->showNextAct(0.5f);
    // A step is a sixtieth of a second, so 0.5 s is 30 steps. The checks stand at 29 and 31, one
    // step to either side, and leave room for rounding.
    s.stage.director.step(29);
    EXPECT_EQ(front(), "1");
    s.stage.director.step(2);
    EXPECT_EQ(front(), "none") << "ended after 0.5 s; the attacks after it had no fighters and ended at once";

    scene->setPlayback(1, 1, false);
    scene->actQueue().push_back(act(1, 1, 7, 0, 0, 4));
    scene->actQueue().push_back(act(1, 2, 7, 0, 0, 5));
    // The delay is passed by pointer, and 0.25 s is 15 steps: act 4 is still there after 14 and
    // gone after 16. Act 5 of bout 2 then starts by itself and ends at once for want of a fighter.
    const float seconds = 0.25f;
    scene->showNextActT(&seconds);
    s.stage.director.step(14);
    EXPECT_EQ(front(), "4");
    s.stage.director.step(2);
    EXPECT_EQ(front(), "none");
    // The death queued next has to stay at the front, so its dialogue is left open.
    closing = false;
    scene->setPlayback(1, 1, false);
    scene->actQueue().push_back(act(1, 1, 7, 0, 0, 6));
    scene->actQueue().push_back(act(1, 3, 10, 0, 0, 7));
    scene->showNextActT(nullptr);
    EXPECT_EQ(front(), "7") << "null ends at once";
    // Forty steps are about 0.67 s, longer than both delays used above. An end still scheduled
    // from them would have come due by now.
    s.stage.director.step(40);
    EXPECT_EQ(front(), "7") << "nothing left scheduled";
}

TEST_F(BattleScenePlaybackTest, AShakeOfCountTwoEndsAtTheOriginAfterTwoFifthsOfASecond)
{
    SceneNode* ui = scene->getUINode();
    scene->runShake(2);
    // The whole shake lasts 0.4 s, which is 24 steps. The checks fall after 1, 23 and 25 steps:
    // moved, still running, and over with the node back at the origin.
    s.stage.director.step(1);
    EXPECT_NE(ui->getPosition(), Point());
    s.stage.director.step(22);
    EXPECT_GT(ui->numberOfRunningActions(), 0u) << "still shaking at 0.383 s";
    s.stage.director.step(2);
    EXPECT_EQ(ui->getPosition(), Point());
    EXPECT_EQ(ui->numberOfRunningActions(), 0u);
    // A count of 0 starts no action, so the node does not leave its place even for one frame.
    scene->runShake(0);
    s.stage.director.step(1);
    EXPECT_EQ(ui->getPosition(), Point());
    EXPECT_EQ(ui->numberOfRunningActions(), 0u);
}

TEST_F(BattleScenePlaybackTest, AnEngravingAttackDimsTheMapUntilTheAttackersShowEnds)
{
    s.stage.writeEffect("dh1_skill1", 0.3f);
    BattleFigher* left = scene->putFighter(0, "cat");
    BattleFigher* right = scene->putFighter(1, "dog");
    for (BattleFigher* f : {left, right}) {
        f->setDelegate(scene);
        // putFighter connects only the life change. Without this selector the attacker's show end
        // would not reach the scene, and act 1 would stay at the front until the wait below gives
        // up.
        f->setSelectorOnShowEnd(scene, nodeCallbackSelector(&BattleScene::onFhtShowEnd));
    }
    // The links start the wrong way round, as after an attack by the right side, so the checks
    // below show that the new attack both sets its own links and clears the old ones. The defend
    // link leads to the target and the attack link back to the attacker.
    left->setAttackFht(right);
    right->setDefendFht(left);
    queue({act(1, 1, 6, 0, 0, 1), act(1, 2, 7, 1, 0, 2)});
    // No frame has run since the acts were queued, so this order, the links and the dimming are
    // the work of the start itself.
    EXPECT_EQ(left->getZOrder(), 4) << "the attacker in front";
    EXPECT_EQ(left->getAttackFht(), nullptr);
    EXPECT_EQ(left->getDefendFht(), right);
    EXPECT_EQ(right->getAttackFht(), left);
    EXPECT_EQ(right->getDefendFht(), nullptr);
    EXPECT_TRUE(scene->dimmingWindow()->getIsVisible());
    EXPECT_FALSE(scene->skipButton()->getIsVisible());
    EXPECT_FALSE(scene->speedButton()->getIsVisible());
    EXPECT_TRUE(left->getQte()) << "the quick-time effect first";
    ASSERT_TRUE(s.stage.director.runUntil([this] { return front() == "2"; }, "the attacker's show end", 10));
    EXPECT_FALSE(scene->dimmingWindow()->getIsVisible());
    EXPECT_TRUE(scene->skipButton()->getIsVisible());
    EXPECT_TRUE(scene->speedButton()->getIsVisible());
    EXPECT_EQ(left->getZOrder(), 3) << "back in line";
    EXPECT_EQ(right->getZOrder(), 4) << "the next attacker";
}

TEST_F(BattleScenePlaybackTest, TheHitsOfAnAttackShowItsTimedActOneShareAtATime)
{
    // Three hits at 0.1, 0.2 and 0.3 s share the timed act, and the shake begins together with the
    // last of them.
    s.stage.writeEffect("dh1_hit1", 0.5f, {{0.1f, "hit", 13}, {0.2f, "hit", 23}, {0.3f, "hit", 33}, {0.3f, "shake", 1}});
    addRecords();
    // Act 4 goes to the queue of timed acts, so in the main queue act 5 follows directly on the
    // attack.
    queue({act(1, 1, 1, 0, 0, 1), act(1, 1, 1, 1, 0, 2), act(1, 2, 7, 0, 0, 3), act(1, 2, 8, 1, 0, 4, {-90}),
           act(1, 2, 13, 0, 0, 5)});
    ASSERT_TRUE(s.stage.director.runUntil([this] { return front() == "3"; }, "the attack", 5));
    BattleFigher* right = scene->getRightFht();
    ASSERT_NE(right, nullptr);
    std::vector<int> lives;
    ASSERT_TRUE(s.stage.director.runUntil(
        [&] {
            // A value is taken only when it differs from the last one. The list starts at the
            // record's 300 and then falls by 90 / 3 = 30 with each hit.
            if (lives.empty() || lives.back() != right->getCurLife())
                lives.push_back(right->getCurLife());
            return scene->actQueue().empty();
        },
        "the battle played", 10));
    EXPECT_EQ(lives, (std::vector<int>{300, 270, 240, 210})) << "a third of the change at each hit";
    EXPECT_TRUE(scene->timeActQueue().empty());
    EXPECT_EQ(scene->getUINode()->getPosition(), Point()) << "the shake is over";
}

TEST_F(BattleScenePlaybackTest, AReplacedHelpFighterIsNoLongerAnyonesTarget)
{
    BattleFigher* left = scene->putFighter(0, "cat");
    BattleFigher* right = scene->putFighter(1, "dog");
    BattleFigher* help = BattleFigher::create("owl");
    ASSERT_NE(help, nullptr);
    help->setSide(1);
    // The help fighter holds slot 3 and the right fighter slot 0, so the attack of slot 4 below
    // matches neither.
    help->setIndex(3);
    scene->getUINode()->addChild(help, 4);
    scene->setHelpFighter(help);
    // Both active fighters point at the help fighter. The links have to be cleared when it is
    // removed, or they would lead to a fighter no longer in the scene.
    left->setDefendFht(help);
    right->setAttackFht(help);
    closing = false;
    // An attack of a slot that neither the active nor the help fighter holds: the help fighter goes, the act ends.
    queue({act(1, 1, 7, 1, 4, 1), act(1, 1, 10, 0, 0, 2)});
    EXPECT_EQ(scene->getHelpFht(), nullptr);
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(left->getDefendFht(), nullptr);
    EXPECT_EQ(right->getAttackFht(), nullptr);
    EXPECT_EQ(front(), "2") << "the attack ended at once, before the death was queued";
    EXPECT_TRUE(scene->idle()) << "and the death of the same bout waits";
    // The death has the bout already played, and such an act does not restart an idle scene, so
    // the test starts it by hand.
    scene->showFrontAct();
    EXPECT_EQ(scene->getLeftFht(), nullptr) << "the death removed the left fighter";
    EXPECT_EQ(right->getDefendFht(), nullptr);
}

TEST_F(BattleScenePlaybackTest, ANextJoinTakesTheRecordOutOfTheWaitingLine)
{
    addRecords();
    ASSERT_NE(scene->waiting(1)->objectForKey(1), nullptr);
    // The slot comes first and the side second, as the later call with 4 and 0 shows. The waiting
    // lists are chosen by side and keyed by slot.
    scene->onNextFhtJoin(1, 1);
    EXPECT_EQ(scene->waiting(1)->objectForKey(1), nullptr);
    ASSERT_NE(scene->getRightFht(), nullptr);
    EXPECT_EQ(scene->getRightFht()->getID(), 103);
    scene->onNextFhtJoin(4, 0);
    EXPECT_EQ(scene->getLeftFht(), nullptr) << "no record of that slot";
}

// Gives both sides 900 of 1000 life, so the small changes used here meet neither end of the range
// and each result is a plain sum. The playback is not idle, so nothing starts on its own.
struct TimedActsTest : BattleScenePlaybackTest {
    void SetUp() override
    {
        BattleScenePlaybackTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a null scene.
        if (HasFatalFailure())
            return;
        left = scene->putFighter(0, "cat");
        right = scene->putFighter(1, "dog");
        for (BattleFigher* f : {left, right}) {
            f->setMaxLife(1000);
            f->setCurLife(900);
        }
        scene->setPlayback(1, 2, false);
    }
    BattleFigher* left = nullptr;
    BattleFigher* right = nullptr;
};

TEST_F(TimedActsTest, AHitActOfTheFightersSideIsSpreadOverItsHitsAndRemovedAtTheLast)
{
    scene->addMsgAct(act(1, 2, 8, 1, 0, 5, {-90}));
    ASSERT_EQ(scene->timeActQueue().size(), 1u);
    ASSERT_TRUE(scene->actQueue().empty()) << "timed acts wait in their own queue";
    // The third argument marks the last hit and the fourth gives the number of hits. Each call
    // shows 90 / 3 = 30, and the act stays queued until the last hit so that the next call finds
    // it again.
    scene->runTimeAct(right, 8, false, 3);
    EXPECT_EQ(right->getCurLife(), 870);
    scene->runTimeAct(right, 8, false, 3);
    EXPECT_EQ(right->getCurLife(), 840);
    EXPECT_EQ(scene->timeActQueue().size(), 1u) << "the same act each time";
    scene->runTimeAct(right, 8, true, 3);
    EXPECT_EQ(right->getCurLife(), 810);
    EXPECT_TRUE(scene->timeActQueue().empty());
}

TEST_F(TimedActsTest, TheOtherSidesActIsShownWholeAndTheNextDueActFollows)
{
    scene->addMsgAct(act(1, 2, 8, 0, 0, 5, {-90}));
    scene->addMsgAct(act(1, 2, 8, 1, 0, 6, {-60}));
    scene->addMsgAct(act(1, 2, 9, 1, 0, 7, {-1}));
    // One call shows two acts. The left side's takes 900 to 810 and is removed; the right side's
    // then counts as having one hit, not three, so all 60 goes at once and gives 840 instead of
    // 880.
    scene->runTimeAct(right, 8, false, 3);
    EXPECT_EQ(left->getCurLife(), 810) << "the left side's act shown whole";
    EXPECT_EQ(right->getCurLife(), 840) << "then the right one's with one hit";
    EXPECT_EQ(scene->timeActQueue().size(), 1u) << "the type-9 act waits for its own moment";
    EXPECT_FALSE(scene->isDodgeOnTime(9));
    // A dodge needs both the type and this result: with it set, type 9 answers true, while type 8
    // has no act left.
    scene->timeActQueue().front().hitResult = 2;
    EXPECT_TRUE(scene->isDodgeOnTime(9));
    EXPECT_FALSE(scene->isDodgeOnTime(8));
}

TEST_F(TimedActsTest, StaleActsAreDroppedAndLaterOnesWait)
{
    // The changes 1, 2, 4 and 8 add up to a different sum for each set of acts, so 896 proves that
    // only the 4 was shown. The first act has the high bout 7 but an earlier session, which makes
    // it stale all the same.
    scene->addMsgAct(act(0, 7, 8, 1, 0, 1, {-1}));
    scene->addMsgAct(act(1, 1, 8, 1, 0, 2, {-2}));
    scene->addMsgAct(act(1, 2, 8, 1, 0, 3, {-4}));
    scene->addMsgAct(act(1, 3, 8, 1, 0, 4, {-8}));
    scene->runTimeAct(right, 8, true, 1);
    EXPECT_EQ(right->getCurLife(), 896) << "only the current bout's act shown";
    ASSERT_EQ(scene->timeActQueue().size(), 1u);
    EXPECT_EQ(scene->timeActQueue().front().bout, 3);
    scene->runTimeAct(nullptr, 8, true, 1);
    EXPECT_EQ(scene->timeActQueue().size(), 1u) << "nothing without a fighter";
}

TEST_F(TimedActsTest, ATimedActWaitsWhileItsAttackIsQueuedBehindTheFrontAct)
{
    scene->actQueue().push_back(act(1, 2, 10, 0, 0, 3));
    scene->actQueue().push_back(act(1, 2, 7, 1, 0, 4));
    // The timed act 5 belongs to attack 4, which still stands behind act 3. Showing it now would
    // take life before the blow.
    scene->addMsgAct(act(1, 2, 4, 0, 0, 5, {-50}));
    // The addresses are compared because the search gives the queue's own element. It covers the
    // main queue only, so number 5, a timed act, is not found.
    EXPECT_EQ(scene->getMsgAct(4), &scene->actQueue()[1]);
    EXPECT_EQ(scene->getMsgAct(5), nullptr);
    EXPECT_FALSE(scene->isTimeAct(4));
    EXPECT_TRUE(scene->isTimeAct(3)) << "the front act";
    EXPECT_TRUE(scene->isTimeAct(99)) << "a number no queued act has";
    scene->runTimeAct(left, 4, true, 1);
    EXPECT_EQ(left->getCurLife(), 900) << "its attack has not started";
    scene->actQueue().pop_front();
    scene->runTimeAct(left, 4, true, 1);
    EXPECT_EQ(left->getCurLife(), 850) << "shown once its attack is the front act";
}

TEST_F(TimedActsTest, TheDeathLookAheadStopsAtAHelpActWithoutAHelpFighter)
{
    struct Case {
        std::vector<unsigned short> types;
        bool helpFighter;
        bool leftDies;
    };
    // The search runs through the current bout's acts. An act of type 14 ends it when there is no
    // help fighter, so the death behind it counts only in the third case.
    const Case cases[] = {{{7, 10}, false, true},
                          {{7, 14, 10}, false, false},
                          {{7, 14, 10}, true, true},
                          {{7}, false, false}};
    for (const Case& c : cases) {
        scene->actQueue().clear();
        int sequence = 1;
        for (unsigned short type : c.types)
            scene->actQueue().push_back(act(1, 2, type, 0, 0, sequence++));
        // A death of the next bout is not this hit's.
        scene->actQueue().push_back(act(1, 3, 10, 1, 0, sequence++));
        // The left fighter is lent only to have a help fighter that is not null.
        scene->setHelpFighter(c.helpFighter ? left : nullptr);
        EXPECT_EQ(scene->isWillDeath(0), c.leftDies) << c.types.size() << " acts, help fighter " << c.helpFighter;
        EXPECT_FALSE(scene->isWillDeath(1));
    }
    // Takes the loan back, so the left fighter does not hold two places when the scene is taken
    // down.
    scene->setHelpFighter(nullptr);
}
} // namespace
