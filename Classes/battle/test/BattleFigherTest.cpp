// The fighter's look and state: its runtime class, the quartered scale, its children at scale 4, the picture
// group, the star flag, life, places, the effect names it looks up, and its script handler.
#include "BattleFigher.h"
#include "BattleStage.h"
#include "EngineObject.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "SkeletalAnimation.h"
#include "TQSpine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using TQEngine::TQImage;
using TQEngine::TQNode;
using TQEngine::TQSpine;

namespace {
// Counts the code-side callbacks it gets.
struct CallbackCounter : EngineObject {
    void onCall(SceneNode* node)
    {
        ++calls;
        last = node;
    }
    int calls = 0;
    SceneNode* last = nullptr;
};

struct BattleFigherTest : ::testing::Test {
    BattleFigherTest()
    {
        stage.writeFightPicture("7", 64, 96);
        fighter = stage.addFighter("7", 0, Point(100, 80));
    }
    ~BattleFigherTest() override { counter->release(); }

    // Makes "common/spine/<name>/<name>.json" exist, which is all the effect-name rule looks at.
    void effectExists(const std::string& name) const
    {
        stage.roots.writeResource("common/spine/" + name + "/" + name + ".json", "{}");
    }

    BattleStage stage;
    BattleFigher* fighter = nullptr;
    CallbackCounter* counter = new CallbackCounter();
};

TEST_F(BattleFigherTest, ItsRecordNamesTQNodeAsBaseSoTheImageKindTestFails)
{
    ASSERT_NE(nullptr, fighter);
    EXPECT_STREQ("BattleFigher", fighter->getRuntimeClass()->m_name);
    EXPECT_EQ(&TQNode::classTQNode, fighter->getRuntimeClass()->m_baseClass);
    EXPECT_TRUE(fighter->isKindOfClass(&TQNode::classTQNode));
    EXPECT_FALSE(fighter->isKindOfClass(&TQImage::classTQImage));
    EXPECT_NE(nullptr, dynamic_cast<TQImage*>(fighter));
}

TEST_F(BattleFigherTest, CreateLoadsThePictureAndStandsAtAQuarterScale)
{
    ASSERT_NE(nullptr, fighter);
    EXPECT_FLOAT_EQ(0.25f, fighter->getScale());
    // The picture at the art scale 0.5 of the test window.
    EXPECT_EQ(Size(32, 48), fighter->getContentSize());
    EXPECT_EQ("7", fighter->getGroupId());
    EXPECT_EQ(nullptr, BattleFigher::create("missing"));
    EXPECT_EQ(nullptr, BattleFigher::create(nullptr));

    fighter->setScale(2);
    EXPECT_FLOAT_EQ(0.5f, fighter->getScale());
    EXPECT_FLOAT_EQ(0.5f, fighter->getScaleY());
}

TEST_F(BattleFigherTest, ThePictureNameIsCutTo31Bytes)
{
    // "fight/" + 25 bytes fills the 31; the rest of the group and ".png" are cut away.
    const std::string group(25, 'g');
    stage.roots.writePng("fight/" + group, 8, 8, [](int, int) { return 0xffffffffu; });
    BattleFigher* cut = BattleFigher::create((group + "tail").c_str());
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(group + "tail", cut->getGroupId());
    EXPECT_EQ(Size(4, 4), cut->getContentSize());
}

TEST_F(BattleFigherTest, EveryAddChildFormDrawsTheChildAtScaleFour)
{
    ASSERT_NE(nullptr, fighter);
    TQNode* plain = TQNode::node();
    TQNode* withZ = TQNode::node();
    TQNode* withTag = TQNode::node();
    fighter->addChild(plain);
    fighter->addChild(withZ, 3);
    fighter->addChild(withTag, -2, 42);
    for (TQNode* child : {plain, withZ, withTag}) {
        EXPECT_EQ(fighter, child->getParent());
        EXPECT_FLOAT_EQ(4.0f, child->getScale());
    }
    EXPECT_EQ(3, withZ->getZOrder());
    EXPECT_EQ(42, withTag->getTag());
    EXPECT_EQ(withTag, fighter->getChildByTag(42));
}

TEST_F(BattleFigherTest, SetGroupIdKeepsTheNameAndShowsThePictureThatResolves)
{
    ASSERT_NE(nullptr, fighter);
    stage.writeFightPicture("8", 40, 20);
    fighter->setGroupId("8");
    EXPECT_EQ("8", fighter->getGroupId());
    EXPECT_EQ(Size(20, 10), fighter->getContentSize());

    // A group without a picture is kept, and the picture stays.
    fighter->setGroupId("55");
    EXPECT_EQ("55", fighter->getGroupId());
    EXPECT_EQ(Size(20, 10), fighter->getContentSize());
    effectExists("05500000");
    EXPECT_EQ("05500000", fighter->getEffectId(0));

    // The stored name again does nothing, even once its picture is there.
    stage.writeFightPicture("55", 16, 16);
    fighter->setGroupId("55");
    EXPECT_EQ(Size(20, 10), fighter->getContentSize());
}

struct EffectNameCase {
    std::string group;
    int star;
    int element;
    int kind;
    // Effect names (kind included) whose skeleton file exists.
    std::vector<std::string> existing;
    std::string expected;
};

TEST_F(BattleFigherTest, EffectNamesTryTheCandidatesInOrderAndFallBack)
{
    // Group 7, star 3, element 12: g 07, s 03, e 12, and "000" in place of g.
    const std::vector<std::string> order = {"070312", "0000312", "070012", "070300", "0000300", "0000012", "070000"};
    std::vector<EffectNameCase> cases;
    // With the candidates from i on present, the i-th is chosen.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EffectNameCase c{"7", 3, 12, 0, {}, order[i] + "0"};
        for (std::size_t j = i; j < order.size(); ++j)
            c.existing.push_back(order[j] + "0");
        cases.push_back(c);
    }
    cases.push_back({"7", 3, 12, 0, {"00003120", "00000120"}, "00003120"});
    cases.push_back({"7", 3, 12, 0, {}, "dh1_hit1"});
    cases.push_back({"7", 3, 12, 1, {}, "dh1_skill1"});
    cases.push_back({"7", 3, 12, 2, {}, ""});
    // The kind ends the name: another kind's file does not count.
    cases.push_back({"7", 3, 12, 1, {"0703120"}, "dh1_skill1"});
    // Short groups get one "0" in front, a group of three bytes is kept, and two-byte numbers are not padded.
    cases.push_back({"12", 3, 12, 2, {"01203122"}, "01203122"});
    cases.push_back({"123", 7, 45, 0, {"12307450"}, "12307450"});
    cases.push_back({"", 0, 0, 0, {"000000"}, "000000"});
    for (const EffectNameCase& c : cases) {
        stage.writeFightPicture(c.group, 8, 8);
        BattleFigher* f = BattleFigher::create(c.group.c_str());
        ASSERT_NE(nullptr, f);
        f->setStar(c.star);
        f->setElement(c.element);
        std::vector<std::string> written;
        for (const std::string& name : c.existing)
            written.push_back(stage.roots.writeResource("common/spine/" + name + "/" + name + ".json", "{}"));
        EXPECT_EQ(c.expected, f->getEffectId(c.kind)) << "group " << c.group << ", kind " << c.kind;
        for (const std::string& file : written)
            std::remove(file.c_str());
    }
}

TEST_F(BattleFigherTest, EffectNamesAreLookedUpAnewEveryTime)
{
    ASSERT_NE(nullptr, fighter);
    EXPECT_EQ("dh1_hit1", fighter->getEffectId(0));
    effectExists("0700000");
    EXPECT_EQ("0700000", fighter->getEffectId(0));
    EXPECT_TRUE(BattleFigher::isExistEffect("0700000"));
    EXPECT_FALSE(BattleFigher::isExistEffect("0700001"));
}

TEST_F(BattleFigherTest, OnlyANewStarFromOneToSevenMakesOrSwitchesTheFlag)
{
    ASSERT_NE(nullptr, fighter);
    writeSkeletonFixture(stage.roots, "feixingqiS", {{"skill0", 1.0f, {}}});
    writeSkeletonFixture(stage.roots, "feixingqiSSS", {{"skill0", 1.0f, {}}});
    fighter->setFlyColor(Color3B(10, 20, 30));
    for (int star : {8, 0, -1}) {
        fighter->setStar(star);
        EXPECT_EQ(0, fighter->getStar());
        EXPECT_EQ(nullptr, fighter->getStarFlag());
    }
    fighter->setStar(5);
    EXPECT_EQ(5, fighter->getStar());
    TQSpine* flag = fighter->getStarFlag();
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ("feixingqiS", flag->getName());
    EXPECT_EQ(fighter, flag->getParent());
    EXPECT_EQ(-1, flag->getZOrder());
    EXPECT_EQ(Point(16, 0), flag->getPosition());
    EXPECT_FLOAT_EQ(4.0f, flag->getScale());
    EXPECT_EQ(Color3B(10, 20, 30), flag->getColor());
    stage.director.step();
    ASSERT_NE(nullptr, flag->getSkeletonAnimation());
    SkeletalTrackEntry* entry = flag->getSkeletonAnimation()->getCurrent(0);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("skill0", entry->getAnimationName());
    EXPECT_TRUE(entry->getLoop());

    // The current star and stars out of range change nothing.
    for (int star : {5, 8, 0}) {
        fighter->setStar(star);
        EXPECT_EQ(5, fighter->getStar());
        EXPECT_EQ("feixingqiS", flag->getName());
    }
    // Another star switches the same flag's skeleton.
    fighter->setStar(7);
    EXPECT_EQ(flag, fighter->getStarFlag());
    EXPECT_EQ("feixingqiSSS", flag->getName());

    fighter->setFlyColor(Color3B(1, 2, 3));
    EXPECT_EQ(Color3B(1, 2, 3), flag->getColor());
    fighter->setFlipX(true);
    EXPECT_TRUE(fighter->isFlipX());
    EXPECT_TRUE(flag->getFlipX());
}

TEST_F(BattleFigherTest, AStarWhoseFlagIsMissingIsKeptWithoutAFlag)
{
    ASSERT_NE(nullptr, fighter);
    fighter->setStar(2);
    EXPECT_EQ(2, fighter->getStar());
    EXPECT_EQ(nullptr, fighter->getStarFlag());
}

TEST_F(BattleFigherTest, LifeIsClampedAndEachChangeFiresTheLifeSelector)
{
    ASSERT_NE(nullptr, fighter);
    fighter->setSelectorOnLife(counter, nodeCallbackSelector(&CallbackCounter::onCall));
    struct Case {
        bool max;
        int value;
        int stored;
    };
    for (const Case& c : {Case{true, 0, 1}, Case{true, -7, 1}, Case{true, 250, 250}, Case{false, -5, 0},
                          Case{false, 0, 0}, Case{false, 90, 90}}) {
        const int before = counter->calls;
        if (c.max)
            fighter->setMaxLife(c.value);
        else
            fighter->setCurLife(c.value);
        EXPECT_EQ(c.stored, c.max ? fighter->getMaxLife() : fighter->getCurLife()) << c.value;
        EXPECT_EQ(before + 1, counter->calls);
        EXPECT_EQ(fighter, counter->last);
    }
    fighter->setSelectorOnLife(nullptr, nodeCallbackSelector(&CallbackCounter::onCall));
    fighter->setCurLife(3);
    EXPECT_EQ(6, counter->calls);
}

TEST_F(BattleFigherTest, PlacesArePointsOfTheFightersOwnBox)
{
    ASSERT_NE(nullptr, fighter);
    const std::vector<std::pair<int, Point>> places = {{1, Point(16, 0)},  {2, Point(16, 24)}, {3, Point(16, 48)},
                                                       {4, Point(0, 24)},  {5, Point(32, 24)}, {0, Point(0, 0)},
                                                       {6, Point(0, 0)},   {-1, Point(0, 0)}};
    for (const auto& [place, point] : places)
        EXPECT_EQ(point, fighter->getPlacePos(place)) << place;
}

TEST_F(BattleFigherTest, TheScriptShowEndHandlerIsReplacedAndReleasedWithTheFighter)
{
    RecordingScriptEngine scripts;
    // Nobody attaches it, so the next frame cleans it up and the pool frees it.
    BattleFigher* loose = BattleFigher::create("7");
    ASSERT_NE(nullptr, loose);
    loose->setTag(12);
    const int first = scripts.newHandler();
    const int second = scripts.newHandler();
    loose->luaSetSelectorOnShowEnd(first);
    loose->luaSetSelectorOnShowEnd(second);
    EXPECT_FALSE(scripts.isLive(first));
    EXPECT_TRUE(scripts.isLive(second));
    // The run's end calls it with the tag.
    loose->onMoveEnd();
    EXPECT_EQ(1, scripts.countCalls("callHandlerWithInt(" + std::to_string(second) + ",12)"));
    stage.director.step();
    EXPECT_FALSE(scripts.isLive(second));
    EXPECT_EQ(1, scripts.releaseCount(second));
}

} // namespace
