// The roster of the battle scene: the fighter records with their queue buttons (level, grade, stars, frame,
// element, glow), the waiting figures, the joining fighter with its name, red-level size and sounds.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "BattleFigher.h"
#include "BattleMessageFixture.h"
#include "EnumStaticTable.h"
#include "FigureFixtures.h"
#include "TQAnimation.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// Hands fighter records to a scene that is made but never run, and examines the nodes they leave
// behind. A record given to addMsgFht makes a queue button and a waiting figure, while one given
// to showFhtJoin puts the fighter straight on its side. The nodes are built inside these calls, so
// pictures and table rows have to be written first. Most child images are then told apart by the
// size of their picture, which is why the sizes within a test differ. Places are given in design
// units, counted from the left edge or back from the full width.
constexpr float kW = HeadlessDirector::kWidthInPoints;
constexpr float kDesignUnit = BattleStage::kDesignUnit;

// A template of either kind: the id, star, element, look-face group, icon and sound cells.
void putPet(int id, int star, const std::string& group, int icon, const std::string& deathSound = "0",
            const std::string& engravingSound = "0")
{
    // Forty cells cover the highest column used here, 32, and the rest read as "0". Column 6 holds
    // the element, for which the frame test supplies the badge picture.
    std::vector<std::string> cells(40, "0");
    cells[1] = std::to_string(id);
    cells[4] = std::to_string(star);
    cells[6] = "2";
    cells[22] = group;
    cells[23] = std::to_string(icon);
    cells[31] = deathSound;
    cells[32] = engravingSound;
    putTableRecord(EnumStaticTable_PetsTemplate, cells);
}

// Monster rows have their own columns: the id is in 0, the icon in 2, the group in 3 and the star
// in 5. A row laid out like a pet's would not be found by its id.
void putMonster(int id, int star, const std::string& group, int icon)
{
    std::vector<std::string> cells(30, "0");
    cells[0] = std::to_string(id);
    cells[2] = std::to_string(icon);
    cells[3] = group;
    cells[5] = std::to_string(star);
    cells[15] = "41";
    putTableRecord(EnumStaticTable_MonsterTemplate, cells);
}

// The kind chooses the table in which the template id is looked up: 0 the pets, 1 the monsters.
// The life is 300 of 500 and the level 9, values that later checks rely on.
MsgFht* record(unsigned char kind, unsigned int templateId, int side, int slot, const std::string& name = "Cat")
{
    const std::string line = "6002 u8 " + std::to_string(kind) + " u32 " + std::to_string(templateId) +
                             " u32 0 u32 300 u32 500 u32 0 u8 9 u16 " + std::to_string(side) + " u16 " +
                             std::to_string(slot) + " str \"" + name + "\" u32 0 u32 0 u32 0 u32 0 u32 0 u32 0 i32 0";
    return MsgFht::msg(*battleStream(battleContents(line)));
}

// The children of a node of a type.
template <class T>
std::vector<T*> childrenOf(SceneNode* node)
{
    // A null node and a node without a child list both give an empty result, so callers can count
    // without checking first. Objects of derived types are found too, and the order is that of the
    // children.
    std::vector<T*> found;
    if (ObjectArray<SceneNode>* children = node ? node->getChildren() : nullptr)
        for (unsigned int i = 0; i < children->count(); ++i)
            if (auto* child = dynamic_cast<T*>(children->objectAtIndex(i)))
                found.push_back(child);
    return found;
}

// The star, frame and element pictures, told apart by their sizes.
const char* const kStarFiles[] = {"img/img7324.png", "img/img7371.png", "img/img7372.png",
                                  "img/img19001.png", "img/img90121.png", "img/img90122.png"};
// All stars are 4 high and between 4 and 9 wide: the height tells a star from the other pictures,
// the width gives its tier.
Size starSize(int tier) { return Size(4 + static_cast<float>(tier), 4); }

// The scene is not handed to a director here, so the fixture keeps it and releases it itself.
struct BattleSceneRosterTest : ::testing::Test {
    void SetUp() override
    {
        for (const char* group : {"cat", "dog"})
            s.stage.writeFightPicture(group, 20, 30);
        s.writePicture("icon/5.png", Size(30, 30));
        for (int tier = 0; tier < 6; ++tier)
            s.writePicture(kStarFiles[tier], starSize(tier));
        putPet(101, 3, "cat", 5);
        scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped early, for TearDown runs after a failed
        // SetUp as well.
        if (scene)
            scene->release();
    }
    // The queue button of a side's slot.
    TQButton* queueButton(int side, int slot) const
    {
        ObjectArray<TQImage>* icons = side == 0 ? scene->leftQueueIcons() : scene->rightQueueIcons();
        const std::vector<TQButton*> buttons = childrenOf<TQButton>(icons->objectAtIndex(static_cast<unsigned int>(slot)));
        // Anything but exactly one button gives null, so a slot drawn twice fails in the same way
        // as one never drawn.
        return buttons.size() == 1 ? buttons[0] : nullptr;
    }

    BattleSceneStage s;
    BattleSceneProbe* scene = nullptr;
};

TEST_F(BattleSceneRosterTest, StarsComeInTiersOfAtMostFive)
{
    struct Case {
        unsigned int stars;
        int tier;
        unsigned int shown;
    };
    // Five stars fill a tier and the next one opens a new tier: 27 is 26 / 5 = tier 5 with 26 % 5
    // + 1 = 2 shown, and 20 still fills tier 3. The largest count does not fit an int and stays at
    // the last tier with five stars. For 0 no star is drawn, so its tier is not compared.
    const Case cases[] = {{5, 0, 5}, {27, 5, 2}, {0, 0, 0}, {4000000000u, 5, 5}, {6, 1, 1}, {20, 3, 5}, {21, 4, 1}};
    int slot = 0;
    for (const Case& c : cases) {
        // A slot takes one button, so the seven cases are spread over slots 0 to 4 on the left and
        // 0 and 1 on the right.
        const int side = slot / 5;
        MsgFht* fighter = record(0, 101, side, slot % 5);
        fighter->stars = c.stars;
        scene->addMsgFht(fighter);
        TQButton* button = queueButton(side, slot % 5);
        ++slot;
        ASSERT_NE(button, nullptr) << c.stars;
        std::vector<TQImage*> stars;
        for (TQImage* image : childrenOf<TQImage>(button))
            if (image->getContentSize().height == 4)
                stars.push_back(image);
        ASSERT_EQ(stars.size(), c.shown) << c.stars << " stars";
        for (unsigned int k = 0; k < stars.size(); ++k) {
            EXPECT_EQ(stars[k]->getContentSize(), starSize(c.tier)) << c.stars << " stars, star " << k;
            // The stars stand 6 design units apart, beginning at 6: star 0 at 6, star 1 at 12,
            // star 4 at 30.
            EXPECT_EQ(stars[k]->getPosition(), Point((6 + 6 * static_cast<float>(k)) * kDesignUnit, 8 * kDesignUnit));
            EXPECT_FLOAT_EQ(stars[k]->getScale(), 0.5f);
        }
        EXPECT_EQ(fighter->stars, c.stars) << "the record keeps its count";
    }
}

TEST_F(BattleSceneRosterTest, TheFrameAndTheGlowFollowTheRedLevelOrTheStar)
{
    struct Case {
        int star;
        int redLevel;
        int frame;
        int glow;
    };
    // With a red level the frame and the glow come from it, as for star 4 with red level 3.
    // Without one the star decides, and star 5 gets a frame but no glow.
    const Case cases[] = {{4, 3, 2085, 71214}, {7, 0, 2073, 71115}, {5, 0, 2071, 0}};
    for (const Case& c : cases) {
        // The last two digits become the height, so the three frames are 85, 73 and 71 high and a
        // wrong frame is not counted as the right one.
        s.writePicture("img/img" + std::to_string(c.frame) + ".png", Size(40, static_cast<float>(c.frame % 100)));
        if (c.glow)
            writeFrameAnimationFixture(s.stage.roots, c.glow, {{static_cast<unsigned int>(c.glow), 2}});
    }
    s.writePicture("img/img5429.png", Size(9, 9));
    int slot = 0;
    for (const Case& c : cases) {
        // Each case has its own template id, 200 to 202, because the star belongs to the template,
        // while the red level is set on the record.
        putPet(200 + slot, c.star, "cat", 5);
        MsgFht* fighter = record(0, static_cast<unsigned int>(200 + slot), 0, slot);
        fighter->redLevel = c.redLevel;
        scene->addMsgFht(fighter);
        TQButton* button = queueButton(0, slot++);
        ASSERT_NE(button, nullptr);
        const Size buttonSize = button->getContentSize();
        int frames = 0;
        for (TQImage* image : childrenOf<TQImage>(button)) {
            if (image->getContentSize() == Size(40, static_cast<float>(c.frame % 100))) {
                ++frames;
                EXPECT_EQ(image->getPosition(), Point(buttonSize.width / 2, buttonSize.height / 2));
            }
            if (image->getContentSize() == Size(9, 9)) {
                EXPECT_EQ(image->getAnchorPoint(), Point(1, 0)) << "the element badge, element 2";
                // With its anchor at (1, 0) the badge sits in the corner at the button's full
                // width and zero height, and grows inwards from there.
                EXPECT_EQ(image->getPosition(), Point(buttonSize.width, 0));
            }
        }
        EXPECT_EQ(frames, 1) << "frame " << c.frame;
        const std::vector<TQAnimationNode*> glows = childrenOf<TQAnimationNode>(button);
        ASSERT_EQ(glows.size(), c.glow ? 1u : 0u) << "star " << c.star;
        if (c.glow) {
            EXPECT_EQ(glows[0]->getAnimation()->getAnimationId(), static_cast<unsigned int>(c.glow));
        }
    }
}

TEST_F(BattleSceneRosterTest, TheQueueButtonCarriesTheLevelAndOpensThePetTip)
{
    s.writePicture("img/img7365.png", Size(12, 8));
    scene->addMsgFht(record(0, 101, 1, 2));
    TQButton* button = queueButton(1, 2);
    ASSERT_NE(button, nullptr);
    // The one number carries both parts: slot 2 on side 1 gives 2 × 10 + 1 = 21.
    EXPECT_EQ(button->getIntData(), 21) << "slot × 10 + side";
    EXPECT_EQ(button->getAnchorPoint(), Point(0.5f, 0.5f));
    std::vector<TQLabel*> levels;
    for (TQImage* badge : childrenOf<TQImage>(button))
        if (badge->getContentSize() == Size(12, 8))
            levels = childrenOf<TQLabel>(badge);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_STREQ(levels[0]->getText(), "9");
}

TEST_F(BattleSceneRosterTest, ElevenRecordsKeepTenWithTheirButtonsAndWaitingFigures)
{
    for (int i = 0; i < 11; ++i)
        scene->addMsgFht(record(0, 101, i < 5 || i == 10 ? 0 : 1, i % 5));
    EXPECT_EQ(scene->fighterRecords()->count(), 10u);
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_NE(queueButton(side, slot), nullptr) << side << "/" << slot;
    EXPECT_EQ(childrenOf<TQButton>(scene->leftQueueIcons()->objectAtIndex(0)).size(), 1u) << "the eleventh drew none";
    EXPECT_EQ(scene->waiting(0)->count(), 5u);
    EXPECT_EQ(scene->waiting(1)->count(), 5u);
    // The slot comes first here and the side second, the other way round from removeWaitFht.
    EXPECT_EQ(scene->getMsgFht(4, 1)->templateId, 101u);
    EXPECT_EQ(scene->getMsgFht(5, 0), nullptr);
}

TEST_F(BattleSceneRosterTest, AWaitingFigureStandsAtItsSlotWithItsTemplateAsTagAndLeavesOnce)
{
    putMonster(301, 2, "dog", 5);
    scene->addMsgFht(record(1, 301, 1, 3));
    // The next two records are kept without a figure: slot 7 lies beyond the five queue icons, and
    // kind 5 leads to no template. Neither may disturb the figure already waiting on the right.
    scene->addMsgFht(record(0, 101, 0, 7));
    scene->addMsgFht(record(5, 101, 0, 1));
    BattleFigher* figure = scene->waiting(1)->objectForKey(3);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getTag(), 301);
    // The right side is mirrored: its distance of 90 is taken from the full width and the figure
    // is flipped.
    EXPECT_EQ(figure->getPosition(), Point(kW - 90 * kDesignUnit, 220 * kDesignUnit));
    EXPECT_TRUE(figure->isFlipX());
    EXPECT_FLOAT_EQ(figure->getScale(), 0.35f / 4);
    EXPECT_EQ(figure->getParent(), scene->getUINode());
    EXPECT_EQ(figure->getZOrder(), 3);
    EXPECT_EQ(scene->waiting(0)->count(), 0u) << "no icon for slot 7, no template for kind 5";
    EXPECT_EQ(scene->fighterRecords()->count(), 3u) << "both records are still held";

    // The scene drops the figure in the next call, so the test holds a reference of its own to be
    // able to ask for its parent afterwards.
    figure->retain();
    scene->removeWaitFht(1, 3);
    EXPECT_EQ(figure->getParent(), nullptr);
    EXPECT_EQ(scene->waiting(1)->count(), 0u);
    figure->release();
    // The slot is empty by now and side 2 does not exist. Both calls have to pass without effect.
    scene->removeWaitFht(1, 3);
    scene->removeWaitFht(2, 0);
}

TEST_F(BattleSceneRosterTest, AJoiningFighterIsNamedAndColouredBySideOwnerAndStar)
{
    struct Case {
        unsigned short side;
        const char* owner;
        int star;
        const char* text;
        Color4B color;
    };
    // The owner stands before the name on the right side and after it on the left, and an empty
    // owner leaves out the brackets too. The colour follows the template's star, with star 0
    // coloured like star 1.
    const Case cases[] = {{1, "Bob", 1, "(Bob)Cat", Color4B(255, 255, 255, 255)},
                          {0, "Ann", 2, "Cat(Ann)", Color4B(92, 240, 52, 255)},
                          {0, "", 3, "Cat", Color4B(0, 240, 255, 255)},
                          {1, "", 4, "Cat", Color4B(223, 125, 255, 255)},
                          {0, "Ann", 9, "Cat(Ann)", Color4B(255, 236, 21, 255)},
                          {1, "Bob", 0, "(Bob)Cat", Color4B(255, 255, 255, 255)}};
    int id = 400;
    for (const Case& c : cases) {
        // The star is read from the template, so each case gets a template of its own.
        putPet(id, c.star, "cat", 5);
        if (c.side == 0)
            scene->setLName(c.owner);
        else
            scene->setRName(c.owner);
        // The label and the fighter belong to the side, so each join replaces what the case before
        // left there. After the loop the right fighter is the one of the last case.
        scene->showFhtJoin(record(0, static_cast<unsigned int>(id++), c.side, 0));
        TQLabel* label = c.side == 0 ? scene->leftNameLabel() : scene->rightNameLabel();
        EXPECT_STREQ(label->getText(), c.text);
        EXPECT_EQ(label->getTextColor(), c.color) << "star " << c.star;
    }
    BattleFigher* right = scene->getRightFht();
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isFlipX());
    EXPECT_EQ(right->getPosition(), Point(kW - 120 * kDesignUnit, 100 * kDesignUnit));
    // The origin is set together with the position, and at the join the two must agree.
    EXPECT_EQ(right->getOriginPos(), right->getPosition());
    EXPECT_EQ(right->getDelegate(), scene);
    EXPECT_EQ(right->getCurLife(), 300);
    EXPECT_EQ(right->getMaxLife(), 500);
    EXPECT_FALSE(right->getIsVisible()) << "hidden until the join completes";
    EXPECT_EQ(scene->getLeftFht()->getPosition(), Point(120 * kDesignUnit, 100 * kDesignUnit));
}

TEST_F(BattleSceneRosterTest, SoundsOutsideTheIntRangeOrMinusOneMeanNoSound)
{
    struct Case {
        const char* cell;
        int sound;
    };
    // The cells are text and may hold more than an int can: 3000000000 is above 2147483647 and
    // becomes 0 instead of a wrapped value. A cell of -1 gives 0 as well.
    const Case cases[] = {{"77", 77}, {"-1", 0}, {"0", 0}, {"3000000000", 0}};
    int id = 500;
    for (const Case& c : cases) {
        // Both sound cells get the same text, so one expected value serves the death sound and the
        // engraving sound.
        putPet(id, 1, "cat", 5, c.cell, c.cell);
        scene->showFhtJoin(record(0, static_cast<unsigned int>(id++), 0, 0));
        ASSERT_NE(scene->getLeftFht(), nullptr);
        EXPECT_EQ(scene->getLeftFht()->getDeathSound(), c.sound) << c.cell;
        EXPECT_EQ(scene->getLeftFht()->getEngravingSound(), c.sound) << c.cell;
    }
}

TEST_F(BattleSceneRosterTest, TheRedLevelAddsItsFootEffectAndItsShareOfSize)
{
    writeFrameAnimationFixture(s.stage.roots, 71214, {{71214, 2}});
    putTableRecord(EnumStaticTable_PetRedLv, {"1", "3", "", "0", "4"});
    // The list holds percentages by red level: level 1 adds 10 and gives 1.1. Levels 3 and 9 lie
    // past its end and take the last entry, 20, for 1.2; adding the entries up would give 1.3.
    putTableRecord(EnumStaticTable_PetRedScale, {"1", "101", "10_20"});
    struct Case {
        int redLevel;
        float scale;
        bool foot;
    };
    // The foot effect and the size are independent. Only red level 3 has a row for the effect, so
    // levels 1 and 9 change the size alone.
    const Case cases[] = {{0, 1.0f, false}, {1, 1.1f, false}, {3, 1.2f, true}, {9, 1.2f, false}};
    for (const Case& c : cases) {
        MsgFht* fighter = record(0, 101, 0, 0);
        fighter->redLevel = c.redLevel;
        scene->showFhtJoin(fighter);
        BattleFigher* joined = scene->getLeftFht();
        ASSERT_NE(joined, nullptr);
        EXPECT_FLOAT_EQ(joined->getScale(), c.scale / 4) << "red level " << c.redLevel << ", not added up";
        const std::vector<TQAnimationNode*> feet = childrenOf<TQAnimationNode>(joined);
        // Each join makes a new fighter, so the effect of one case must not turn up in the next:
        // level 9 comes after level 3 and has none.
        ASSERT_EQ(feet.size(), c.foot ? 1u : 0u) << "red level " << c.redLevel;
        if (c.foot) {
            EXPECT_EQ(feet[0]->getAnimation()->getAnimationId(), 71214u);
            EXPECT_EQ(feet[0]->getZOrder(), -1);
        }
    }
}
} // namespace
