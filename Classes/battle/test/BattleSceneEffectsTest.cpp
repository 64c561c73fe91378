// The effects of an act on the battle scene: hit marks and life digits handed to the digit queues, the stacked life
// bars, the skill banners, the statuses put on and taken off, and the element-restraint mark.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "AutoreleasePool.h"
#include "BattleFigher.h"
#include "EnumStaticTable.h"
#include "FigureFixtures.h"
#include "FrameCapture.h"
#include "StatusBuff.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQScissorNode.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
constexpr float kW = HeadlessDirector::kWidthInPoints;
constexpr float kH = HeadlessDirector::kHeightInPoints;
constexpr float kDesignUnit = BattleStage::kDesignUnit;
// The hit marks of a hit and of a dodge, told apart by their sizes.
const Size kHitMarkSize(20, 30);
// As high as the hit mark and 4 wider, so the size alone identifies the picture.
const Size kDodgeMarkSize(24, 30);

// By default an ordinary act of type 7 without a hit mark. The side and slot choose the fighter it
// falls on.
__MSG_ACT__ act(unsigned short side, unsigned short slot, std::vector<int> changes, unsigned short type = 7,
                unsigned short hitResult = 0)
{
    __MSG_ACT__ made;
    made.side = side;
    made.slot = slot;
    made.type = type;
    made.hitResult = hitResult;
    made.lifeChanges = std::move(changes);
    return made;
}

// What an entry of a digit queue shows: a digit's text, "hit" or "dodge" for a hit mark.
std::string shown(TQNode* node)
{
    // A node that is neither a digit nor one of the two marks gives "?", so an unexpected entry
    // shows up in the compared list and is not dropped.
    if (auto* digit = dynamic_cast<TQDigitNode*>(node))
        return digit->getNumber().getData();
    if (auto* image = dynamic_cast<TQImage*>(node))
        return image->getContentSize() == kHitMarkSize ? "hit" : image->getContentSize() == kDodgeMarkSize ? "dodge" : "?";
    return "?";
}

// The pending entries of a queue, after its total node.
std::vector<std::string> pending(ObjectArray<TQNode>* queue)
{
    // Counting starts at 1 to pass over the total. A null queue, an empty one and one that holds
    // just its total all give an empty list.
    std::vector<std::string> entries;
    for (unsigned int i = 1; queue && i < queue->count(); ++i)
        entries.push_back(shown(queue->objectAtIndex(i)));
    return entries;
}

// Called before the scenes are made. The two sizes are what shown() later recognises the marks by.
void writeHitMarks(BattleSceneStage& s)
{
    s.writePicture("img/img8923.png", kHitMarkSize);
    s.writePicture("img/img8924.png", kDodgeMarkSize);
}

// The image children of a node with the anchor.
std::vector<TQImage*> childrenAnchored(SceneNode* node, const Point& anchor)
{
    // Looks at direct children only, and a node without children may have no array at all. The
    // tests use it to find a picture by its role, since the pictures placed on one parent differ
    // in their anchors.
    std::vector<TQImage*> found;
    if (ObjectArray<SceneNode>* children = node->getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            if (auto* image = dynamic_cast<TQImage*>(children->objectAtIndex(i)))
                if (image->getAnchorPoint() == anchor)
                    found.push_back(image);
    return found;
}
} // namespace

TEST(BattleSceneEffects, AnActsLifeChangesAndHitMarkGoToItsSidesDigitQueue)
{
    // With whole false, a call takes the first change divided by the hits, rounded towards zero:
    // -100 / 3 is -33, so three calls lose 99 and leave -50 out. With whole true, it takes what
    // the other two hits leave, -100 + 66 = -34, and then the remaining changes, so the loss is 34
    // + 50 = 84. A negative lifeLost is a gain: 40 - 5 gives -35.
    const struct {
        const char* name;
        __MSG_ACT__ act;
        bool whole;
        int hits;
        int times;
        std::vector<std::string> digits;  // the pending entries of the act's side
        int lifeLost;
    } cases[] = {
        {"zero changes are skipped", act(0, 0, {-100, -30, 0}), true, 1, 1, {"-100", "-30"}, 130},
        {"a split without the remainder, three times", act(0, 0, {-100, -50}), false, 3, 3, {"-33", "-33", "-33"}, 99},
        {"the last hit's split takes the remainder and the other changes", act(0, 0, {-100, -50}), true, 3, 1,
         {"-34", "-50"}, 84},
        {"a gain", act(1, 2, {40, -5}), true, 1, 1, {"+40", "-5"}, -35},
        {"a hit mark first", act(0, 0, {-7}, 7, 1), true, 1, 1, {"hit", "-7"}, 7},
        {"a dodge mark", act(1, 2, {}, 7, 2), true, 1, 1, {"dodge"}, 0},
        {"no mark of another hit result", act(0, 0, {-7}, 7, 3), true, 1, 1, {"-7"}, 7},
        {"a help act has no hit mark", act(0, 0, {-7}, 14, 1), true, 1, 1, {"-7"}, 7},
        {"a duel act shows nothing", act(0, 0, {-7}, 12, 1), true, 1, 1, {}, 0},
        {"a fighter of another slot gets nothing", act(0, 1, {-7}, 7, 1), true, 1, 1, {}, 0},
        {"another side gets nothing", act(2, 0, {-7}, 7, 1), true, 1, 1, {}, 0},
    };
    // One stage serves all cases, but each case gets a new scene, so the queues start empty.
    BattleSceneStage s;
    writeHitMarks(s);
    s.stage.writeFightPicture("hero", 20, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        BattleFigher* left = scene->putFighter(0, "hero", 0);
        // The two fighters stand in different slots, 0 and 2, so an act has to match both side and
        // slot to have an effect.
        BattleFigher* right = scene->putFighter(1, "hero", 2);
        for (BattleFigher* fighter : {left, right}) {
            fighter->setMaxLife(1000);
            fighter->setCurLife(500);
        }
        // No frame runs between the calls, so even the digit that has started rising is still in
        // the queue when it is read.
        for (int i = 0; i < c.times; ++i)
            scene->showActBuffs(c.act, c.whole, c.hits);
        // Side 2 counts as not right here; the checks below then expect both queues empty and both
        // lives at 500.
        const bool rightSide = c.act.side == 1;
        EXPECT_EQ(pending(rightSide ? scene->rightDigits() : scene->leftDigits()), c.digits);
        EXPECT_EQ(pending(rightSide ? scene->leftDigits() : scene->rightDigits()), std::vector<std::string>{});
        EXPECT_EQ((rightSide ? right : left)->getCurLife(), 500 - c.lifeLost);
        EXPECT_EQ((rightSide ? left : right)->getCurLife(), 500);
        // The scene was never handed to run(), so the test gives up its own reference. The tests
        // that do run their scene don't release it.
        scene->release();
    }
}

TEST(BattleSceneEffects, ADigitStandsHiddenAtItsSidesEffectAnchorCarryingItsNumber)
{
    BattleSceneStage s;
    s.stage.writeFightPicture("hero", 20, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    scene->putFighter(0, "hero");
    scene->putFighter(1, "hero");
    // Each act brings a loss and then a gain, so one queue shows both states: entry 1 is already
    // rising and entry 2 still waits.
    for (unsigned short side : {0, 1}) {
        SCOPED_TRACE(side);
        scene->showActBuffs(act(side, 0, {-20, 15}), true, 1);
        ObjectArray<TQNode>* queue = side == 0 ? scene->leftDigits() : scene->rightDigits();
        ASSERT_EQ(queue->count(), 3u);
        // The right anchor mirrors the left one: the same distance, taken from the right edge of
        // the screen.
        const Point anchor(side == 0 ? 80 * kDesignUnit : kW - 80 * kDesignUnit, 160 * kDesignUnit);
        auto* waiting = dynamic_cast<TQDigitNode*>(queue->objectAtIndex(2));
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->getType(), EnumDigitType6) << "a gain";
        EXPECT_EQ(waiting->getIntData(), 15);
        EXPECT_FALSE(waiting->getIsVisible());
        EXPECT_EQ(waiting->getPosition(), anchor);
        EXPECT_EQ(waiting->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_FLOAT_EQ(waiting->getScale(), 0.8f);
        EXPECT_EQ(waiting->getParent(), scene->getUINode());
        // Below the total of the queue, which has z-order 6, so the total covers a digit that
        // passes it.
        EXPECT_EQ(waiting->getZOrder(), 4);
        // The translucency is set on the glyph pictures, so it is read from a child and not from
        // the digit node.
        auto* glyph = dynamic_cast<TQImage*>(waiting->getChildren()->objectAtIndex(0));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->getTransparency(), Color4B(255, 255, 255, 100));
        auto* first = dynamic_cast<TQDigitNode*>(queue->objectAtIndex(1));
        EXPECT_EQ(first->getType(), EnumDigitType5) << "a loss";
        EXPECT_TRUE(first->getIsVisible()) << "the first starts rising at once";
    }
    scene->release();
}

TEST(BattleSceneEffects, LifeBarsStackOneMaximumEachAndTheLastTakesTheRest)
{
    const float bar = BattleSceneStage::kLifeBarSize.width;
    // Bar i stands for the life between i and i + 1 maximums. A life of 2500 with a maximum of
    // 1000 fills two bars and half of the third. With three clips and 3500, the last one gets 1500
    // and becomes one and a half bars wide. In the last case the second bar would end at
    // 3000000000, past INT_MAX, yet it still shows 500000000 / 1500000000, a third.
    const struct {
        const char* name;
        int maxLife;
        int life;
        unsigned int clips;
        std::vector<float> widths;
        const char* label;
    } cases[] = {
        {"two and a half bars", 1000, 2500, 5, {bar, bar, bar / 2, 0, 0}, "2500/1000"},
        {"the last of three clips takes the rest", 1000, 3500, 3, {bar, bar, bar * 1.5f}, "3500/1000"},
        {"a part of the first bar", 1000, 250, 5, {bar / 4, 0, 0, 0, 0}, "250/1000"},
        {"no life", 1000, 0, 5, {0, 0, 0, 0, 0}, "0/1000"},
        {"bounds past the int range are held to it", 1500000000, 2000000000, 5, {bar, bar / 3, 0, 0, 0},
         "2000000000/1500000000"},
    };
    BattleSceneStage s;
    s.stage.writeFightPicture("hero", 20, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        // The clips are taken away before a fighter gets its life, because the bars are sized when
        // the life is set.
        for (ObjectArray<TQScissorNode>* clips : {scene->leftLifeClips(), scene->rightLifeClips()})
            while (clips->count() > c.clips)
                clips->removeLastObject();
        for (unsigned short side : {0, 1}) {
            SCOPED_TRACE(side);
            BattleFigher* fighter = scene->putFighter(side, "hero");
            fighter->setMaxLife(c.maxLife);
            fighter->setCurLife(c.life);
            // Label and clips are read straight after the setter, without a frame, so the change
            // must reach them synchronously.
            EXPECT_STREQ((side == 0 ? scene->leftLifeLabel() : scene->rightLifeLabel())->getText(), c.label);
            ObjectArray<TQScissorNode>* clips = side == 0 ? scene->leftLifeClips() : scene->rightLifeClips();
            for (unsigned int i = 0; i < c.clips; ++i) {
                TQScissorNode* clip = clips->objectAtIndex(i);
                EXPECT_FLOAT_EQ(clip->getContentSize().width, c.widths[i]) << "bar " << i;
                EXPECT_FLOAT_EQ(clip->getContentSize().height, BattleSceneStage::kLifeBarSize.height);
                // The right bars shrink towards the right edge: the picture's right edge stays at the clip's.
                const float x = clip->getChildByTag(1)->getPosition().x;
                EXPECT_FLOAT_EQ(x, side == 1 ? c.widths[i] : 0) << "bar " << i;
            }
        }
        scene->release();
    }
}

TEST(BattleSceneEffects, EachLifeBarDrawsClippedToItsShare)
{
    BattleSceneStage s;
    s.stage.writeFightPicture("hero", 20, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    FrameCapture capture;
    // This test looks at the quads really drawn, so the UI has to be visible in the stepped frame.
    scene->getUi()->setIsVisible(true);
    BattleFigher* fighter = scene->putFighter(0, "hero");
    fighter->setMaxLife(1000);
    fighter->setCurLife(2500);
    s.stage.director.step();
    // The left bars' drawn widths in pixels, at most one quad each (the right side draws the same pictures).
    const float bar = BattleSceneStage::kLifeBarSize.width;
    const std::vector<float> widths = {bar, bar, bar / 2, 0, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string file = "img/img" + std::to_string(8910 + i) + ".png";
        // Stays 0 when the bar isn't drawn at all as well as when its clip is empty, and both
        // count as a bar without life.
        float drawn = 0;
        // The clip width is taken from the scissor of the draw command, since the quad itself may
        // keep the full picture size. The x of the first corner sorts out the right side's bars,
        // which use the same files.
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad && command.textureSource.find(file) != std::string::npos &&
                command.points.at(0).x < kW / 2 && command.scissored)
                drawn = std::max(drawn, command.scissor.size.width);
        EXPECT_FLOAT_EQ(drawn, widths[static_cast<unsigned int>(i)]);
    }
}

TEST(BattleSceneEffects, TheLifeLabelShowsUnsignedNumbersAndAFighterOfAnotherSideChangesNothing)
{
    BattleSceneStage s;
    s.stage.writeFightPicture("hero", 20, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    BattleFigher* fighter = scene->putFighter(0, "hero");
    fighter->setMaxLife(INT_MAX);
    // A full life at the int limit: the first bar is exactly full, and the bound of the next one
    // would already lie past the int range.
    fighter->setCurLife(INT_MAX);
    EXPECT_STREQ(scene->leftLifeLabel()->getText(), "2147483647/2147483647");
    EXPECT_FLOAT_EQ(scene->leftLifeClips()->objectAtIndex(0)->getContentSize().width,
                    BattleSceneStage::kLifeBarSize.width);

    // With side 2 the fighter belongs to neither set of bars, so the new life of 10 must reach
    // neither label. The right label still has its initial "0/0".
    fighter->setSide(2);
    fighter->setCurLife(10);
    EXPECT_STREQ(scene->leftLifeLabel()->getText(), "2147483647/2147483647");
    EXPECT_STREQ(scene->rightLifeLabel()->getText(), "0/0");
    // A null fighter is ignored; the call only has to return.
    scene->onFhtLifeChange(nullptr);
    scene->release();
}

TEST(BattleSceneEffects, TheRestraintMarkShowsAtTheFirstBoutForElementsOneOrThreeApart)
{
    // The left element restrains the right when left - right is -1 or 3, as with 1 and 2 or 4 and
    // 1. It is restrained when the difference is 1 or -3. Other differences give no mark, and
    // neither does a later bout. INT_MIN - INT_MAX doesn't fit an int and would wrap to 1, which
    // would look like a restrained left side, so the last case expects no mark.
    const struct {
        const char* name;
        int left;
        int right;
        int bout;
        std::vector<std::string> missing;
        float mark;  // the mark's width: 40 for 8920, 44 for 8921, 0 for none
        float leftBadge;  // 12 for 8919, 10 for 8918, 0 for none
        float rightBadge;
    } cases[] = {
        {"1 restrains 2", 1, 2, 1, {}, 40, 12, 10},
        {"2 is restrained by 1", 2, 1, 1, {}, 44, 10, 12},
        {"4 restrains 1", 4, 1, 1, {}, 40, 12, 10},
        {"1 is restrained by 4", 1, 4, 1, {}, 44, 10, 12},
        {"1 and 3", 1, 3, 1, {}, 0, 0, 0},
        {"the same element", 2, 2, 1, {}, 0, 0, 0},
        {"the second bout", 1, 2, 2, {}, 0, 0, 0},
        {"without the right badge", 1, 2, 1, {"img/img8918.png"}, 40, 12, 0},
        {"without the left badge", 2, 1, 1, {"img/img8918.png"}, 44, 0, 12},
        {"without the mark", 1, 2, 1, {"img/img8920.png"}, 0, 0, 0},
        {"elements at the ends of the int range", INT_MIN, INT_MAX, 1, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing pictures are given to the stage's constructor, so every case needs a stage
        // of its own.
        BattleSceneStage s(c.missing);
        const std::vector<std::pair<std::string, Size>> pictures = {
            {"img/img8920.png", Size(40, 20)}, {"img/img8921.png", Size(44, 20)}, {"img/img8919.png", Size(12, 12)},
            {"img/img8918.png", Size(10, 10)}, {"img/img8929.png", Size(30, 16)}, {"img/img7347.png", Size(4, 4)},
            {"img/img7348.png", Size(4, 4)},   {"img/img7350.png", Size(4, 4)}};
        // A picture named as missing is left out here too, or this loop would put it back. The
        // sizes differ so that a width tells which picture was used.
        for (const auto& [file, size] : pictures)
            if (std::find(c.missing.begin(), c.missing.end(), file) == c.missing.end())
                s.writePicture(file, size);
        s.stage.writeFightPicture("hero", 20, 30);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        scene->putFighter(0, "hero")->setElement(c.left);
        scene->putFighter(1, "hero")->setElement(c.right);
        scene->showRestrain(c.bout);
        TQImage* mark = scene->restraintMark();
        // No mark is expected for unrelated elements, for a later bout or when the mark's own
        // picture is missing. A missing badge drops just that badge.
        ASSERT_EQ(mark != nullptr, c.mark > 0);
        if (!mark) {
            // The continue skips the release at the end of the loop, so this path needs its own.
            scene->release();
            continue;
        }
        EXPECT_FLOAT_EQ(mark->getContentSize().width, c.mark);
        EXPECT_EQ(mark->getParent(), scene->getUi());
        EXPECT_EQ(mark->getAnchorPoint(), Point(0.5f, 0));
        EXPECT_EQ(mark->getPosition(), Point(kW / 2 + 30 * kDesignUnit, 0));
        // The badges hang outside the mark: the left one touches x = 0 with its right edge, and
        // the right one touches the mark's width with its left edge. A y of 10 is half the mark's
        // height of 20. The restraining side has the badge 12 wide, the restrained side the one 10
        // wide.
        const std::vector<TQImage*> leftBadges = childrenAnchored(mark, Point(1, 0.5f));
        const std::vector<TQImage*> rightBadges = childrenAnchored(mark, Point(0, 0.5f));
        ASSERT_EQ(leftBadges.size(), c.leftBadge > 0 ? 1u : 0u);
        ASSERT_EQ(rightBadges.size(), c.rightBadge > 0 ? 1u : 0u);
        if (c.leftBadge > 0) {
            EXPECT_FLOAT_EQ(leftBadges[0]->getContentSize().width, c.leftBadge);
            EXPECT_EQ(leftBadges[0]->getPosition(), Point(0, 10));
            EXPECT_EQ(leftBadges[0]->getZOrder(), INT_MAX);
            EXPECT_EQ(childrenAnchored(leftBadges[0], Point(0.5f, 0.5f)).size(), 1u) << "the element icon";
        }
        if (c.rightBadge > 0) {
            EXPECT_FLOAT_EQ(rightBadges[0]->getContentSize().width, c.rightBadge);
            EXPECT_EQ(rightBadges[0]->getPosition(), Point(c.mark, 10));
            EXPECT_EQ(rightBadges[0]->getZOrder(), INT_MAX);
        }
        // The arrow points from the restraining side, clear of the right badge.
        const bool restrains = c.mark == 40;
        const std::vector<TQImage*> arrows = childrenAnchored(mark, restrains ? Point(1, 1) : Point(0, 1));
        ASSERT_EQ(arrows.size(), 1u);
        // Both arrow directions are shifted by the right badge's width, even when the arrow is on
        // the left. For 1 against 2 the arrow's x is -10 / 2 = -5; for 2 against 1 it is 44 + 12 /
        // 2 = 50. Without the right badge the shift is 0.
        const float offset = c.rightBadge;
        EXPECT_EQ(arrows[0]->getPosition(), restrains ? Point(-offset / 2, 10) : Point(c.mark + offset / 2, 10));
        // One arrow picture serves both directions and is flipped when the left side is the
        // restrained one.
        EXPECT_EQ(arrows[0]->isFlipX(), !restrains);
        ASSERT_NE(arrows[0]->getChildren(), nullptr);
        auto* label = dynamic_cast<TQLabel*>(arrows[0]->getChildren()->objectAtIndex(0));
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->getText(), "str9050") << "the key without a localised text";
        // The label starts from the middle of the 30 by 16 arrow, (15, 8), and moves by a quarter
        // of the offset: to 15 - 2.5 = 12.5 for 1 against 2, and to 15 + 3 = 18 for 2 against 1.
        EXPECT_EQ(label->getPosition(), Point(15 + (restrains ? -offset : offset) / 4, 8));

        scene->showRestrain(1);
        EXPECT_NE(scene->restraintMark(), mark) << "a new mark replaces the old one";
        // The anchor (0.5, 0) belongs to the mark, so a count of one shows that the old mark has
        // left the UI.
        EXPECT_EQ(childrenAnchored(scene->getUi(), Point(0.5f, 0)).size(), 1u);
        scene->release();
    }
}

TEST(BattleSceneEffects, SkillBannersStackThreeHighAndGoWhenTheirAnimationEnds)
{
    BattleSceneStage s;
    writeFrameAnimationFixture(s.stage.roots, 71303, {{71303, 2, 0.1f, 40, 16}});
    // A record as the banner reads it: field 1 is the skill's id, field 9 its name and field 10
    // the number of its icon file.
    std::vector<std::string> skill(14, "0");
    skill[1] = "3001";
    skill[9] = "Fire";
    skill[10] = "77";
    putTableRecord(EnumStaticTable_SkillTemplate, skill);
    s.writePicture("icon/77.png", Size(6, 6));
    s.stage.writeFightPicture("hero", 20, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);

    // 3002 has no record and stands between valid skills, so it also shows that a skipped skill
    // leaves no gap in the stack.
    const std::vector<__MSG_SKILL__> skills = {{3001, 0}, {3002, 0}, {3001, 0}, {3001, 0}, {3001, 0}};
    scene->showSkillBuff(0, skills);
    scene->showSkillBuff(1, {{3001, 0}});
    ObjectArray<TQAnimationNode>* left = scene->leftSkills();
    ASSERT_EQ(left->count(), 4u) << "3002 has no record";
    ASSERT_EQ(scene->rightSkills()->count(), 1u);
    const Size size = left->objectAtIndex(0)->getContentSize();
    // With a height of 0 all the expected positions would coincide and the stacking would not be
    // tested.
    ASSERT_GT(size.height, 0);
    // Each banner is a quarter of its height lower than the one before, and after three the places
    // start again, so the fourth lies on the first.
    const float heights[] = {kH + size.height / 4, kH, kH - size.height / 4, kH + size.height / 4};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TQAnimationNode* banner = left->objectAtIndex(i);
        EXPECT_EQ(banner->getAnchorPoint(), Point(0, 1));
        EXPECT_FLOAT_EQ(banner->getPosition().x, 0);
        EXPECT_FLOAT_EQ(banner->getPosition().y, heights[i]);
        // The left banners play mirrored and the right one plays as it is. With the icons it is
        // the other way round: the right one is flipped.
        EXPECT_TRUE(banner->getAnimation()->getTransMirror());
        EXPECT_EQ(banner->getParent(), scene->getUINode());
        EXPECT_EQ(banner->getZOrder(), 7);
    }
    TQAnimationNode* first = left->objectAtIndex(0);
    const std::vector<TQImage*> icons = childrenAnchored(first, Point(0, 0.5f));
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->getPosition(), Point(0, size.height / 2));
    EXPECT_FALSE(icons[0]->isFlipX());
    TQAnimationNode* rightBanner = scene->rightSkills()->objectAtIndex(0);
    EXPECT_EQ(rightBanner->getAnchorPoint(), Point(1, 1));
    EXPECT_EQ(rightBanner->getPosition(), Point(kW, kH + size.height / 4));
    EXPECT_FALSE(rightBanner->getAnimation()->getTransMirror());
    const std::vector<TQImage*> rightIcons = childrenAnchored(rightBanner, Point(1, 0.5f));
    ASSERT_EQ(rightIcons.size(), 1u);
    EXPECT_EQ(rightIcons[0]->getPosition(), Point(size.width, size.height / 2));
    EXPECT_TRUE(rightIcons[0]->isFlipX());
    // The label is searched for among the children, so without this flag the test would pass even
    // if the banner had no label.
    bool named = false;
    for (unsigned int i = 0; i < rightBanner->getChildren()->count(); ++i)
        if (auto* label = dynamic_cast<TQLabel*>(rightBanner->getChildren()->objectAtIndex(i))) {
            named = true;
            EXPECT_STREQ(label->getText(), "Fire");
            EXPECT_EQ(label->getAnchorPoint(), Point(1, 0.5f));
            EXPECT_EQ(label->getPosition(), Point(size.width * 4 / 5, size.height / 2));
        }
    EXPECT_TRUE(named);

    // removeSkill takes the banner out of both the list and its parent, so the extra reference
    // keeps it readable for the checks.
    first->retain();
    scene->removeSkill(first);
    EXPECT_EQ(left->count(), 3u);
    EXPECT_FALSE(left->containsObject(first));
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();

    // The three remaining left banners and the right one get no removeSkill call from the test;
    // the end of their animations has to remove them.
    s.stage.director.runUntil([&] { return left->count() == 0 && scene->rightSkills()->count() == 0; },
                              "every banner's animation has ended", 2);
    // The anchor (1, 1) picks out the right banner, so this shows that it has left the UI node as
    // well as its list.
    EXPECT_EQ(childrenAnchored(scene->getUINode(), Point(1, 1)).size(), 0u);
}

TEST(BattleSceneEffects, AStatusPutsOnItsAnimationAndTintAndItsNegatedIdTakesBothOff)
{
    BattleSceneStage s;
    writeFrameAnimationFixture(s.stage.roots, 71400, {{1, 2}});
    // status id -> buff performance: {effects, type, parameters, place}
    const struct {
        // The type decides what the parameters mean: 3 is a tint "red,green,blue", 2 a picture to
        // swap in, and 0 neither. The effect of status 10 names animation 9, which the fixture
        // doesn't contain. Status 7 is the complete record, with both an animation and a tint.
        int status;
        const char* effects;
        const char* type;
        const char* parameters;
        const char* place;
    } records[] = {
        {7, "{71400,1}", "3", "255,0,0", "2"},  {8, "{71400,1}", "3", "null", "0"}, {9, "{71400,1}", "3", "255,0", "0"},
        {10, "{71400,9}", "2", "guard", "1"},   {11, "{71400,1}", "0", "none", "4"},
    };
    for (const auto& r : records) {
        std::vector<std::string> status(21, "0");
        status[1] = std::to_string(r.status);
        // A status leads to its performance through field 20, here 500 plus the id, so 7 leads to
        // record 507.
        status[20] = std::to_string(500 + r.status);
        putTableRecord(EnumStaticTable_StatusTemplate, status);
        putTableRecord(EnumStaticTable_BuffPerformance,
                       {std::to_string(500 + r.status), r.effects, "0", r.type, r.parameters, r.place, "3", "0", "100"});
    }
    s.stage.writeFightPicture("hero", 20, 30);
    s.stage.writeFightPicture("guard", 20, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    BattleFigher* fighter = scene->putFighter(0, "hero");

    scene->showStatusBuff(0, {{7, 0}});
    EXPECT_NE(fighter->getBuffAnimation(2), nullptr) << "the middle animation";
    // One status is entered in two lists: the animation under its place, 2, and the tint under 5.
    // Taking the status off has to clear both.
    ASSERT_EQ(fighter->getArrStatus(2)->count(), 1u);
    StatusBuff* animated = fighter->getArrStatus(2)->objectAtIndex(0);
    EXPECT_EQ(animated->getId(), 7u);
    EXPECT_EQ(animated->getPriority(), 3);
    EXPECT_STREQ(animated->getText().getData(), "{71400,1}");
    ASSERT_EQ(fighter->getArrStatus(5)->count(), 1u);
    EXPECT_STREQ(fighter->getArrStatus(5)->objectAtIndex(0)->getSecondText().getData(), "255,0,0");
    EXPECT_EQ(fighter->getTransparency(), Color4B(255, 0, 0, 255)) << "red";

    // A negative id takes off the status with the positive one. The tint goes back to opaque
    // white, which leaves the picture's colours unchanged.
    scene->showStatusBuff(0, {{-7, 0}});
    EXPECT_EQ(fighter->getBuffAnimation(2), nullptr);
    EXPECT_EQ(fighter->getArrStatus(2)->count(), 0u);
    EXPECT_EQ(fighter->getArrStatus(5)->count(), 0u);
    EXPECT_EQ(fighter->getTransparency(), Color4B(255, 255, 255, 255));

    // Parameters "null", a tint of two parts, an animation that cannot be made and a picture swap, a record of
    // neither kind, a status without records, 0 and the smallest int.
    scene->showStatusBuff(0, {{8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {0, 0}, {INT_MIN, 0}});
    // List 4, where picture swaps go, is left out because status 10 enters its swap there. The
    // smallest int has no positive counterpart, so it can't be negated to find a status to take
    // off.
    for (int kind : {1, 2, 3, 5})
        EXPECT_EQ(fighter->getArrStatus(kind)->count(), 0u) << "kind " << kind;
    ASSERT_EQ(fighter->getArrStatus(4)->count(), 1u) << "the swap needs no animation";
    EXPECT_STREQ(fighter->getArrStatus(4)->objectAtIndex(0)->getSecondText().getData(), "guard");
    // The act is for side 1, where no fighter stands. The left fighter's list is checked to show
    // that the status wasn't given to him instead.
    scene->showStatusBuff(1, {{7, 0}});
    EXPECT_EQ(fighter->getArrStatus(2)->count(), 0u) << "no right fighter";

    // The animation made to prove an effect is kept by nothing: once the frame is over its group is unused.
    s.stage.director.step();
    // Removes the groups that nothing uses any more. An animation still held by the fighter or one
    // of his status entries would keep its group, and the count would not be 0.
    TQAnimationFactory::getSingleton()->removeUnusedPlistAnimationGroup();
    EXPECT_EQ(TQAnimationFactory::getSingleton()->groupCount(), 0u);
}

TEST(BattleSceneEffects, AnActsSkillsAndStatusesShowWithItsLifeChanges)
{
    BattleSceneStage s;
    writeFrameAnimationFixture(s.stage.roots, 71303, {{71303, 2}});
    std::vector<std::string> skill(14, "0");
    skill[1] = "3001";
    putTableRecord(EnumStaticTable_SkillTemplate, skill);
    std::vector<std::string> status(21, "0");
    status[1] = "7";
    status[20] = "507";
    putTableRecord(EnumStaticTable_StatusTemplate, status);
    // The effect is "none", so this status has a tint and no animation.
    putTableRecord(EnumStaticTable_BuffPerformance, {"507", "none", "0", "3", "0,255,0", "0", "3", "0", "100"});
    s.stage.writeFightPicture("hero", 20, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    BattleFigher* fighter = scene->putFighter(1, "hero", 3);
    // No life changes and no hit mark, so what the scene shows afterwards comes from the skills
    // and statuses alone.
    __MSG_ACT__ full = act(1, 3, {}, 7, 0);
    full.skills = {{3001, 0}};
    full.statuses = {{7, 0}};
    // Even a call with whole false, which stands for one hit of two, shows the skills and
    // statuses. The results are there at once, without a frame.
    scene->showActBuffs(full, false, 2);
    EXPECT_EQ(scene->rightSkills()->count(), 1u);
    EXPECT_EQ(fighter->getTransparency(), Color4B(0, 255, 0, 255));
    scene->release();
}
