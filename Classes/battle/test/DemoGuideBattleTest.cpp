// The demo's guide battle end to end: the report the build made from demo/guide/demo1.txt, replayed by the battle
// processor into a real scene over the built demo resources, drawn by the software renderer, with the scripts'
// part played by a recording engine that closes every plot dialogue as the dialogue window would.
#include "BattleFigher.h"
#include "BattleMessageProcessor.h"
#include "BattleMode.h"
#include "BattleScene.h"
#include "BattleStage.h"
#include "Director.h"
#include "FrameCapture.h"
#include "Image.h"
#include "PathResolver.h"
#include "RecordingScriptEngine.h"
#include "Scheduler.h"
#include "StaticTable.h"
#include "TQDataTransStream.h"
#include "TQPath.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// The body colours demo/art/battle_art.py gives the fight pictures of Emby (group 101) and the Forest Slime (201).
const std::array<int, 3> kEmbyColour = {230, 90, 40};
const std::array<int, 3> kSlimeColour = {120, 220, 40};
// The middle of a fight picture's body block, as a share of the picture from its top left (the block covers pixels
// 70-250 by 150-390 of the 320x400 picture).
const Point kBodyMiddle(0.5f, 0.675f);
// The demo's art is drawn for content scale 2; at scale 1 the same layout has a quarter of the pixels, which keeps
// the test quick in the sanitizer and emulated builds.
constexpr float kContentScale = 1;

// The script entry points of a battle's course, its end and a guide battle that cannot be played.
const char* const kBattleGlobals[] = {"onBeginBattle",          "onEnterBattle", "InterludeCtrl_close",
                                      "PlotDialogueCtrl_BattleStart", "PlotDialogueCtrl_showWnd",
                                      "MainScene_preloadAsync", "MainScene_loadScene", "onBattleEnd",
                                      "onGuideReportEnd"};

struct DemoGuideBattleTest : ::testing::Test {
    DemoGuideBattleTest() : stage(kContentScale)
    {
        // The built demo resources instead of the stage's empty folder; the store stays a temporary one.
        PathResolver::shared().setRoot(PathResolver::Resources, QEL_DEMO_RESOURCES);
        TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES "/");
    }
    ~DemoGuideBattleTest() override
    {
        BattleMessageProcessor::purgeSingleton();
        StaticTable::purgeSingleton();
    }

    static BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }
    // The battle's script calls among the recorded ones, in their order.
    std::vector<std::string> battleCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : script.calls())
            for (const char* name : kBattleGlobals)
                if (call == std::string("callGlobalFunction(") + name + ")")
                    calls.push_back(name);
        return calls;
    }
    // The window pixel (x, row from the top) showing the middle of the fighter's body.
    static std::array<int, 2> bodyPlace(const BattleFigher* fighter)
    {
        const Size size = fighter->getContentSize();
        const Point local(size.width * kBodyMiddle.x, size.height * (1 - kBodyMiddle.y));
        const Point world = fighter->convertToWorldSpace(local);
        return {static_cast<int>(world.x * kContentScale),
                static_cast<int>((HeadlessDirector::kHeightInPoints - world.y) * kContentScale)};
    }
    static std::array<int, 3> colourAt(const Image& picture, const std::array<int, 2>& place)
    {
        if (place[0] < 0 || place[1] < 0 || place[0] >= picture.getWidth() || place[1] >= picture.getHeight())
            return {-1, -1, -1};
        const uint8_t* pixel = picture.pixelAt(place[0], place[1]);
        return {pixel[0], pixel[1], pixel[2]};
    }
    static bool near(const std::array<int, 3>& seen, const std::array<int, 3>& wanted)
    {
        for (std::size_t i = 0; i < 3; ++i)
            if (std::abs(seen[i] - wanted[i]) > 12)
                return false;
        return true;
    }

    RecordingScriptEngine script;
    BattleStage stage;
    FrameCapture capture;
    TempDir shots;
};
} // namespace

TEST_F(DemoGuideBattleTest, TheBuiltGuideBattlePlaysToItsEndOnTheDemoResources)
{
    std::vector<int> dialogues;
    // The plot dialogue window closes at once and tells the battle, as its script does.
    for (const char* dialogue : {"PlotDialogueCtrl_BattleStart", "PlotDialogueCtrl_showWnd"})
        script.onGlobal(dialogue, [&dialogues] {
            dialogues.push_back(processor()->getPlotID());
            processor()->finishDialogue();
        });
    ASSERT_TRUE(StaticTable::getSingleton()->init(0)) << "the demo's design tables";
    bool ended = false;
    script.onGlobal("MainScene_loadScene", [&ended] { ended = true; });
    // The faster step 2: the demo's speed record runs the battle at twice the speed.
    processor()->setMultiple(2);

    processor()->guideReport("demo1", BattleModeGuide);
    BattleScene* scene = processor()->getBattleScene();
    ASSERT_NE(scene, nullptr) << "the begin record made the scene";
    scene->retain();
    EXPECT_EQ(scene->getMode(), BattleModeGuide);
    ASSERT_NE(processor()->getResult(), nullptr) << "the report's result record";
    EXPECT_EQ(processor()->getResult()->getCommand(), 6005);

    std::string shot;
    std::array<int, 2> leftPlace = {}, rightPlace = {};
    float speedDuringBattle = 0;
    ASSERT_TRUE(stage.director.runUntil(
        [&] {
            BattleFigher* attacker = scene->getLeftFht();
            // The skill attack of the first session's fourth bout, just begun: both fighters stand at their places.
            if (shot.empty() && attacker && scene->getCurSession() == 1 && scene->getCurBout() == 4 &&
                attacker->getDefendFht() && attacker->getDefendFht() == scene->getRightFht()) {
                speedDuringBattle = Scheduler::sharedScheduler()->getTimeScale();
                shot = shots.path() + "/mid-battle.png";
                EXPECT_TRUE(capture.frame().saveToPng(shot));
                leftPlace = bodyPlace(attacker);
                rightPlace = bodyPlace(scene->getRightFht());
            }
            return ended;
        },
        "the guide battle's end", 120));

    ASSERT_FALSE(shot.empty()) << "the attack was seen";
    const std::string png = readWholeFile(shot);
    Image saved;
    ASSERT_TRUE(saved.initWithImageData(png.data(), png.size(), Image::FormatPng));
    EXPECT_EQ(saved.getWidth(), static_cast<int>(HeadlessDirector::kWidthInPoints * kContentScale));
    EXPECT_EQ(saved.getHeight(), static_cast<int>(HeadlessDirector::kHeightInPoints * kContentScale));
    const std::array<int, 3> left = colourAt(saved, leftPlace);
    const std::array<int, 3> right = colourAt(saved, rightPlace);
    EXPECT_NE(leftPlace, rightPlace);
    EXPECT_TRUE(near(left, kEmbyColour)) << left[0] << "," << left[1] << "," << left[2];
    EXPECT_TRUE(near(right, kSlimeColour)) << right[0] << "," << right[1] << "," << right[2];
    EXPECT_FLOAT_EQ(speedDuringBattle, 2.0f);

    EXPECT_EQ(scene->getState(), 4) << "the end act ended the battle";
    EXPECT_EQ(scene->getCurSession(), 2);
    // The begin, the scene entering, the opening's end and its dialogue, the joins' and deaths' dialogues, and the
    // end act's close of a battle that was not skipped, in the guide mode.
    const std::vector<std::string> expected = {
        "onBeginBattle", "onEnterBattle", "InterludeCtrl_close", "PlotDialogueCtrl_BattleStart",
        "PlotDialogueCtrl_showWnd", "PlotDialogueCtrl_showWnd", "PlotDialogueCtrl_showWnd", "PlotDialogueCtrl_showWnd",
        "PlotDialogueCtrl_showWnd", "MainScene_preloadAsync", "MainScene_loadScene"};
    EXPECT_EQ(battleCalls(), expected);
    // The opening's dialogue (plot 0), the first session's joins (2 × 1 + 9) and death (+ 10), the second's.
    EXPECT_EQ(dialogues, (std::vector<int>{0, 11, 11, 12, 13, 14}));
    EXPECT_EQ(processor()->getBattleScene(), nullptr);
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 1.0f);
    scene->release();
}
