// The acts with a show of their own: the engraving cut-in and its quick-time window with the score reported to the
// game server, the duel with its one clash, and the help fighter's entrance, each ending its act once.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"
#include "QuickTimeLink.h"

#include "BattleFigher.h"
#include "BattleMessageFixture.h"
#include "BattleMode.h"
#include "BattleSceneSpecialActs.h"
#include "EngineLog.h"
#include "EnumStaticTable.h"
#include "FigureFixtures.h"
#include "QteWnd.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQWindow.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
constexpr int kEngraving = 700;
// The expected positions are written in design units, such as 30 or 120, and this factor turns
// them into points.
constexpr float kUnit = BattleStage::kDesignUnit;

// Every act here carries the same first number, 1, which is also what the tests pass to
// setPlayback. Acts differ by bout, type, side, slot and sequence; the types used below are 1
// join, 3 cut-in, 7 attack, 12 duel and 14 help.
__MSG_ACT__ act(int bout, unsigned short type, unsigned short side, unsigned short slot, int sequence,
                std::vector<int> changes = {})
{
    return battleAct(1, bout, type, side, slot, sequence, std::move(changes));
}

// A join without its record: it asks for a dialogue nobody closes, so it stays the front act and shows whether
// the act before it ended once.
__MSG_ACT__ stopper(int bout, int sequence) { return act(bout, 1, 0, 4, sequence); }

// Without this record the quick-time window cannot open, even if the cut-in itself can be shown.
// One case below relies on that by asking for the id after this one.
void putEngraving(int id)
{
    std::vector<std::string> cells(12, "0");
    cells[1] = std::to_string(id);
    cells[5] = "5";
    cells[6] = "2000";
    cells[7] = "3000";
    putTableRecord(EnumStaticTable_EngravingTemplate, cells);
}

// A pets_template record: the template id, look-face group, performance, death and engraving sounds.
void putPet(int id, const std::string& group, const std::string& deathSound = "0",
            const std::string& engravingSound = "0")
{
    // Both sounds default to "0". The record 103 below uses "-1" for its death sound, which the
    // fighter has to turn into 0.
    std::vector<std::string> cells(40, "0");
    cells[1] = std::to_string(id);
    cells[4] = "3";
    cells[17] = "42";
    cells[18] = "61";
    cells[22] = group;
    cells[23] = "5";
    cells[31] = deathSound;
    cells[32] = engravingSound;
    putTableRecord(EnumStaticTable_PetsTemplate, cells);
}

// Builds a fighter message from its text form. It names the template by id, so the look and the
// sounds come from the pet record, which must be in the table before the figure is made.
MsgFht* petRecord(unsigned int templateId, int side, int slot)
{
    const std::string line = "6002 u8 0 u32 " + std::to_string(templateId) + " u32 0 u32 300 u32 500 u32 0 u8 9 u16 " +
                             std::to_string(side) + " u16 " + std::to_string(slot) +
                             " str \"Cat\" u32 0 u32 0 u32 0 u32 0 u32 0 u32 0 i32 0";
    return MsgFht::msg(*battleStream(battleContents(line)));
}

// Looks through the direct children of the UI node alone and keeps their order, so back() gives
// the one added last. The pointers are borrowed: they hold until the child is removed, so the
// tests search again after a step.
template <class Node>
std::vector<Node*> uiChildren(BattleScene* scene)
{
    std::vector<Node*> found;
    for (EngineObject* child : scene->getUINode()->getChildren()->data())
        if (auto* node = dynamic_cast<Node*>(child))
            found.push_back(node);
    return found;
}

// Prepares a running battle in which a queued act starts at once. The tests build on that: they
// queue an act, look at the scene without a step, then run frames until the act behind it is in
// front. Scores arrive at the peer behind the link, script dialogues in a counter.
struct BattleSceneSpecialActsTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(link.connect()) << "the loopback peer did not start";
        // Pictures and table records are written before the scene is made. The animations are not
        // needed until their act starts, so the derived fixtures write them afterwards.
        for (const char* group : {"cat", "dog", "owl"})
            s.stage.writeFightPicture(group, 20, 30);
        s.writePicture("icon/5.png", Size(10, 10));
        s.writePicture("img/1021.png", Size(200, 150));
        s.writePicture("img/1022.png", Size(4, 20));
        s.writePicture("img/img2424.png", Size(40, 20));
        s.writePicture("word/700.png", Size(60, 20));
        s.stage.roots.writeResource("common/music/77.mp3", "sound");
        putEngraving(kEngraving);
        putPet(101, "cat");
        putPet(102, "dog");
        putPet(103, "owl", "-1", "77");
        scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        s.run(scene);
        // With this selector taken off and state 3 set by hand, the queued acts play without the
        // opening having to run through first.
        scene->unschedule(scheduleSelector(&BattleScene::preloadScheduler));
        scene->putState(3);
        // Each stopper that comes to the front asks for one dialogue. The count thus shows how
        // many stoppers were started, and a second start of the same one would show too.
        s.script.onGlobal("PlotDialogueCtrl_showWnd", [this] { ++dialogues; });
    }

    // Side 0 is left and side 1 right. Both begin at 300 of 500 life, so a change of -50 must give
    // 250. Only the left fighter gets an engraving sound.
    void putFighters()
    {
        left = scene->putFighter(0, "cat");
        right = scene->putFighter(1, "dog");
        for (BattleFigher* fighter : {left, right}) {
            fighter->setMaxLife(500);
            fighter->setCurLife(300);
            fighter->setEngravingId(kEngraving);
            // The duel moves the fighters and has to bring them back to this stored place, which
            // expectRestored compares with the position.
            fighter->setOriginPos(fighter->getPosition());
        }
        left->setEngravingSound(77);
    }

    void queue(const std::vector<__MSG_ACT__>& acts)
    {
        for (const __MSG_ACT__& each : acts)
            scene->addMsgAct(each);
    }
    // 0 stands for an empty queue, so the tests number their acts from 1.
    int front() const { return scene->actQueue().empty() ? 0 : scene->actQueue().front().sequence; }
    bool untilFront(int sequence, float limit = 10)
    {
        return s.stage.director.runUntil([&] { return front() == sequence; }, "act " + std::to_string(sequence), limit);
    }
    // Searches anew on each call and gives null when no window is open, so a closed window is
    // never reached through an old pointer.
    QteWnd* window() const
    {
        const std::vector<QteWnd*> windows = uiChildren<QteWnd>(scene);
        return windows.empty() ? nullptr : windows.front();
    }

    // As the first member the link is constructed before the ones below and destroyed after them.
    QuickTimeLink link;
    BattleSceneStage s;
    BattleSceneProbe* scene = nullptr;
    BattleFigher* left = nullptr;
    BattleFigher* right = nullptr;
    int dialogues = 0;
};

// The engraving cut-in

struct BattleSceneCutInTest : BattleSceneSpecialActsTest {
    void SetUp() override
    {
        BattleSceneSpecialActsTest::SetUp();
        writeFrameAnimationFixture(s.stage.roots, 71022, {{71022, 3, 0.1f, 100, 50}});
        putFighters();
    }
};

// Follows one act through all its stages: the cut-in, the window that takes its place, the press
// that sends the score, and the zoom back that ends the act. The guide mode matters at the end,
// when the speed button returns and the skip button does not.
TEST_F(BattleSceneCutInTest, TheLeftSidesCutInOpensTheWindowWhosePressReportsItsScoreAndTheActEndsAfterTheZoomBack)
{
    scene->setMode(BattleModeGuide);
    // The battle starts enlarged to 2, so the window has to be scaled by 1 / 2 to appear at its
    // own size, and the zoom back has a way to go to 1.
    scene->getUINode()->setScale(2.0f);
    queue({act(1, 3, 0, 0, 1), stopper(1, 2)});
    TQAnimationNode* cutIn = scene->qteCutIn();
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->getParent(), scene->getUINode());
    EXPECT_EQ(cutIn->getZOrder(), 8);
    EXPECT_EQ(cutIn->getIntData(), 0);
    EXPECT_FALSE(cutIn->getAnimation()->getTransMirror());
    // The cast to int is part of the expectation: the factor is cut to a whole number, so 6.67
    // becomes 6.
    EXPECT_FLOAT_EQ(cutIn->getScaleX(), static_cast<float>(static_cast<int>(667 / cutIn->getContentSize().width)));
    EXPECT_FLOAT_EQ(cutIn->getScaleY(), static_cast<float>(static_cast<int>(375 / cutIn->getContentSize().height)));
    // The children come in the order they were added, the portrait first and the title second. A
    // left title is turned by -25 degrees, a right one by 25.
    std::vector<TQImage*> pieces;
    for (EngineObject* child : cutIn->getChildren()->data())
        if (auto* image = dynamic_cast<TQImage*>(child))
            pieces.push_back(image);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0]->isFlipX()) << "the portrait faces the right";
    EXPECT_FLOAT_EQ(pieces[1]->getRotation(), -25);
    EXPECT_EQ(pieces[1]->getPosition(), Point(cutIn->getContentSize().width / 2, 30 * kUnit));
    EXPECT_TRUE(EngineLog::contains("common/music/77.mp3 plays once"));
    EXPECT_FALSE(scene->speedButton()->getIsVisible());
    EXPECT_FALSE(scene->skipButton()->getIsVisible());

    ASSERT_TRUE(s.stage.director.runUntil([&] { return window() != nullptr; }, "the quick-time window", 3));
    EXPECT_EQ(scene->qteCutIn(), nullptr);
    QteWnd* shown = window();
    EXPECT_EQ(shown->getZOrder(), 8);
    EXPECT_FLOAT_EQ(shown->getScale(), 0.5f);
    // Turns the pointer by hand to index 4, so the press gives a known score of 5 whatever time
    // has passed.
    while (shown->getPointerIndex() != 4)
        shown->rotateQte(0);
    shown->onGoBtnClick(shown->getGoButton());
    EXPECT_EQ(link.nextScore(), 5);
    EXPECT_EQ(front(), 1) << "the battle zooms back first";
    EXPECT_TRUE(scene->speedButton()->getIsVisible());
    EXPECT_FALSE(scene->skipButton()->getIsVisible()) << "no skip in a guide battle";
    ASSERT_TRUE(untilFront(2, 1));
    EXPECT_FLOAT_EQ(scene->getUINode()->getScale(), 1.0f);
    // Had the act ended twice, the second end would have taken the stopper off the front. 60 more
    // frames give a late callback time to do so.
    s.stage.director.step(60);
    EXPECT_EQ(front(), 2);
    EXPECT_EQ(dialogues, 1);
    EXPECT_EQ(link.nextScore(300), std::nullopt);
}

// The quick-time window belongs to the player's own side in a live battle. On the right, and on
// the left in a replay, the cut-in plays and the act ends by itself, with no score sent. No
// stopper is queued, so an empty queue marks the end.
TEST_F(BattleSceneCutInTest, TheRightSideAndAReplayOpenNoWindowAndReportNothing)
{
    const struct {
        const char* what;
        unsigned short side;
        unsigned char mode;
    } cases[] = {{"right side", 1, BattleModeNormal}, {"replay", 0, BattleModeReport}};
    int bout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->setMode(c.mode);
        ++bout;
        queue({act(bout, 3, c.side, 0, bout)});
        ASSERT_NE(scene->qteCutIn(), nullptr);
        if (c.side == 1) {
            EXPECT_TRUE(scene->qteCutIn()->getAnimation()->getTransMirror());
            const auto* title = dynamic_cast<TQImage*>(scene->qteCutIn()->getChildren()->data().back());
            ASSERT_NE(title, nullptr);
            EXPECT_FLOAT_EQ(title->getRotation(), 25);
        }
        // The window is looked for in each frame, since one that opened and closed again would not
        // be found at the end.
        bool windowSeen = false;
        ASSERT_TRUE(s.stage.director.runUntil(
            [&] {
                windowSeen = windowSeen || window() != nullptr;
                return scene->actQueue().empty();
            },
            "the cut-in's end", 5));
        EXPECT_FALSE(windowSeen);
        EXPECT_EQ(link.nextScore(300), std::nullopt);
    }
}

// The server waits for a score from the left side, so a show that fails must still send exactly
// one, namely 0. The first three cases fail before a cut-in appears: no picture word/701.png, no
// fight picture for "ghost", no fighter in slot 0. The last one fails later, when the window
// should open.
TEST_F(BattleSceneCutInTest, ACutInThatCannotBeShownReportsZeroForTheLeftSideAndEndsOnce)
{
    const struct {
        const char* what;
        void (*spoil)(BattleSceneCutInTest&);
    } cases[] = {
        {"no title", [](BattleSceneCutInTest& t) { t.left->setEngravingId(kEngraving + 1); }},
        {"no portrait", [](BattleSceneCutInTest& t) { t.left->setGroupId("ghost"); }},
        {"another slot", [](BattleSceneCutInTest& t) { t.left->setIndex(3); }},
        {"no engraving record for the window",
         [](BattleSceneCutInTest& t) {
             // With this picture the title is found and the cut-in can play, but engraving 701
             // still has no record. The file stays on disk, so this case has to come after "no
             // title", which needs it absent.
             t.s.writePicture("word/701.png", Size(10, 10));
             t.left->setEngravingId(kEngraving + 1);
         }},
    };
    int sequence = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scene and one fighter, so what the case before has changed is put
        // back first.
        left->setEngravingId(kEngraving);
        left->setGroupId("cat");
        left->setIndex(0);
        c.spoil(*this);
        // The numbers go up by two a round and never repeat: bout 1 has acts 1 and 2, bout 3 has
        // acts 3 and 4, bout 5 has acts 5 and 6.
        const int bout = sequence + 1;
        queue({act(bout, 3, 0, 0, sequence + 1), stopper(bout, sequence + 2)});
        ASSERT_TRUE(untilFront(sequence + 2, 3));
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(scene->qteCutIn(), nullptr);
        EXPECT_EQ(link.nextScore(), 0);
        s.stage.director.step(30);
        EXPECT_EQ(front(), sequence + 2);
        EXPECT_EQ(link.nextScore(300), std::nullopt);
        // Nobody closes the stopper's dialogue, so it would block the next round. The queue is
        // emptied by hand and the playback set on for the next bout.
        scene->actQueue().clear();
        scene->setPlayback(1, bout, true);
        sequence += 2;
    }
}

TEST_F(BattleSceneCutInTest, ACutInWithoutItsAnimationReportsZeroAndEnds)
{
    // The file must go before the act is queued, because the animation is looked up as the act
    // starts.
    std::remove((s.stage.roots.resourceDir() + "common/animation/71022.plist").c_str());
    queue({act(1, 3, 0, 0, 1), stopper(1, 2)});
    EXPECT_EQ(scene->qteCutIn(), nullptr);
    EXPECT_EQ(link.nextScore(), 0);
    ASSERT_TRUE(untilFront(2, 1));
}

// The missing title 701 sends the act straight into its zoom back from 1.5 to 1. A shake started
// three frames later works on the same node, yet the act must still end and leave the node at
// scale 1 and at the origin, or the rest of the battle would be drawn displaced.
TEST_F(BattleSceneCutInTest, AShakeDuringTheZoomBackStillEndsTheActAtTheBattlesOwnSize)
{
    left->setEngravingId(kEngraving + 1);
    scene->getUINode()->setScale(1.5f);
    queue({act(1, 3, 0, 0, 1), stopper(1, 2)});
    s.stage.director.step(3);
    scene->runShake(2);
    ASSERT_TRUE(untilFront(2, 2));
    s.stage.director.step(30);
    EXPECT_FLOAT_EQ(scene->getUINode()->getScale(), 1.0f);
    EXPECT_EQ(scene->getUINode()->getPosition(), Point());
    EXPECT_EQ(front(), 2);
    EXPECT_EQ(link.nextScore(), 0);
}

// Traced for 100 by 50: 667 / 100 = 6.67 becomes 6 and 375 / 50 = 7.5 becomes 7. For 1000 by 500
// both quotients are below 1 and become 0. For 1e-30 the quotient is far beyond an int, and
// converting it would be undefined in C++, so it is held at INT_MAX.
TEST(BattleSceneCutInScale, TheStretchIsCutToWholeNumbersAndSkipsAnAxisWithoutExtent)
{
    const struct {
        Size own;
        Point scale;
    } cases[] = {
        {Size(100, 50), Point(6, 7)},
        {Size(0, 50), Point(1, 7)},
        {Size(100, 0), Point(6, 1)},
        {Size(1000, 500), Point(0, 0)},
        {Size(1e-30f, 1e-30f), Point(static_cast<float>(INT_MAX), static_cast<float>(INT_MAX))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own.width);
        SceneNode node;
        node.setContentSize(c.own);
        BattleSceneSpecialActs::scaleToWhole(&node, Size(667, 375));
        EXPECT_FLOAT_EQ(node.getScaleX(), c.scale.x);
        EXPECT_FLOAT_EQ(node.getScaleY(), c.scale.y);
    }
}

// The duel

struct BattleSceneDuelTest : BattleSceneSpecialActsTest {
    void SetUp() override
    {
        BattleSceneSpecialActsTest::SetUp();
        writeFrameAnimationFixture(s.stage.roots, 71010, {{71010, 3, 0.1f, 200, 40}});
        writeFrameAnimationFixture(s.stage.roots, 71012, {{71012, 2, 0.1f}});
        writeFrameAnimationFixture(s.stage.roots, 71013, {{71013, 3, 0.1f}});
        s.writePicture("img/3015.png", Size(10, 10));
        putFighters();
    }
    // Plays a duel of the change before a stopper; true once the stopper is the front act.
    bool duel(int bout, std::vector<int> changes, float limit = 5)
    {
        // Bout n uses the sequence numbers 2n - 1 for the duel and 2n for its stopper, so bout 1
        // has 1 and 2.
        queue({act(bout, 12, 0, 0, 2 * bout - 1, std::move(changes)), stopper(bout, 2 * bout)});
        return untilFront(2 * bout, limit);
    }
    // What a duel must put back, however it went: both fighters visible, at their stored place and
    // without a duel animation, the dimming window hidden, both buttons shown and the clash image
    // gone.
    void expectRestored()
    {
        for (BattleFigher* fighter : {left, right}) {
            EXPECT_TRUE(fighter->getIsVisible());
            EXPECT_EQ(fighter->getPosition(), fighter->getOriginPos());
            EXPECT_EQ(fighter->getDualAnimation(), nullptr);
        }
        EXPECT_FALSE(scene->dimmingWindow()->getIsVisible());
        EXPECT_TRUE(scene->speedButton()->getIsVisible());
        EXPECT_TRUE(scene->skipButton()->getIsVisible());
        EXPECT_EQ(scene->dualImage(), nullptr);
    }
};

// A duel needs a life change and both fighters. If one is lacking, the act ends while it is being
// queued, so the stopper is in front without a single frame. In the second case the left fighter
// keeps its 300 although the act carries -50.
TEST_F(BattleSceneDuelTest, ADuelWithNothingToShowEndsAtOnceWithoutAnimation)
{
    const struct {
        const char* what;
        std::vector<int> changes;
        bool withRight;
    } cases[] = {{"no life change", {}, true}, {"no right fighter", {-50}, false}};
    int bout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->setFighter(1, c.withRight ? right : nullptr);
        ++bout;
        // Other animations may already hang on the UI node, so the count is compared with the one
        // before and not with zero.
        const std::size_t animations = uiChildren<TQAnimationNode>(scene).size();
        queue({act(bout, 12, 0, 0, 2 * bout - 1, c.changes), stopper(bout, 2 * bout)});
        EXPECT_EQ(front(), 2 * bout);
        EXPECT_EQ(uiChildren<TQAnimationNode>(scene).size(), animations);
        EXPECT_FALSE(scene->dimmingWindow()->getIsVisible());
        EXPECT_EQ(left->getCurLife(), 300);
        scene->actQueue().clear();
        scene->setPlayback(1, bout, true);
    }
}

// Plays the duel complete, then with pieces taken away. The removals add up: the third round lacks
// the image as well as the animation, which is why the image is expected in the first round alone.
// The life change must not depend on the clash being visible.
TEST_F(BattleSceneDuelTest, EachFighterTakesTheChangeOnceAndTheDuelEndsOnceWithOrWithoutTheClashsPieces)
{
    const struct {
        const char* what;
        const char* removed;
    } cases[] = {
        {"with the clash image", nullptr},
        {"without the clash image", "img/3015.png"},
        {"without the clash animation", "common/animation/71013.plist"},
    };
    int bout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removed) {
            std::remove((s.stage.roots.resourceDir() + c.removed).c_str());
            // The factory may still hold the group loaded in the round before, and then the
            // missing file would go unnoticed. Dropping the unused groups forces a new look at the
            // disk.
            TQAnimationFactory::getSingleton()->removeUnusedPlistAnimationGroup();
        }
        ++bout;
        left->setCurLife(300);
        right->setCurLife(300);
        queue({act(bout, 12, 0, 0, 2 * bout - 1, {-50}), stopper(bout, 2 * bout)});
        EXPECT_TRUE(scene->dimmingWindow()->getIsVisible());
        // The clash image is gone again when the duel ends, so it has to be caught while the
        // frames run.
        bool imageSeen = false;
        ASSERT_TRUE(s.stage.director.runUntil(
            [&] {
                imageSeen = imageSeen || scene->dualImage() != nullptr;
                return front() == 2 * bout;
            },
            "the duel's end", 5));
        EXPECT_EQ(imageSeen, c.removed == nullptr);
        EXPECT_EQ(left->getCurLife(), 250);
        EXPECT_EQ(right->getCurLife(), 250);
        expectRestored();
        // Another 60 frames would reveal a change applied twice, 200 instead of 250, or a second
        // end of the act.
        s.stage.director.step(60);
        EXPECT_EQ(front(), 2 * bout);
        EXPECT_EQ(left->getCurLife(), 250);
        scene->actQueue().clear();
        scene->setPlayback(1, bout, true);
    }
    EXPECT_EQ(dialogues, 3);
}

// This fighter never joins the scene's node tree, so the duel cannot count on an ordinary approach
// and must treat it as having arrived. Otherwise the act would wait for an arrival that never
// comes.
TEST_F(BattleSceneDuelTest, AFighterWithoutAParentArrivesAtOnceAndTheDuelStillEnds)
{
    BattleFigher* loose = BattleFigher::create("owl");
    ASSERT_NE(loose, nullptr);
    // Nothing in the node tree holds this fighter, so the test keeps its own reference through the
    // duel and gives it back at the end, after the left fighter has taken the place again.
    loose->retain();
    loose->setSide(0);
    loose->setMaxLife(500);
    loose->setCurLife(100);
    scene->setFighter(0, loose);
    ASSERT_TRUE(duel(1, {INT_MIN}));
    EXPECT_EQ(loose->getCurLife(), 0) << "the sum is held to the int range, the life to its bounds";
    EXPECT_EQ(right->getCurLife(), 0);
    s.stage.director.step(30);
    EXPECT_EQ(front(), 2);
    scene->setFighter(0, left);
    loose->release();
}

// The help act

struct BattleSceneHelpTest : BattleSceneSpecialActsTest {
    // Both sides get a waiting figure of template 103 in slot 1. The help act refers to it by side
    // and slot.
    void SetUp() override
    {
        BattleSceneSpecialActsTest::SetUp();
        writeFrameAnimationFixture(s.stage.roots, 71302, {{71302, 3, 0.1f, 60, 40}});
        scene->addMsgFht(petRecord(103, 0, 1));
        scene->addMsgFht(petRecord(103, 1, 1));
        putFighters();
    }
    BattleFigher* waitingFigure(int side) const { return scene->waiting(side)->objectForKey(1); }
};

// The left helper stands 120 units from the left edge, moved right by the scaled width of its
// side's fighter if there is one. The right helper stands 120 units from the right edge, moved
// left by its own scaled width in that case. Without a fighter the extra width is 0.
TEST_F(BattleSceneHelpTest, TheHelpFighterStandsBesideItsSidesFighterOrInItsPlace)
{
    const float width = 667;
    const struct {
        const char* what;
        unsigned short side;
        bool withFighter;
    } cases[] = {
        {"left with its fighter", 0, true},
        {"left alone", 0, false},
        {"right with its fighter", 1, true},
        {"right alone", 1, false},
    };
    int bout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BattleFigher* own = c.side == 0 ? left : right;
        // A scale other than 1 shows that the left offset uses the width as drawn: a width of 20
        // would count as 30.
        own->setScale(1.5f);
        scene->setFighter(c.side, c.withFighter ? own : nullptr);
        ++bout;
        queue({act(bout, 14, c.side, 1, bout)});
        BattleFigher* help = scene->getHelpFht();
        ASSERT_NE(help, nullptr);
        float expected = 0;
        if (c.side == 0)
            expected = 120 * kUnit + (c.withFighter ? own->getContentSize().width * own->getScaleX() : 0);
        else
            expected = width - 120 * kUnit - (c.withFighter ? help->getContentSize().width * help->getScaleX() : 0);
        EXPECT_FLOAT_EQ(help->getPosition().x, expected);
        EXPECT_FLOAT_EQ(help->getPosition().y, 100 * kUnit);
        EXPECT_EQ(help->getOriginPos(), help->getPosition());
        EXPECT_EQ(help->isFlipX(), c.side == 1);
        EXPECT_TRUE(help->getIsHelp());
        EXPECT_EQ(help->getSide(), c.side);
        EXPECT_EQ(help->getIndex(), 1);
        EXPECT_EQ(help->getID(), 103);
        EXPECT_EQ(help->getDeathSound(), 0) << "-1 is no sound";
        EXPECT_EQ(help->getEngravingSound(), 77);
        ASSERT_TRUE(s.stage.director.runUntil([&] { return scene->actQueue().empty(); }, "the entrance", 3));
        // The fighter goes back to its place, as the following case on the same side may need it.
        scene->setFighter(c.side, own);
    }
}

// The helper exists from the start of the act but stays hidden until the entrance has played. Then
// it takes over from the waiting figure, and after its attack it goes and the figure returns. At
// no checked moment are both visible.
TEST_F(BattleSceneHelpTest, TheHelpFighterShowsAfterItsEntranceAttacksAndLeavesAndTheNextActStartsOnce)
{
    // Act 7 names the same side and slot as the help act before it, so the helper is the one that
    // attacks.
    queue({act(1, 14, 0, 1, 1), act(1, 7, 0, 1, 2), stopper(1, 3)});
    BattleFigher* help = scene->getHelpFht();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->getIsVisible());
    EXPECT_TRUE(waitingFigure(0)->getIsVisible());
    // The entrance was added last, so it is the last animation among the children.
    const std::vector<TQAnimationNode*> entrances = uiChildren<TQAnimationNode>(scene);
    ASSERT_FALSE(entrances.empty());
    TQAnimationNode* entrance = entrances.back();
    EXPECT_EQ(entrance->getZOrder(), 10);
    bool portrait = false;
    for (EngineObject* child : entrance->getChildren()->data())
        portrait = portrait || dynamic_cast<TQImage*>(child) != nullptr;
    EXPECT_TRUE(portrait);
    ASSERT_TRUE(s.stage.director.runUntil([&] { return help->getIsVisible(); }, "the help fighter shown", 3));
    EXPECT_FALSE(waitingFigure(0)->getIsVisible());
    EXPECT_TRUE(waitingFigure(1)->getIsVisible()) << "the other side's figure stays";
    ASSERT_TRUE(untilFront(3, 10));
    EXPECT_EQ(scene->getHelpFht(), nullptr);
    EXPECT_TRUE(waitingFigure(0)->getIsVisible());
    s.stage.director.step(60);
    EXPECT_EQ(front(), 3);
    EXPECT_EQ(dialogues, 1);
}

// The long group has a fight picture, so the fighter itself can be made; only the entrance lacks
// its portrait. The entrance still has to play and show the helper. The second part asks for side
// 1, slot 4, for which no message was added, and that act ends while it is queued.
TEST_F(BattleSceneHelpTest, AHelpFighterWithoutAPortraitStillEndsOnceAndAMissingRecordEndsAtOnce)
{
    // "fight/" + 21 letters + ".png" passes the portrait's name limit.
    const std::string longGroup = "abcdefghijklmnopqrstu";
    s.stage.writeFightPicture(longGroup, 20, 30);
    putPet(104, longGroup);
    scene->addMsgFht(petRecord(104, 0, 2));
    queue({act(1, 14, 0, 2, 1), stopper(1, 2)});
    const std::vector<TQAnimationNode*> entrances = uiChildren<TQAnimationNode>(scene);
    ASSERT_FALSE(entrances.empty());
    for (EngineObject* child : entrances.back()->getChildren()->data())
        EXPECT_EQ(dynamic_cast<TQImage*>(child), nullptr);
    ASSERT_TRUE(untilFront(2, 3));
    EXPECT_TRUE(scene->getHelpFht()->getIsVisible());
    s.stage.director.step(30);
    EXPECT_EQ(front(), 2);
    // "fight/" has 6 characters, the group 21 and ".png" 4, together 31. That already fails at a
    // limit of 31, so a name must be shorter than the limit. "fight/owl.png" has 13 and passes.
    EXPECT_EQ(BattleSceneSpecialActs::portraitFile(longGroup, 31), "");
    EXPECT_EQ(BattleSceneSpecialActs::portraitFile("owl", 31), "fight/owl.png");

    scene->actQueue().clear();
    scene->setPlayback(1, 1, true);
    queue({act(2, 14, 1, 4, 3), stopper(2, 4)});
    EXPECT_EQ(front(), 4);
}

// The hand-over from waiting figure to helper normally happens at the end of the entrance. With no
// entrance to end, it has to happen while the act is queued, so no frame is run here.
TEST_F(BattleSceneHelpTest, WithoutItsEntranceTheHelpFighterComesInAtOnce)
{
    std::remove((s.stage.roots.resourceDir() + "common/animation/71302.plist").c_str());
    queue({act(1, 14, 0, 1, 1), stopper(1, 2)});
    EXPECT_EQ(front(), 2);
    ASSERT_NE(scene->getHelpFht(), nullptr);
    EXPECT_TRUE(scene->getHelpFht()->getIsVisible());
    EXPECT_FALSE(waitingFigure(0)->getIsVisible());
}

// A battle skipped while a show runs: nothing of it calls back afterwards.

enum class Show { Duel, CutIn, Window };

// The parameter interface is added beside the existing fixture, which gives TEST_P the whole
// battle set-up. All animations are written, since one body serves the three shows.
struct BattleSceneSkippedShowTest : BattleSceneSpecialActsTest, ::testing::WithParamInterface<Show> {
    void SetUp() override
    {
        BattleSceneSpecialActsTest::SetUp();
        writeFrameAnimationFixture(s.stage.roots, 71022, {{71022, 3, 0.1f, 100, 50}});
        writeFrameAnimationFixture(s.stage.roots, 71010, {{71010, 3, 0.1f, 200, 40}});
        writeFrameAnimationFixture(s.stage.roots, 71012, {{71012, 2, 0.1f}});
        writeFrameAnimationFixture(s.stage.roots, 71013, {{71013, 3, 0.1f}});
        s.writePicture("img/3015.png", Size(10, 10));
        putFighters();
    }
};

// Timers, animations and the window hold ways back into the scene. A skip has to cut them all, or
// one would later end an act, call a script or send a score in a battle that is over.
TEST_P(BattleSceneSkippedShowTest, ASkippedEndLeavesNothingThatCallsBack)
{
    if (GetParam() == Show::Duel) {
        queue({act(1, 12, 0, 0, 1, {-40}), stopper(1, 2)});
        // Three frames bring the duel under way but not to its end, so the skip meets it in the
        // middle.
        s.stage.director.step(3);
    } else {
        queue({act(1, 3, 0, 0, 1), stopper(1, 2)});
        ASSERT_NE(scene->qteCutIn(), nullptr);
        if (GetParam() == Show::Window) {
            ASSERT_TRUE(s.stage.director.runUntil([&] { return window() != nullptr; }, "the window", 3));
        }
    }
    scene->setSkip(true);
    // The second call must change nothing: the state is still 4 afterwards.
    scene->setSkip(true);
    ASSERT_EQ(scene->getState(), 4);
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(uiChildren<TQAnimationNode>(scene).empty());
    // The skip may call scripts itself. Those calls are dropped here, so that what is found later
    // came after it.
    s.script.clearCalls();
    // The wait is measured in simulated seconds and not in frames, so it stays 5 seconds whatever
    // time scale the skip has left.
    const double end = s.stage.director.simulatedSeconds() + 5;
    while (s.stage.director.simulatedSeconds() < end)
        s.stage.director.step();
    EXPECT_TRUE(s.script.calls().empty());
    EXPECT_EQ(link.nextScore(300), std::nullopt) << "no score after the end";
}

// Each value becomes a test of its own with a new fixture, so no show sees what another has left
// behind.
INSTANTIATE_TEST_SUITE_P(Shows, BattleSceneSkippedShowTest, ::testing::Values(Show::Duel, Show::CutIn, Show::Window));
} // namespace
