// The rising digits of the battle scene: the running total of a batch, the turns of the pending digits and hit
// marks, the rise, and the end of a batch.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "BattleFigher.h"
#include "FrameCapture.h"
#include "TQDigitNode.h"
#include "TQImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
constexpr float kDesignUnit = BattleStage::kDesignUnit;
const float kDigitHeight = BattleSceneStage::kDigitHeight;
const Size kHitMarkSize(20, 30);
// The tests measure a rise from this point. The expected heights are this y plus a share of the
// rising node's height.
const Point kLeftBase(80 * kDesignUnit, 160 * kDesignUnit);

// Side and slot keep the struct's own defaults, and the tests count on these reaching the fighter
// that DigitStage puts at side 0. A hitResult of 0 gives no hit mark.
__MSG_ACT__ leftAct(std::vector<int> changes, unsigned short hitResult = 0)
{
    __MSG_ACT__ made;
    made.type = 7;
    made.hitResult = hitResult;
    made.lifeChanges = std::move(changes);
    return made;
}

// What a total node shows: its text and digits, in brackets while hidden.
std::string totalState(const TQDigitNode* total)
{
    // For example "-120/5" for a visible loss and "(0/5)" for a total hidden at 0. Before a digit
    // has started, the text is empty and the type 0, which gives "/0".
    const std::string text = std::string(total->getNumber().getData()) + "/" + std::to_string(total->getType());
    return total->getIsVisible() ? text : "(" + text + ")";
}

// A running scene with one left fighter at 500 life. A constructor can't report failure, so
// without a scene it returns early and leaves both pointers null; that is why the tests assert the
// scene before they use it.
struct DigitStage {
    DigitStage()
    {
        s.writePicture("img/img8923.png", kHitMarkSize);
        s.stage.writeFightPicture("hero", 20, 30);
        scene = s.makeScene<BattleSceneProbe>();
        if (!scene)
            return;
        fighter = scene->putFighter(0, "hero");
        // The largest int as maximum leaves room for the case whose life starts at 2147483000.
        fighter->setMaxLife(INT_MAX);
        fighter->setCurLife(500);
        s.run(scene);
    }

    // The left queue's total node, retained by the caller's check until the test ends.
    TQDigitNode* total() const
    {
        // Entry 0 of a queue is its total, and the rising and waiting nodes follow from entry 1.
        // The result is null for an empty queue, which is also the state once a batch has risen.
        ObjectArray<TQNode>* queue = scene->leftDigits();
        return queue->empty() ? nullptr : dynamic_cast<TQDigitNode*>(queue->objectAtIndex(0));
    }

    BattleSceneStage s;
    BattleSceneProbe* scene = nullptr;
    BattleFigher* fighter = nullptr;
};
} // namespace

TEST(BattleSceneDigits, TheTotalOfABatchFollowsEachDigitAsItStartsRising)
{
    // The totals are the successive states of the total node, the first one read before any frame
    // has run. In the last case the sum is 2147484000, which is 353 above INT_MAX, so both the
    // total and the fighter's life stop at 2147483647.
    const struct {
        const char* name;
        std::vector<int> changes;
        unsigned short hitResult;
        int life;
        std::vector<std::string> totals;
        int lifeAfter;
    } cases[] = {
        {"two losses", {-120, -30}, 0, 500, {"-120/5", "-150/5"}, 350},
        {"a heal alone", {40}, 0, 500, {"+40/6"}, 540},
        {"a loss turned into a gain", {-50, 80}, 0, 500, {"-50/5", "+30/6"}, 530},
        {"a total of 0 hides", {30, -30}, 0, 500, {"+30/6", "(0/5)"}, 500},
        {"a hit mark leaves the total as it is", {-30}, 1, 500, {"/0", "-30/5"}, 470},
        {"sums past the int range are held to it", {2147483000, 1000}, 0, 2147483000,
         {"+2147483000/6", "+2147483647/6"}, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DigitStage d;
        ASSERT_NE(d.scene, nullptr);
        d.fighter->setCurLife(c.life);
        d.scene->showActBuffs(leftAct(c.changes, c.hitResult), true, 1);
        // The life changes at once, before a frame is stepped; only the digits take time.
        EXPECT_EQ(d.fighter->getCurLife(), c.lifeAfter);
        TQDigitNode* total = d.total();
        ASSERT_NE(total, nullptr);
        // The total is still read after it has left its queue and its parent, so the test holds
        // its own reference until the end of the case.
        total->retain();
        EXPECT_EQ(total->getPosition(), Point(kLeftBase.x, kLeftBase.y + (c.hitResult ? kHitMarkSize.height : kDigitHeight)))
            << "raised by the first node's height";
        EXPECT_EQ(total->getZOrder(), 6);
        std::vector<std::string> totals = {totalState(total)};
        float largest = total->getScale();
        // Runs before each frame and records a state only when it differs from the last one, so
        // the list has one entry per change and not one per frame.
        d.s.stage.director.setBeforeFrame([&] {
            if (totals.back() != totalState(total))
                totals.push_back(totalState(total));
            largest = std::max(largest, total->getScale());
        });
        d.s.stage.director.runUntil([&] { return total->getParent() == nullptr; }, "the total has gone", 3);
        // The hook captures locals of this loop pass by reference and reads the total, so it is
        // taken off before the total is released.
        d.s.stage.director.setBeforeFrame(nullptr);
        EXPECT_EQ(totals, c.totals);
        // The scale is sampled once a frame and the peak may fall between two frames, hence the
        // tolerance.
        EXPECT_NEAR(largest, 1.5f, 0.05f) << "each change pulses the total";
        EXPECT_FLOAT_EQ(total->getScale(), 1);
        total->release();
    }
}

TEST(BattleSceneDigits, ADigitRisesInTwoStepsAndTheTotalGoesFourTenthsOfASecondAfterTheLastRise)
{
    DigitStage d;
    ASSERT_NE(d.scene, nullptr);
    d.scene->showActBuffs(leftAct({-30, -20}), true, 1);
    ObjectArray<TQNode>* queue = d.scene->leftDigits();
    TQNode* first = queue->objectAtIndex(1);
    TQNode* second = queue->objectAtIndex(2);
    TQDigitNode* total = d.total();
    // All three nodes leave the scene before their last use below. The cast gives the list a
    // single element type.
    for (TQNode* node : {first, second, static_cast<TQNode*>(total)})
        node->retain();
    EXPECT_TRUE(first->getIsVisible());
    EXPECT_FALSE(second->getIsVisible()) << "waits while the first is below 0.8 of its height";

    d.s.stage.director.runUntil([&] { return second->getIsVisible(); }, "the second digit starts", 2);
    EXPECT_FLOAT_EQ(first->getPosition().y, kLeftBase.y + 0.8f * kDigitHeight) << "the first has done its first rise";
    // Leaving the queue lets the next digit start, but the node stays in the scene for the last
    // 0.2 of its rise.
    EXPECT_EQ(queue->indexOfObject(first), -1) << "and left the queue";
    d.s.stage.director.runUntil([&] { return first->getParent() == nullptr; }, "the first digit goes", 2);
    EXPECT_FLOAT_EQ(first->getPosition().y, kLeftBase.y + kDigitHeight);

    // The queue also drops the total at this moment, while the total's node stays on the UI node
    // for a while.
    d.s.stage.director.runUntil([&] { return queue->empty(); }, "the batch has risen", 2);
    const double batchEnd = d.s.stage.director.simulatedSeconds();
    EXPECT_EQ(total->getParent(), d.scene->getUINode()) << "the total lingers";
    EXPECT_STREQ(total->getNumber().getData(), "-50");
    d.s.stage.director.runUntil([&] { return total->getParent() == nullptr; }, "the total goes", 2);
    // Both times are read on frame boundaries, so the tolerance is one and a half frames at 60 a
    // second, 0.025 seconds.
    EXPECT_NEAR(d.s.stage.director.simulatedSeconds() - batchEnd, 0.4, 1.5 / 60);

    d.scene->showActBuffs(leftAct({-5}), true, 1);
    TQDigitNode* next = d.total();
    ASSERT_NE(next, nullptr);
    // This comparison means something because the old total is still retained: its address can't
    // have been reused for the new node.
    EXPECT_NE(next, total) << "a new batch, a new total";
    EXPECT_STREQ(next->getNumber().getData(), "-5");
    for (TQNode* node : {first, second, static_cast<TQNode*>(total)})
        node->release();
}

TEST(BattleSceneDigits, ADigitArrivingWhileTheOldTotalLingersStartsANewTotal)
{
    DigitStage d;
    ASSERT_NE(d.scene, nullptr);
    d.scene->showActBuffs(leftAct({-30}), true, 1);
    TQDigitNode* old = d.total();
    old->retain();
    d.s.stage.director.runUntil([&] { return d.scene->leftDigits()->empty(); }, "the batch has risen", 2);
    // The second act has to fall within the 0.4 seconds in which the old total is still shown, so
    // this is checked first.
    ASSERT_EQ(old->getParent(), d.scene->getUINode());

    d.scene->showActBuffs(leftAct({-7}), true, 1);
    TQDigitNode* fresh = d.total();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_STREQ(fresh->getNumber().getData(), "-7");
    EXPECT_EQ(d.scene->leftDigits()->count(), 2u) << "the new total and its digit";
    fresh->retain();
    d.s.stage.director.runUntil([&] { return old->getParent() == nullptr; }, "the old total goes", 2);
    // Had the digit joined the lingering total, the text would be "-37".
    EXPECT_STREQ(old->getNumber().getData(), "-30") << "the old total took nothing of the new digit";
    EXPECT_STREQ(fresh->getNumber().getData(), "-7");
    d.s.stage.director.runUntil([&] { return fresh->getParent() == nullptr; }, "the new total goes", 2);
    old->release();
    fresh->release();
}

TEST(BattleSceneDigits, AShortDigitStartedBehindATallHitMarkCountsOnce)
{
    DigitStage d;
    ASSERT_NE(d.scene, nullptr);
    // With no life changes the queue holds just the total and the hit mark.
    d.scene->showActBuffs(leftAct({}, 1), true, 1);
    TQDigitNode* total = d.total();
    ASSERT_NE(total, nullptr);
    total->retain();
    TQNode* mark = d.scene->leftDigits()->objectAtIndex(1);
    // The mark is 30 high and the digit is lower, so for a while the mark has passed the digit's
    // start height and yet has its own first rise to finish. The second act must arrive in that
    // gap.
    d.s.stage.director.runUntil([&] { return mark->getPosition().y - kLeftBase.y > 0.8f * kDigitHeight; },
                                "the hit mark is above the digit's start height", 1);
    ASSERT_EQ(d.scene->leftDigits()->indexOfObject(mark), 1) << "still rising";

    d.scene->showActBuffs(leftAct({-30}), true, 1);
    TQNode* digit = d.scene->leftDigits()->objectAtIndex(2);
    EXPECT_TRUE(digit->getIsVisible()) << "started at once";
    EXPECT_STREQ(total->getNumber().getData(), "-30");
    d.s.stage.director.runUntil([&] { return total->getParent() == nullptr; }, "the total has gone", 3);
    // The digit started on arrival, and the mark leaves the queue only afterwards. A second start
    // at that point would bring the total to -60.
    EXPECT_STREQ(total->getNumber().getData(), "-30") << "the digit was not started again";
    EXPECT_EQ(total->getIntData(), -30);
    total->release();
}

TEST(BattleSceneDigits, NodesOfNoQueueOrSideAreLeftAlone)
{
    DigitStage d;
    ASSERT_NE(d.scene, nullptr);
    TQDigitNode* stray = TQDigitNode::digitWithNumer("-9", 5, Color4B(255, 255, 255, 255));
    stray->setIntData(-9);
    // Sides 0 and 1 have queues; 2 has none, so the node is added nowhere.
    d.scene->addDigit(stray, 2);
    d.scene->addDigit(nullptr, 0);
    EXPECT_TRUE(d.scene->leftDigits()->empty());
    EXPECT_TRUE(d.scene->rightDigits()->empty());
    d.scene->showNextDigit(stray);
    EXPECT_TRUE(stray->getIsVisible()) << "it rises, counted nowhere";
    // The null calls have no result to compare; the test passes if they return and the queues stay
    // empty.
    d.scene->showNextDigit(nullptr);
    d.scene->showCurDigit(nullptr);
    d.scene->onRemoveDigit(nullptr);
    d.s.stage.director.step(30);
    EXPECT_TRUE(d.scene->leftDigits()->empty());
}

TEST(BattleSceneDigits, TheRisingDigitDrawsTranslucentBesideItsOpaqueTotalAndTheWaitingOneDrawsNothing)
{
    DigitStage d;
    ASSERT_NE(d.scene, nullptr);
    FrameCapture capture;
    d.scene->showActBuffs(leftAct({-120, -30}), true, 1);
    // After one frame the first digit is rising and the total still reads -120. The waiting -30
    // would add three glyphs if it were drawn.
    d.s.stage.director.step();
    int translucent = 0;
    int opaque = 0;
    // Both nodes are losses and share one digit picture, so the alpha tells them apart: the rising
    // digit's glyphs have 100.
    for (const DrawCommand& command : capture.recorder().commands())
        if (command.kind == DrawCommand::TexturedQuad &&
            command.textureSource.find("kernal/digit5.png") != std::string::npos)
            ++(command.colors.at(0).a == 100 ? translucent : opaque);
    EXPECT_EQ(translucent, 4) << "the glyphs of -120";
    EXPECT_EQ(opaque, 4) << "the total's -120";
}
