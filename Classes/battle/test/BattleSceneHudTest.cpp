// The battle scene's HUD and map pieces after set-up: the background object and the special-attack backdrops, the
// preload lists, the guardians, the visibility switches and the pet tip.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "BattleFigher.h"
#include "BattleMessageFixture.h"
#include "ChatProcessor.h"
#include "EnumStaticTable.h"
#include "FigureFixtures.h"
#include "Global.h"
#include "TQAnimation.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQDataTransStream.h"
#include "TQImage.h"
#include "TQNavigationController.h"
#include "TQWindow.h"
#include "TQWindowController.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
constexpr float kW = HeadlessDirector::kWidthInPoints;
constexpr float kH = HeadlessDirector::kHeightInPoints;
constexpr float kDesignUnit = BattleStage::kDesignUnit;

// The background_object record of a map: the figure group "obj<map>" at the position.
void putBackgroundObject(BattleSceneStage& s, int map, const std::string& position = "{10,20}")
{
    // The map number is both the record's second column and the tail of the group name, so map
    // 1001 gives the group "obj1001". The tests read that name back to tell which map's record was
    // applied.
    const std::string group = "obj" + std::to_string(map);
    putTableRecord(EnumStaticTable_BackgroundObject, {"1", std::to_string(map), group, position});
    // The group gets its own picture because the scene has to build a real figure from the name in
    // the record.
    s.stage.writeFightPicture(group, 20, 30);
}

// The overlay's frame-animation children.
int backdropCount(BattleSceneProbe* scene)
{
    // The count comes from the overlay's child list rather than from the scene's own pointer, so a
    // node left behind after a reset or added twice shows up here.
    int count = 0;
    // The child list may be null, which counts as zero. The background object hangs on the same
    // overlay, but the cast gives null for it, so it adds nothing.
    if (ObjectArray<SceneNode>* children = scene->overlay()->getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            count += dynamic_cast<TQAnimationNode*>(children->objectAtIndex(i)) != nullptr;
    return count;
}

// The backdrop pictures of the special attacks, each of its own size in points.
const std::map<int, Size>& backdropSizes()
{
    // Only the widths differ, 11 to 16, and that is enough: the overlay takes the size of the
    // picture it shows, so its content size tells which map was chosen.
    static const std::map<int, Size> sizes = {{1001, Size(11, 7)}, {2001, Size(12, 7)},  {3001, Size(13, 7)},
                                              {4001, Size(14, 7)}, {10000, Size(15, 7)}, {10001, Size(16, 7)}};
    return sizes;
}

// The backdrop pictures, their animations (a 16 × 16 pixel frame, 8 × 8 points) but for the help fighter's, and
// the background objects of map 99 and of the four bands of attack codes.
void writeBackdrops(BattleSceneStage& s)
{
    // The animation group is the map number times ten, so map 1001 needs group 10010 and map 10000
    // needs group 100000. Map 10001 gets a picture alone, which gives the tests a backdrop without
    // an animation node.
    for (const auto& [map, size] : backdropSizes()) {
        s.writePicture("common/map/" + std::to_string(map) + ".png", size);
        if (map != 10001)
            writeFrameAnimationFixture(s.stage.roots, map * 10, {{static_cast<unsigned int>(map * 10), 2}});
    }
    // Maps 10000 and 10001 get no object record here, so switching to them has to leave the
    // earlier object's group in place.
    for (int map : {99, 1001, 2001, 3001, 4001})
        putBackgroundObject(s, map);
}

// A fighter record of the 6002 form: kind 1, template 2001, maximum life 40, level 9, the side and slot, tips 1 to
// 4, 5 stars, grade 6 and the extra values 7 and -8.
MsgFht* fighterRecord(int side, int slot, int level = 9)
{
    // Each value is preceded by its type, and the order is the wire order, with the level before
    // the side and the side before the slot. Level, side and slot are parameters so that a test
    // can make records that differ in just one of them.
    const std::string line = "6002 u8 1 u32 2001 u32 0 u32 30 u32 40 u32 0 u8 " + std::to_string(level) + " u16 " +
                             std::to_string(side) + " u16 " + std::to_string(slot) +
                             " str \"Imp\" u32 1 u32 2 u32 3 u32 4 u32 5 u32 6 i32 2 i32 7 i32 -8";
    return MsgFht::msg(*battleStream(battleContents(line)));
}

// A pushed window controller with the tag on the scene's stack.
void openWindow(BattleScene* scene, int tag)
{
    TQWindowController* controller = TQWindowController::controllerWithWindow(TQWindow::window());
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // statement.
    ASSERT_NE(controller, nullptr);
    controller->setTag(tag);
    ASSERT_TRUE(scene->getNavigationController()->pushWindowController(controller, NavigateStyleNull));
}
} // namespace

TEST(BattleSceneHud, TheMapsBackgroundObjectIsMadeOnTheOverlayOnceAndThenOnlyChangesItsGroup)
{
    BattleSceneStage s;
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    // The records are written after the scene is made, so set-up finds none for its map 99. The
    // first setBackgroundObject call below therefore has to create the object instead of changing
    // an existing one.
    EXPECT_EQ(scene->backgroundObject(), nullptr) << "map 99 has no record";

    putBackgroundObject(s, 1001, "{10,20}");
    putBackgroundObject(s, 2001, "{300,40}");
    scene->setBackgroundObject(1001);
    BattleFigher* object = scene->backgroundObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getParent(), scene->overlay());
    EXPECT_EQ(object->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(object->getPosition(), Point(10, 20));
    EXPECT_EQ(object->getGroupId(), "obj1001");

    scene->setBackgroundObject(2001);
    // Map 5555 has no record, so this call must leave both the object and the group "obj2001" from
    // the call before it.
    scene->setBackgroundObject(5555);
    EXPECT_EQ(scene->backgroundObject(), object);
    EXPECT_EQ(object->getGroupId(), "obj2001");
    // The record of map 2001 says {300,40}, deliberately far from {10,20}, so an object that
    // followed the new record would be noticed.
    EXPECT_EQ(object->getPosition(), Point(10, 20)) << "it stays where it is";
    scene->release();
}

TEST(BattleSceneHud, EachAttackCodeBringsItsBackdrop)
{
    // The codes sit on the edges of the bands: 71 to 75 give map 1001, 76 to 80 give 2001, 81 to
    // 85 give 3001, 86 to 90 give 4001, and 91 up to the largest byte gives 10000. Code 70 lies
    // just below the first band. The last row shows that the help flag outranks the code, since 71
    // would otherwise give 1001.
    const struct {
        const char* name;
        unsigned char code;
        bool help;
        int map;  // 0: none
        const char* object;
    } cases[] = {
        {"70", 70, false, 0, "obj99"},       {"71", 71, false, 1001, "obj1001"},  {"75", 75, false, 1001, "obj1001"},
        {"76", 76, false, 2001, "obj2001"},  {"80", 80, false, 2001, "obj2001"},  {"81", 81, false, 3001, "obj3001"},
        {"85", 85, false, 3001, "obj3001"},  {"86", 86, false, 4001, "obj4001"},  {"90", 90, false, 4001, "obj4001"},
        {"91", 91, false, 10000, "obj99"},   {"95", 95, false, 10000, "obj99"},   {"255", 255, false, 10000, "obj99"},
        {"a help fighter's 71", 71, true, 10001, "obj99"},
    };
    BattleSceneStage s;
    // The files and records must exist before a scene is made, because set-up already creates the
    // "obj99" object that several rows expect to find unchanged. They are written once and serve
    // every row, while each row gets a fresh scene.
    writeBackdrops(s);
    s.stage.writeFightPicture("hero", 20, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        BattleFigher* fighter = BattleFigher::create("hero");
        fighter->setIsHelp(c.help);
        // The HUD starts visible, so finding it hidden afterwards can only come from
        // changeBackground.
        scene->getUi()->setIsVisible(true);
        scene->changeBackground(fighter, c.code);
        // For code 70 no picture is swapped in, and the overlay keeps its 1334 by 750 size.
        const Size shown = c.map ? backdropSizes().at(c.map) : Size(1334, 750);
        EXPECT_EQ(scene->overlay()->getContentSize(), shown);
        EXPECT_EQ(scene->getUi()->getIsVisible(), c.map == 0) << "every backdrop hides the HUD";
        EXPECT_EQ(scene->backdrop() != nullptr, c.map != 0 && c.map != 10001) << "10001 has no animation";
        // The scene's pointer and the overlay's children have to agree: one node when the pointer
        // is set, none when it is null.
        EXPECT_EQ(backdropCount(scene), scene->backdrop() ? 1 : 0);
        ASSERT_NE(scene->backgroundObject(), nullptr);
        EXPECT_EQ(scene->backgroundObject()->getGroupId(), c.object);
        scene->release();
    }
}

TEST(BattleSceneHud, TheBackdropAnimationIsMadeOnceToFillTheWindowAndGoesWithTheReset)
{
    BattleSceneStage s;
    writeBackdrops(s);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    // Code 71 would choose map 1001, so it is the missing fighter alone that stops the change.
    scene->changeBackground(nullptr, 71);
    EXPECT_EQ(scene->backdrop(), nullptr) << "nothing without a fighter";
    // The fighter borrows the group "obj99", whose picture writeBackdrops has already written;
    // this test needs no figure of its own.
    BattleFigher* fighter = BattleFigher::create("obj99");
    ASSERT_NE(fighter, nullptr);

    scene->changeBackground(fighter, 71);
    TQAnimationNode* backdrop = scene->backdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getAnimation()->getGroupId(), 10010);
    EXPECT_EQ(backdrop->getParent(), scene->overlay());
    EXPECT_EQ(backdrop->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(backdrop->getPosition(), Point(kW / 2, kH / 2));
    // The frame is 8 points wide and high, so scaling by the window size over 8 stretches it to
    // the full window. With the centre anchor and the centre position it then covers the window
    // exactly.
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), kW / 8);
    EXPECT_FLOAT_EQ(backdrop->getScaleY(), kH / 8);
    EXPECT_EQ(scene->overlay()->getTransparency(), Color4B(255, 255, 255, 255));

    // Code 86 moves to map 4001. The overlay's picture and the background object follow, but the
    // animation node made for 1001 is reused as it is, so the pointer and the child count stay the
    // same.
    scene->changeBackground(fighter, 86);
    EXPECT_EQ(scene->backdrop(), backdrop) << "the first backdrop's animation stays";
    EXPECT_EQ(backdropCount(scene), 1);
    EXPECT_EQ(scene->overlay()->getContentSize(), backdropSizes().at(4001));

    // The reset takes the node off the overlay as well as clearing the pointer, makes the overlay
    // fully transparent and brings the HUD back.
    scene->resetBackground();
    EXPECT_EQ(scene->backdrop(), nullptr);
    EXPECT_EQ(backdropCount(scene), 0);
    EXPECT_EQ(scene->overlay()->getTransparency(), Color4B(0, 0, 0, 0));
    EXPECT_TRUE(scene->getUi()->getIsVisible());
    EXPECT_EQ(scene->backgroundObject()->getGroupId(), "obj4001") << "the object keeps its last group";

    scene->getUi()->setIsVisible(true);
    // This overload takes a map number directly, without a fighter or an attack code. No picture
    // exists for 5555, so the HUD must stay visible and the overlay transparent, just as the reset
    // left them.
    scene->changeBackground(5555);
    EXPECT_TRUE(scene->getUi()->getIsVisible()) << "a map without a picture changes nothing";
    EXPECT_EQ(scene->overlay()->getTransparency(), Color4B(0, 0, 0, 0));
    scene->release();
}

TEST(BattleSceneHud, PreloadListsKeepEveryMadeAnimationAndClearingTakesTheLastOfAnId)
{
    BattleSceneStage s;
    // These are the five animations that preloadAnis asks for when called without arguments. Each
    // needs a fixture, because one that cannot be made would be missing from the count of ten
    // below.
    for (int id : {71010, 41007, 71302, 71022, 71164})
        writeFrameAnimationFixture(s.stage.roots, id, {{static_cast<unsigned int>(id), 2}});
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    scene->preloadAnis();
    scene->preloadAnis();
    EXPECT_EQ(scene->battlePreloads()->count(), 10u) << "each begin appends the five again";

    ObjectArray<TQAnimation>* list = ObjectArray<TQAnimation>::create();
    // The repeated 71010 is kept as a second entry and 4242 has no fixture, so the list becomes
    // 71010, 41007, 71010.
    scene->preloadAnis(list, {71010, 41007, 4242, 71010});
    ASSERT_EQ(list->count(), 3u) << "an animation that cannot be made is left out";
    TQAnimation* first = list->objectAtIndex(0);
    TQAnimation* other = list->objectAtIndex(1);
    // Removing the last 71010 leaves 71010, 41007. Had the first one gone, 41007 would have moved
    // to index 0, and the two pointer checks would fail.
    scene->clearAni(list, 71010);
    ASSERT_EQ(list->count(), 2u);
    EXPECT_EQ(list->objectAtIndex(0), first);
    EXPECT_EQ(list->objectAtIndex(1), other);
    // An id that is not in the list removes nothing.
    scene->clearAni(list, 99);
    EXPECT_EQ(list->count(), 2u);
    scene->clearAnis(list);
    EXPECT_EQ(list->count(), 0u);
    scene->release();
}

TEST(BattleSceneHud, GuardiansShowOnceThePlayersLevelOpensThemAndASecondShowOnlyChangesThePicture)
{
    BattleSceneStage s;
    // Of the eleven columns only two matter here: column 0 holds the record's id, 33, and column 2
    // the player level from which guardians are shown, 20. The rest are filled with zeros.
    std::vector<std::string> function(11, "0");
    function[0] = "33";
    function[2] = "20";
    putTableRecord(EnumStaticTable_OperFunction, function);
    // Column 1 is matched against the second argument of showGuardian, column 2 is the figure
    // group and column 5 the scale in percent. One record has a real scale and the other 0, to
    // cover the fallback.
    putTableRecord(EnumStaticTable_GuardAnimal, {"1", "3", "guardA", "", "", "150"});
    putTableRecord(EnumStaticTable_GuardAnimal, {"2", "4", "guardB", "", "", "0"});
    s.stage.writeFightPicture("guardA", 20, 30);
    s.stage.writeFightPicture("guardB", 24, 30);
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    TQNode* ui = scene->getUINode();

    // The level is read from the global user info at the time of the call, so changing it between
    // calls is enough to open the guardians on the same scene.
    Global::getSingleton()->m_userInfo.level = 19;
    scene->showGuardian(0, 3);
    EXPECT_EQ(scene->getGuardian(0), nullptr) << "below the open level";

    Global::getSingleton()->m_userInfo.level = 20;
    scene->showGuardian(0, 5);
    EXPECT_EQ(scene->getGuardian(0), nullptr) << "no guard_animal record of the level";
    scene->showGuardian(0, 3);
    scene->showGuardian(1, 4);
    BattleFigher* left = scene->getGuardian(0);
    BattleFigher* right = scene->getGuardian(1);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getParent(), ui);
    EXPECT_EQ(left->getZOrder(), 5);
    EXPECT_EQ(left->getAnchorPoint(), Point(0.5f, 0));
    // The two guardians mirror each other: 230 design units in from the left edge for index 0 and
    // from the right edge for index 1, which is also flipped to face the other way.
    EXPECT_EQ(left->getPosition(), Point(230 * kDesignUnit, 70 * kDesignUnit));
    EXPECT_FALSE(left->isFlipX());
    // 150 percent is 1.5, and a quarter of that is 0.375.
    EXPECT_FLOAT_EQ(left->getScale(), 1.5f / 4) << "150 %, quartered by the fighter";
    EXPECT_GT(left->numberOfRunningActions(), 0u) << "bobbing";
    EXPECT_EQ(right->getPosition(), Point(kW - 230 * kDesignUnit, 70 * kDesignUnit));
    EXPECT_TRUE(right->isFlipX());
    EXPECT_FLOAT_EQ(right->getScale(), 1.0f / 4) << "a scale of 0 reads as 100 %";

    // Level 4 names "guardB", so index 0 changes its group while the node itself is kept.
    scene->showGuardian(0, 4);
    EXPECT_EQ(scene->getGuardian(0), left);
    EXPECT_EQ(left->getGroupId(), "guardB");

    // Index 2 is neither of the two sides the scene remembers. The child count is taken first,
    // since the new node can be noticed only as one more child of the HUD.
    const unsigned int children = ui->getChildren()->count();
    scene->showGuardian(2, 3);
    EXPECT_EQ(ui->getChildren()->count(), children + 1) << "shown";
    EXPECT_EQ(scene->getGuardian(2), nullptr) << "not kept";
    EXPECT_EQ(scene->getGuardian(0), left);
    EXPECT_EQ(scene->getGuardian(1), right);
    scene->release();
}

TEST(BattleSceneHud, TheMaskAndSkipSwitchesHideTheSkipButtonInTheTutorialAndResultModes)
{
    const struct {
        // Mode 20 is the last one tested that still shows the skip button, and 21 the first that
        // hides it.
        unsigned char mode;
        bool skipShown;
    } cases[] = {{0, true}, {20, true}, {21, false}, {22, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        BattleSceneStage s;
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        scene->setMode(c.mode);

        // Switching the mask on hides both buttons whatever the mode; the mode matters only when
        // they come back.
        scene->setMaskIsVis(true);
        EXPECT_TRUE(scene->dimmingWindow()->getIsVisible());
        EXPECT_EQ(scene->getUi()->getZOrder(), 1) << "under the dimming window";
        EXPECT_FALSE(scene->speedButton()->getIsVisible());
        EXPECT_FALSE(scene->skipButton()->getIsVisible());
        scene->setMaskIsVis(false);
        EXPECT_FALSE(scene->dimmingWindow()->getIsVisible());
        EXPECT_EQ(scene->getUi()->getZOrder(), 6);
        EXPECT_TRUE(scene->speedButton()->getIsVisible());
        EXPECT_EQ(scene->skipButton()->getIsVisible(), c.skipShown);

        // The second switch is checked separately because it also brings the skip button back and
        // must respect the mode in the same way.
        scene->setASkipShow(false);
        EXPECT_FALSE(scene->speedButton()->getIsVisible());
        EXPECT_FALSE(scene->skipButton()->getIsVisible());
        scene->setASkipShow(true);
        EXPECT_TRUE(scene->speedButton()->getIsVisible());
        EXPECT_EQ(scene->skipButton()->getIsVisible(), c.skipShown);
        scene->release();
    }
}

TEST(BattleSceneHud, ThePetTipHandsTheFightersNumbersToTheScriptsUnlessTheTipIsOpen)
{
    BattleSceneStage s;
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    // The three records differ in level so that the relayed text tells which one was found. The
    // last two share side 1 and slot 2, and the one added first, level 9, has to win.
    scene->addFighterRecord(fighterRecord(0, 2, 8));
    scene->addFighterRecord(fighterRecord(1, 2, 9));
    scene->addFighterRecord(fighterRecord(1, 2, 10));
    std::vector<std::string> relayed;
    // The text must be picked up while the script function is being called, because the relay is
    // emptied as soon as the call returns.
    s.script.onGlobal("ShowPetInfo_BattleShowPetInfo",
                      [&relayed] { relayed.push_back(ChatProcessor::getSingleton()->luaGetChatData().getData()); });

    TQButton* button = scene->rightInfoButton();
    // The button carries the slot times ten plus the side, so 21 means slot 2 on side 1.
    button->setIntData(2 * 10 + 1);
    scene->showSkillTip(button);
    // The fields are joined with dashes: kind, template, level, stars, grade, maximum life, the
    // four tips and the two extra values. The double dash before the 8 is a separator followed by
    // a minus sign.
    EXPECT_EQ(relayed, std::vector<std::string>{"1-2001-9-5-6-40-1-2-3-4-7--8"}) << "the first record of the slot and side";
    EXPECT_STREQ(ChatProcessor::getSingleton()->luaGetChatData().getData(), "") << "the relay is cleared after";

    button->setIntData(3 * 10 + 1);
    scene->showSkillTip(button);
    EXPECT_EQ(relayed.size(), 1u) << "no record of the slot";

    openWindow(scene, 94);
    // The value 20 means slot 2 on side 0, which does have a record, the one of level 8. Only the
    // open window with tag 94 can therefore keep the script from being called.
    button->setIntData(2 * 10 + 0);
    scene->showSkillTip(button);
    EXPECT_EQ(relayed.size(), 1u) << "the tip is open";
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(ShowPetInfo_BattleShowPetInfo)"), 1);
}

TEST(BattleSceneHud, ClosingThePetTipRemovesItsTwoWindowsOnly)
{
    BattleSceneStage s;
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    // The window with tag 96 is pushed last and lies on top of the other two, so closing has to
    // find its windows by tag; popping the top two would take the wrong ones.
    for (int tag : {94, 95, 96})
        openWindow(scene, tag);
    scene->closeSkillTip(nullptr);
    TQNavigationController* windows = scene->getNavigationController();
    EXPECT_EQ(windows->getWindowControllerByTag(94), nullptr);
    EXPECT_EQ(windows->getWindowControllerByTag(95), nullptr);
    EXPECT_NE(windows->getWindowControllerByTag(96), nullptr);
}
