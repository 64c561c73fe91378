// A fighter's act, stepped at 1/60 s with a recording owner: the run or the attack in place, the effect's events
// on the target, dodges and knock-backs, death, the show end, the quick-time effect and the duel.
#include "AudioEngine.h"
#include "BattleFigher.h"
#include "BattleStage.h"
#include "Director.h"
#include "EngineLog.h"
#include "RecordingBattleFigherDelegate.h"
#include "Scheduler.h"
#include "SkeletalEvent.h"
#include "TQAnimation.h"
#include "TQAnimationNode.h"
#include "TQSpine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using TQEngine::TQAnimationNode;
using TQEngine::TQSpine;

namespace {
// The signed type lets a test keep -1 for a moment not yet reached and compare it with real frame
// numbers.
long long frame() { return static_cast<long long>(Director::sharedDirector()->getFrameCount()); }

// Counts the fighter's code-side callbacks. Moments are compared by the frame count seen between frames, after
// the frame that brought them.
struct Moments : EngineObject {
    void onShowEnd(SceneNode*) { ++showEnds; }
    void onDual(SceneNode*) { ++duals; }
    std::size_t showEnds = 0;
    std::size_t duals = 0;
};

// Turns a design length into the stage's points; a hop of 30 design units is checked as 30 *
// kUnit.
constexpr float kUnit = BattleStage::kDesignUnit;

// Gives each test a left attacker at x 100 and a right target at x 400 on the same height, linked
// as a pair, with half-second effects for the hit and the skill. A test that needs other events or
// lengths writes the effect file again before the act starts.
struct BattleFigherActTest : ::testing::Test {
    // The picture of group 7 is written before the fighters are made from it; its size decides how
    // far a run goes.
    BattleFigherActTest()
    {
        stage.writeFightPicture("7", 64, 96);
        stage.writeEffect("dh1_hit1", 0.5f);
        stage.writeEffect("dh1_skill1", 0.5f);
        attacker = fighter(0, Point(100, 100));
        target = fighter(1, Point(400, 100));
        pair(attacker, target);
    }
    // Gives up the reference that new Moments() left with the fixture.
    ~BattleFigherActTest() override { moments->release(); }

    // A fighter of group 7 (32 × 48 points at scale 0.25) whose owner is the recording delegate.
    BattleFigher* fighter(unsigned short side, const Point& position)
    {
        // Fighters made here share one owner and one counter. A test with several pairs therefore
        // compares with a count taken earlier, or clears the owner's record between cases.
        BattleFigher* f = stage.addFighter("7", side, position);
        f->setDelegate(&owner);
        f->setSelectorOnShowEnd(moments, nodeCallbackSelector(&Moments::onShowEnd));
        f->setSelectorOnDual(moments, nodeCallbackSelector(&Moments::onDual));
        return f;
    }
    // Links one direction only: from strikes to, and to knows who strikes it, which is how the end
    // of its hit effect can release the attacker. For a blow the other way the test has to set the
    // target's own opponent.
    static void pair(BattleFigher* from, BattleFigher* to)
    {
        from->setDefendFht(to);
        to->setAttackFht(from);
    }
    // Waits for one show end more than were counted at the call, so it can be used again after
    // each act; an end that came earlier does not satisfy it.
    bool untilShowEnd(float limit = 10)
    {
        const std::size_t before = moments->showEnds;
        return stage.director.runUntil([&] { return moments->showEnds > before; }, "the show end", limit);
    }
    // Counts over the whole record since the last clear, so a call that was already recorded
    // satisfies the wait at once.
    bool untilCall(const std::string& text, int count = 1)
    {
        return stage.director.runUntil(
            [&] {
                const std::vector<std::string> texts = owner.texts();
                return std::count(texts.begin(), texts.end(), text) >= count;
            },
            text);
    }

    BattleStage stage;
    RecordingBattleFigherDelegate owner;
    Moments* moments = new Moments();
    BattleFigher* attacker = nullptr;
    BattleFigher* target = nullptr;
};

TEST_F(BattleFigherActTest, ACodeUpTo69OrAHelpFighterRunsAndAHigherCodeAttacksInPlace)
{
    struct Case {
        unsigned char code;
        bool help;
        bool runs;
    };
    // 69 and 70 are the two sides of the limit, 0 and 255 the ends of the code's range. The last
    // case pairs 70 with a help fighter, which runs all the same.
    for (const Case& c : {Case{69, false, true}, Case{0, false, true}, Case{70, false, false},
                          Case{255, false, false}, Case{70, true, true}}) {
        BattleFigher* from = fighter(0, Point(100, 200));
        BattleFigher* to = fighter(1, Point(400, 200));
        pair(from, to);
        from->setIsHelp(c.help);
        from->runActions(c.code);
        // Nine frames are 0.15 s, well inside the run or the scaling. A runner has then left x 100
        // with its scale unchanged, while a fighter attacking in place has kept its position and
        // changed its scale.
        stage.director.step(9);
        EXPECT_EQ(c.runs, from->isMoving()) << int(c.code);
        EXPECT_EQ(c.runs, from->getPosition().x > 100) << int(c.code);
        EXPECT_EQ(c.runs, from->getScale() == 0.25f) << int(c.code);
        EXPECT_TRUE(untilShowEnd()) << int(c.code);
        EXPECT_EQ(Point(100, 200), from->getOriginPos());
    }
}

TEST_F(BattleFigherActTest, TheOwnerSeesTheStartTheEffectAndEachHitInOrder)
{
    // The values 12 and 22 are the first and the second of two hits, so only the second is the
    // last one. The shake and the sound share one moment and come after both.
    stage.writeEffect("dh1_hit1", 0.5f, {{0.1f, "hit", 12}, {0.2f, "hit", 22}, {0.3f, "shake", 5}, {0.3f, "sound", 33}});
    stage.roots.writeResource("common/music/33.mp3", "sound");
    attacker->runActions(69);
    ASSERT_TRUE(untilCall("runTimeAct(5,true,1)"));
    // The run ends with the two pictures edge to edge.
    EXPECT_EQ(Point(400 - 32 * 0.25f, 100), attacker->getPosition());
    EXPECT_TRUE(attacker->isAttacking());
    ASSERT_TRUE(untilShowEnd());
    // Types 4 and 5 mark the attacker's start and arrival, 8 and 9 each hit on the target. The
    // flag turns true only with the last hit. The dodge question comes again at the second hit
    // because the first was not dodged, and the death question waits for the effect's end.
    EXPECT_EQ((std::vector<std::string>{"runTimeAct(4,true,1)", "runTimeAct(5,true,1)", "isDodgeOnTime(8)",
                                        "runTimeAct(8,false,2)", "runTimeAct(9,false,2)", "isDodgeOnTime(8)",
                                        "runTimeAct(8,true,2)", "runTimeAct(9,true,2)", "runShake(5)",
                                        "isWillDeath(1)"}),
              owner.texts());
    // Calls recorded without a fighter are left out. The six that remain are the runTimeAct calls,
    // two for the attacker and then four for the target.
    std::vector<BattleFigher*> fighters;
    for (const RecordingBattleFigherDelegate::Call& call : owner.calls())
        if (call.fighter)
            fighters.push_back(call.fighter);
    EXPECT_EQ((std::vector<BattleFigher*>{attacker, attacker, target, target, target, target}), fighters);
    EXPECT_TRUE(EngineLog::contains("common/music/33.mp3 plays once"));
    EXPECT_FALSE(attacker->isAttacking());
    EXPECT_FALSE(attacker->isMoving());
    EXPECT_EQ(nullptr, target->getHitEffect());
}

TEST_F(BattleFigherActTest, AHitValueIsTheHitNumberTimesTenPlusTheNumberOfHits)
{
    struct Case {
        int value;
        std::string shown;
    };
    // 23 splits into 23 / 10 = 2 and 23 % 10 = 3, hit 2 of 3, so the flag is false. 54 reads as
    // hit 5 of 4 and 0 as hit 0 of 0; both count as the last hit, because the hit number is not
    // below the number of hits.
    for (const Case& c : {Case{23, "runTimeAct(8,false,3)"}, Case{33, "runTimeAct(8,true,3)"},
                          Case{11, "runTimeAct(8,true,1)"}, Case{45, "runTimeAct(8,false,5)"},
                          Case{54, "runTimeAct(8,true,4)"},
                          Case{0, "runTimeAct(8,true,0)"}}) {
        owner.clear();
        SkeletalEvent hit;
        hit.name = "hit";
        hit.intValue = c.value;
        target->attackEvent(nullptr, &hit);
        // Call 0 is the dodge question, which puts the type 8 report at index 1 and the type 9
        // report at index 2.
        ASSERT_EQ(3u, owner.calls().size()) << c.value;
        EXPECT_EQ(c.shown, owner.calls()[1].text);
        std::string done = c.shown;
        // The first 8 in the text is the type, so replacing it gives the second report with the
        // same flag and number of hits.
        done.replace(done.find('8'), 1, "9");
        EXPECT_EQ(done, owner.calls()[2].text);
    }
    // Other names, and an event without a name, do nothing.
    owner.clear();
    // The name has to match whole and in its case: "hits" and "Hit" are as foreign as an empty
    // one.
    for (const char* name : {"", "hits", "Hit"}) {
        SkeletalEvent other;
        other.name = name;
        other.intValue = 11;
        target->attackEvent(nullptr, &other);
    }
    target->attackEvent(nullptr, nullptr);
    EXPECT_TRUE(owner.calls().empty());
}

TEST_F(BattleFigherActTest, AOneHitDodgeIsAskedBeforeTheHitShowsAndHops)
{
    owner.dodgeAnswers = {true};
    SkeletalEvent hit;
    hit.name = "hit";
    hit.intValue = 11;
    target->attackEvent(nullptr, &hit);
    // The value 11 is the first and the last hit at once, so the question has to come before the
    // only report; asked later, it could not change how this hit shows.
    EXPECT_EQ((std::vector<std::string>{"isDodgeOnTime(8)", "runTimeAct(8,true,1)", "runTimeAct(9,true,1)"}),
              owner.texts());
    EXPECT_TRUE(target->isDodging());
    // The sixth frame, 0.1 s in, finds the fighter 30 design units up. The 30 frames after it are
    // more than the way down needs.
    stage.director.step(6);
    EXPECT_EQ(Point(400, 100 + 30 * kUnit), target->getPosition());
    stage.director.step(30);
    EXPECT_EQ(Point(400, 100), target->getPosition());

    // Once dodging, a later hit of the same effect dodges without asking; the effect's end clears it.
    owner.clear();
    target->attackEvent(nullptr, &hit);
    EXPECT_EQ((std::vector<std::string>{"runTimeAct(8,true,1)", "runTimeAct(9,true,1)"}), owner.texts());
    target->onHitEffectComplete(nullptr);
    EXPECT_FALSE(target->isDodging());
}

TEST_F(BattleFigherActTest, ARightSideFighterHitTwiceIsKnockedBackFromAndToItsOrigin)
{
    // The hits are 0.1 s apart but a knock-back takes 0.3 s, 6 frames out and 12 back, so the
    // second one interrupts the first. The effect's 0.8 s outlast both.
    stage.writeEffect("dh1_hit1", 0.8f, {{0.1f, "hit", 12}, {0.2f, "hit", 22}});
    attacker->runActions(69);
    ASSERT_TRUE(untilCall("runTimeAct(9,false,2)"));
    EXPECT_EQ(Point(400, 100), target->getPosition());
    stage.director.step(3);
    EXPECT_GT(target->getPosition().x, 400);
    // The second hit comes before the first knock-back is back and starts again from the origin.
    ASSERT_TRUE(untilCall("runTimeAct(9,true,2)"));
    // If the second push started from where the first had got to, it would end beyond 20 units and
    // take that displaced point for its home.
    EXPECT_EQ(Point(400, 100), target->getPosition());
    stage.director.step(6);
    EXPECT_EQ(Point(400 + 20 * kUnit, 100), target->getPosition());
    stage.director.step(12);
    EXPECT_EQ(Point(400, 100), target->getPosition());
    // Half a second more shows that nothing left over from the interrupted first knock-back moves
    // the fighter again.
    stage.director.step(30);
    EXPECT_EQ(Point(400, 100), target->getPosition());
}

TEST_F(BattleFigherActTest, ADeathPlaysItsEffectAndSoundThenHidesTheFighterAndReleasesTheAttacker)
{
    // The death effect has a length of its own, which keeps the moment of dying apart from the
    // moment of hiding.
    stage.writeEffect("siwangtexiao", 0.5f);
    stage.roots.writeResource("common/music/77.mp3", "sound");
    target->setDeathSound(77);
    owner.deathAnswers = {true};
    attacker->runActions(70);
    ASSERT_TRUE(stage.director.runUntil([&] { return target->getDeathEffect() != nullptr; }, "the death effect"));
    EXPECT_EQ("siwangtexiao", target->getDeathEffect()->getName());
    EXPECT_TRUE(EngineLog::contains("common/music/77.mp3 plays once"));
    EXPECT_TRUE(target->getIsVisible());
    // The attacker counts as attacking until the death effect is over, so the show cannot end
    // while the target is still dying.
    EXPECT_TRUE(attacker->isAttacking());
    ASSERT_TRUE(stage.director.runUntil([&] { return !target->getIsVisible(); }, "the fighter hidden"));
    EXPECT_EQ(nullptr, target->getDeathEffect());
    EXPECT_FALSE(attacker->isAttacking());
    const long long hidden = frame();
    ASSERT_TRUE(untilShowEnd());
    // The pause before the show end is half a second, 30 frames of 1/60 s, counted from the frame
    // that hid the target.
    EXPECT_EQ(hidden + 30, frame());
}

TEST_F(BattleFigherActTest, ADeathSoundOfZeroPlaysNothing)
{
    // The file for sound 0 exists, so silence can only come from the rule that 0 means no sound
    // and not from a missing file.
    stage.roots.writeResource("common/music/0.mp3", "sound");
    target->setDeathSound(0);
    const unsigned int sounding = AudioEngine::sharedEngine()->effectCount();
    owner.deathAnswers = {true};
    attacker->runActions(70);
    ASSERT_TRUE(untilCall("isWillDeath(1)"));
    EXPECT_FALSE(EngineLog::contains("common/music/0.mp3 plays"));
    EXPECT_EQ(AudioEngine::sharedEngine()->effectCount(), sounding);
}

TEST_F(BattleFigherActTest, AMissingDeathEffectHidesTheFighterAtOnceAndStillReleasesTheAttacker)
{
    // No death effect is written in this test, so there is no end of an animation that could hide
    // the target or release the attacker; both have to happen in the frame of the death question.
    owner.deathAnswers = {true};
    attacker->runActions(70);
    ASSERT_TRUE(untilCall("isWillDeath(1)"));
    EXPECT_FALSE(target->getIsVisible());
    EXPECT_EQ(nullptr, target->getDeathEffect());
    EXPECT_FALSE(attacker->isAttacking());
    const long long ended = frame();
    ASSERT_TRUE(untilShowEnd());
    EXPECT_EQ(ended + 30, frame());
}

TEST_F(BattleFigherActTest, TheShowEndComesHalfASecondAfterTheLaterOfReturnAndEffectEnd)
{
    struct Case {
        float effectSeconds;
        float timeScale;
        // Frames between the later of the two moments and the show end: the half second is 30 at
        // normal speed and 15 when the scheduler runs twice as fast.
        long long gap;
    };
    // The run there and back takes 0.6 s: a short effect ends before the return, a long one after.
    for (const Case& c : {Case{0.1f, 1, 30}, Case{1.5f, 1, 30}, Case{0.1f, 2, 15}, Case{1.5f, 2, 15}}) {
        stage.writeEffect("dh1_hit1", c.effectSeconds);
        Scheduler::sharedScheduler()->setTimeScale(c.timeScale);
        BattleFigher* from = fighter(0, Point(100, 300));
        BattleFigher* to = fighter(1, Point(400, 300));
        pair(from, to);
        // Otherwise frameOf would find the death question of the case before, and the effect would
        // seem to have ended at once.
        owner.clear();
        from->runActions(69);
        long long returned = -1;
        long long effectEnded = -1;
        const std::size_t before = moments->showEnds;
        ASSERT_TRUE(stage.director.runUntil(
            [&] {
                // Each moment is noted once, while it is still -1. The death question is asked
                // when the hit effect ends, so its record dates that end, and both moments are
                // read from the same frame counter.
                if (returned < 0 && !from->isMoving())
                    returned = frame();
                if (effectEnded < 0 && owner.frameOf("isWillDeath(1)") >= 0)
                    effectEnded = frame();
                return moments->showEnds > before;
            },
            "the show end"));
        EXPECT_EQ(c.effectSeconds < 0.6f, effectEnded < returned) << c.effectSeconds;
        EXPECT_EQ(std::max(returned, effectEnded) + c.gap, frame()) << c.effectSeconds;
        // A second longer without another show end proves that the return and the effect's end do
        // not each bring one.
        stage.director.step(60);
        EXPECT_EQ(before + 1, moments->showEnds);
        // The next case puts a new pair in the same places, so the old one leaves the stage first.
        from->removeFromParentAndCleanup(true);
        to->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleFigherActTest, AnInPlaceAttackScalesTheEngineScaleUpAndBackPastTheOverride)
{
    float highest = attacker->getScale();
    float lowest = attacker->getScale();
    attacker->runActions(70);
    ASSERT_TRUE(stage.director.runUntil(
        [&] {
            // The peak lies between the start and the end of the act, so the scale is sampled on
            // each check and not just when the act is over.
            highest = std::max(highest, attacker->getScale());
            lowest = std::min(lowest, attacker->getScale());
            return moments->showEnds > 0;
        },
        "the show end"));
    // 0.325 is 0.25 × 1.3. A lowest value equal to the starting scale means the way back does not
    // dip below it.
    EXPECT_FLOAT_EQ(0.325f, highest);
    EXPECT_FLOAT_EQ(0.25f, lowest);
    EXPECT_FLOAT_EQ(0.25f, attacker->getScale());
    EXPECT_EQ(Point(100, 100), attacker->getPosition());
}

TEST_F(BattleFigherActTest, TheRunStopsWhereThePicturesTouchOnEitherSide)
{
    BattleFigher* right = fighter(1, Point(500, 250));
    BattleFigher* left = fighter(0, Point(200, 250));
    pair(right, left);
    // Each picture is 32 points wide at scale 0.25, which is 8 on the stage. Half of each, 4 + 4,
    // keeps the two positions 8 apart, so this run from the right stops at 200 + 8.
    EXPECT_FLOAT_EQ(8, right->getMinDis());
    right->runActions(10);
    ASSERT_TRUE(untilCall("runTimeAct(5,true,1)"));
    EXPECT_EQ(Point(208, 250), right->getPosition());
    ASSERT_TRUE(untilShowEnd());
    BattleFigher* alone = fighter(0, Point(10, 10));
    EXPECT_FLOAT_EQ(0, alone->getMinDis());
    // Without a target the run does not start.
    owner.clear();
    alone->runActions(10);
    stage.director.step(30);
    // The start is still reported, but no arrival of type 5 follows it, and the half second
    // stepped here brings no death question either.
    EXPECT_EQ((std::vector<std::string>{"runTimeAct(4,true,1)"}), owner.texts());
    EXPECT_FALSE(alone->isMoving());
}

TEST_F(BattleFigherActTest, TheBuffAnimationsHideDuringTheRunAndTheFighterBobsWhenBack)
{
    // Writes animation 4 of group 300, the one the reference names; the file has to exist before
    // showBuffAni looks for it.
    writeFrameAnimationFixture(stage.roots, 300, {{4, 2, 0.1f}});
    const TQString reference("{300,4}");
    attacker->showBuffAni(1, &reference, 1);
    TQAnimationNode* buff = attacker->getBuffAnimation(1);
    ASSERT_NE(nullptr, buff);
    attacker->runActions(69);
    stage.director.step();
    EXPECT_FALSE(buff->getIsVisible());
    ASSERT_TRUE(stage.director.runUntil([&] { return !attacker->isMoving(); }, "the return"));
    EXPECT_TRUE(buff->getIsVisible());
    EXPECT_EQ(Point(100, 100), attacker->getPosition());
    // The bob takes half a second up and half a second down. Sampling at 30 and 60 frames catches
    // its highest point, two design units up, and its return to the origin.
    stage.director.step(30);
    EXPECT_EQ(Point(100, 100 + 2 * kUnit), attacker->getPosition());
    stage.director.step(30);
    EXPECT_EQ(Point(100, 100), attacker->getPosition());
}

TEST_F(BattleFigherActTest, AnEffectSkeletonWithoutItsAnimationEndsTheAttack)
{
    // The skeleton itself can be read but holds only "other", so the animation whose end would
    // finish the attack does not exist. The attacker must be released without it, or its show
    // would have no end.
    writeSkeletonFixture(stage.roots, "dh1_skill1", {{"other", 1.0f, {}}});
    attacker->runActions(70);
    EXPECT_TRUE(untilShowEnd(3));
    EXPECT_FALSE(attacker->isAttacking());
}

TEST_F(BattleFigherActTest, AnEffectWhoseAtlasIsMissingIsChosenAndEndsAtOnce)
{
    // Group 7, star 0, element 0, kind 0: the first candidate.
    stage.roots.writeResource("common/spine/0700000/0700000.json", "{}");
    // The json alone is enough for this id to be chosen ahead of dh1_hit1, whose files are
    // complete.
    EXPECT_EQ("0700000", attacker->getEffectId(0));
    attacker->runActions(69);
    ASSERT_TRUE(untilCall("isWillDeath(1)"));
    // The effect ends in the very frame of the arrival, so a chosen effect that cannot be shown
    // costs no time and leaves no hit effect on the target.
    EXPECT_EQ(owner.frameOf("runTimeAct(5,true,1)"), owner.frameOf("isWillDeath(1)"));
    EXPECT_EQ(nullptr, target->getHitEffect());
    EXPECT_TRUE(untilShowEnd());
}

TEST_F(BattleFigherActTest, AFighterWithoutAnOwnerIsNotTakenForDeadWhenAnEffectEnds)
{
    // Without an owner there is nobody to answer the death question, and the fighter has to count
    // as alive. Its attacker is released all the same, which is what lets the show end come.
    target->setDelegate(nullptr);
    target->runBeHitEffect("");
    EXPECT_TRUE(target->getIsVisible());
    EXPECT_FALSE(attacker->isAttacking());
    EXPECT_TRUE(untilShowEnd());
}

TEST_F(BattleFigherActTest, TheQuickTimeEffectPlaysBeforeTheAttackInTheMiddleOfTheParent)
{
    stage.writeEffect("0700002", 0.3f);
    attacker->setQte(true);
    attacker->runActions(70);
    TQSpine* qte = attacker->getQteEffect();
    ASSERT_NE(nullptr, qte);
    // The position is relative to the fighter at (100, 100): the middle of the 667 × 375 parent,
    // (333.5, 187.5), becomes (233.5, 87.5).
    EXPECT_EQ(Point(667 / 2.0f - 100, 375 / 2.0f - 100), qte->getPosition());
    EXPECT_FALSE(qte->getFlipX());
    stage.director.step(6);
    // The scale still stands at its start after six frames, which shows the attack waiting for the
    // effect; six frames after the effect's end it has grown.
    EXPECT_FLOAT_EQ(0.25f, attacker->getScale());
    ASSERT_TRUE(stage.director.runUntil([&] { return !attacker->getQteEffect(); }, "the quick-time effect's end"));
    stage.director.step(6);
    EXPECT_GT(attacker->getScale(), 0.25f);
    // The flag outlives the effect and is cleared only with the show end, so until then it cannot
    // be read as "the effect is playing".
    EXPECT_TRUE(attacker->getQte());
    ASSERT_TRUE(untilShowEnd());
    EXPECT_FALSE(attacker->getQte());

    // On the right side the effect is mirrored.
    target->setDefendFht(attacker);
    target->setQte(true);
    target->runActions(70);
    ASSERT_NE(nullptr, target->getQteEffect());
    EXPECT_TRUE(target->getQteEffect()->getFlipX());
}

TEST_F(BattleFigherActTest, WithoutAQuickTimeEffectTheAttackStartsAtOnce)
{
    // The flag is set but no quick-time effect has been written, so there is no end to wait for
    // and the scale grows within the first six frames.
    attacker->setQte(true);
    attacker->runActions(70);
    EXPECT_EQ(nullptr, attacker->getQteEffect());
    stage.director.step(6);
    EXPECT_GT(attacker->getScale(), 0.25f);
}

TEST_F(BattleFigherActTest, WithoutAParentTheDualSelectorFiresAtOnceAndNoAnimationStays)
{
    // The duel's animation does exist here, so its absence from the fighter is due to the missing
    // parent and not to a missing file.
    writeFrameAnimationFixture(stage.roots, 71012, {{71012, 3, 0.1f}});
    BattleFigher* loose = BattleFigher::create("7");
    ASSERT_NE(nullptr, loose);
    loose->setSelectorOnDual(moments, nodeCallbackSelector(&Moments::onDual));
    loose->runDual();
    // No frame has been stepped: the callback came from inside runDual, so a caller must be ready
    // for it before the call returns.
    EXPECT_EQ(1u, moments->duals);
    EXPECT_EQ(nullptr, loose->getDualAnimation());
    EXPECT_EQ(nullptr, loose->getChildren());
}

TEST_F(BattleFigherActTest, TheDuelRunsToTheMiddleShowingItsAnimationAndThenFires)
{
    writeFrameAnimationFixture(stage.roots, 71012, {{71012, 3, 0.1f}});
    struct Case {
        BattleFigher* fighter;
        float meetingX;
        bool mirrored;
    };
    // The middle of the parent is x 333.5. The left fighter stops 8 short of it at 325.5 and the
    // right one on it, which leaves the two pictures edge to edge.
    for (const Case& c : {Case{attacker, 667 / 2.0f - 8, false}, Case{target, 667 / 2.0f, true}}) {
        moments->duals = 0;
        // A height other than the pair's 100 shows that the run stays level and that runDual takes
        // the current place as the new origin.
        c.fighter->setPosition(Point(c.fighter->getPosition().x, 150));
        c.fighter->runDual();
        TQAnimationNode* dual = c.fighter->getDualAnimation();
        ASSERT_NE(nullptr, dual);
        EXPECT_EQ(Point(0.5f, 0.5f), dual->getAnchorPoint());
        EXPECT_FLOAT_EQ(4.0f, dual->getScale());
        EXPECT_EQ(c.mirrored, dual->getAnimation()->getTransMirror());
        EXPECT_EQ(c.fighter->getPosition(), c.fighter->getOriginPos());
        EXPECT_EQ(0u, moments->duals);
        // The run lasts 18 frames, 0.3 s. After 17 the callback is still due, and the next frame
        // brings the arrival, the callback and the removal of the animation together.
        stage.director.step(17);
        EXPECT_EQ(0u, moments->duals);
        stage.director.step();
        EXPECT_EQ(Point(c.meetingX, 150), c.fighter->getPosition());
        EXPECT_EQ(1u, moments->duals);
        EXPECT_EQ(nullptr, c.fighter->getDualAnimation());
    }
    // Asked again while its animation shows, the duel ends at once.
    attacker->runDual();
    attacker->runDual();
    EXPECT_EQ(nullptr, attacker->getDualAnimation());
    // The loop's last case left the count at 1, so 2 means that the two calls fired the callback
    // once between them.
    EXPECT_EQ(2u, moments->duals);
}

TEST_F(BattleFigherActTest, ShowEndsAreAskedForOnlyOnceTheRunAndTheEffectAreOver)
{
    attacker->setQte(true);
    // Neither a run nor an effect is under way, so the request is granted: the show end follows
    // after the usual 30 frames and clears the quick-time flag with it.
    attacker->onActionShowEnd();
    stage.director.step(30);
    EXPECT_EQ(1u, moments->showEnds);
    EXPECT_FALSE(attacker->getQte());
    // While attacking it waits for the effect; setShowHitEnd ends it.
    attacker->runActions(70);
    // After 18 frames the half-second skill effect is still playing, which the next check makes
    // sure of before the request is repeated.
    stage.director.step(18);
    ASSERT_TRUE(attacker->isAttacking());
    attacker->onActionShowEnd();
    stage.director.step(30);
    EXPECT_EQ(1u, moments->showEnds);
    // Ends the attack without waiting for the effect. The show end then follows within 30 frames,
    // with no further request from this test.
    attacker->setShowHitEnd();
    EXPECT_FALSE(attacker->isAttacking());
    stage.director.step(30);
    EXPECT_EQ(2u, moments->showEnds);
}

} // namespace
