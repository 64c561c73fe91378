// The course of a battle scene: the states in their order, the opening and the combat-power intro, the crushing
// superiority, the skip and speed buttons with their gates, and the end of the battle with what it restores.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "BattleCommand.h"
#include "BattleMode.h"
#include "ChatProcessor.h"
#include "DataFileFixture.h"
#include "Director.h"
#include "EngineLog.h"
#include "EnumStaticTable.h"
#include "FigureFixtures.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "QuickTimeLink.h"
#include "Scene.h"
#include "Scheduler.h"
#include "StaticTable.h"
#include "TQButton.h"
#include "TQDataTransStream.h"
#include "TQDragNode.h"
#include "TQLabel.h"
#include "TQSpine.h"
#include "TQWindow.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// A scene that notes each state it enters.
class CourseProbe : public BattleSceneProbe {
public:
    // The state is compared after the base call, so a refused or repeated state is not noted. If
    // the base call itself leads to another change, the inner call notes its state first and the
    // outer one then notes the state it finds, not its argument.
    void setState(unsigned char state) override
    {
        const unsigned char before = getState();
        BattleScene::setState(state);
        if (getState() != before)
            entered.push_back(getState());
    }
    int entries(unsigned char state) const
    {
        int count = 0;
        for (unsigned char each : entered)
            count += each == state;
        return count;
    }
    std::vector<unsigned char> entered;
};

// Type 13 is what ends the battle: a scene in state 3 that receives this act goes to state 4.
__MSG_ACT__ endAct(int session, int bout, int sequence)
{
    __MSG_ACT__ made;
    made.session = session;
    made.bout = bout;
    made.type = 13;
    made.sequence = sequence;
    return made;
}

// A global config record holds its key, a number and a text. Some settings are read from the
// number, such as 12800, and others from the text, such as the gates and speeds.
void putConfig(int key, int value, const std::string& content)
{
    putTableRecord(EnumStaticTable_GlobalConfig, {std::to_string(key), std::to_string(value), content});
}

// The text of the label in the newest hint, "" without a hint.
std::string lastHint()
{
    const ObjectArray<TQDragNode>* hints = ChatProcessor::getSingleton()->getRunningHints();
    if (!hints || hints->count() == 0)
        return "";
    // The newest hint is the last of the array, so a test that needs the hint of one step clears
    // the array before it or expects a different text.
    const ObjectArray<SceneNode>* children = hints->objectAtIndex(hints->count() - 1)->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
        if (const auto* label = dynamic_cast<const TQLabel*>(children->objectAtIndex(i)))
            return label->getText();
    return "";
}

const std::vector<std::string> kIntroPictures = {"img/img16005.png", "img/img16006.png", "img/img7834.png",
                                                 "img/img7833.png",  "img/img9453.png",  "img/img16001.png",
                                                 "img/img16002.png", "img/img16003.png", "img/img16004.png",
                                                 "img/img16007.png", "img/img9105.png"};

class BattleSceneCourseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        // A derived fixture may name one picture in missing; with the empty default the whole list
        // is written.
        for (const std::string& file : kIntroPictures)
            if (file != missing)
                s.writePicture(file, Size(40, 20));
        s.stage.writeEffect("UI_kaichangxiaoguo", 0.5f);
        writeFrameAnimationFixture(s.stage.roots, 71164, {{71164, 4, 0.1f, 16, 16}});
        writeInstalledDataFile(s.stage.roots, "i18n",
                               "\"str6081\" = \"level %d vip %d\";\n\"str6014\" = \"x%d needs %d or vip %d\";\n");
        // The parser is purged so that its next use reads the texts just installed.
        LanguageTextParser::purgeSingleton();
        s.stage.roots.writePng("kernal/9Atlas95.png", 30, 30, [](int, int) { return 0x303030ffu; });
        s.stage.roots.writeResource("kernal/9Atlas95.txt", "left = 10\nright = 10\ntop = 10\nbottom = 10\n");
        // The user info is global and tests change it, so each test starts again from level 10 and
        // VIP 3.
        Global::getSingleton()->m_userInfo.level = 10;
        Global::getSingleton()->m_userInfo.vip_level = 3;
        Global::getSingleton()->m_userInfo.userName = "Me";
        for (const char* name : {"InterludeCtrl_close", "PlotDialogueCtrl_BattleStart", "onBattleEnd",
                                 "MainScene_loadScene", "MainScene_preloadAsync"})
            s.script.onGlobal(name, [this, name] { log.push_back(name); });
    }

    void TearDown() override
    {
        // The battle scenes die while the stage's factories still live.
        leaveScene();
        ChatProcessor::purgeSingleton();
        // The scheduler is shared by the tests; a speed left over would change the timing of the
        // next one.
        Scheduler::sharedScheduler()->setTimeScale(1);
    }
    // The director replaces a scene in its steps, so the old battle scene is gone after these two
    // and not at the call.
    void leaveScene()
    {
        s.stage.director.director()->replaceScene(Scene::node());
        s.stage.director.step(2);
    }

    // Mode and powers are set before the scene runs, since entering it already acts on them. A
    // scene that could not be made comes back as null, which the tests assert on.
    CourseProbe* start(unsigned char mode = 0)
    {
        CourseProbe* made = s.makeScene<CourseProbe>();
        if (!made)
            return nullptr;
        made->setMode(mode);
        made->setLCombat(500);
        made->setRCombat(300);
        s.run(made);
        return made;
    }
    bool untilState(CourseProbe* scene, unsigned char state, float limit = 10)
    {
        return s.stage.director.runUntil([scene, state] { return scene->getState() == state; },
                                         "state " + std::to_string(state), limit);
    }
    // The time is simulated, so a wait does not depend on the speed of the machine. Whole frames
    // are stepped, and the wait may overshoot by less than one frame.
    void wait(float seconds)
    {
        const double end = s.stage.director.simulatedSeconds() + seconds;
        while (s.stage.director.simulatedSeconds() < end)
            s.stage.director.step();
    }
    static BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }
    // Brings the scene to state 3 the way a battle gets there.
    void playToActs(CourseProbe* scene)
    {
        // A failed ASSERT leaves just this helper, not the test that called it. Closing the
        // dialogue moves the scene from 1 to 2, and the opening effect and the intro carry it to
        // 3.
        ASSERT_TRUE(untilState(scene, 1));
        processor()->finishDialogue();
        ASSERT_TRUE(untilState(scene, 3));
    }

    std::string missing;
    BattleSceneStage s;
    std::vector<std::string> log;
};

TEST_F(BattleSceneCourseTest, TheOpeningRunsInTheOrderOfTheStatesAndTheIntroEndsOnce)
{
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    const double entered = s.stage.director.simulatedSeconds();
    processor()->finishDialogue();
    EXPECT_EQ(scene->getState(), 0) << "a close before the opening dialogue changes nothing";
    ASSERT_TRUE(untilState(scene, 1));
    EXPECT_NEAR(s.stage.director.simulatedSeconds() - entered, 3.0, 0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"InterludeCtrl_close", "PlotDialogueCtrl_BattleStart"}));
    EXPECT_EQ(processor()->getPlotID(), 0);

    processor()->finishDialogue();
    EXPECT_EQ(scene->getState(), 2);
    ASSERT_NE(scene->opening(), nullptr) << "the opening effect plays";
    // The pointer is kept to tell whether the second close starts another effect in place of this
    // one.
    TQSpine* opening = scene->opening();
    EXPECT_EQ(opening->getParent(), scene->getUINode());
    processor()->finishDialogue();
    EXPECT_EQ(scene->opening(), opening) << "a second close keeps the opening that plays";
    ASSERT_TRUE(untilState(scene, 3));
    EXPECT_EQ(scene->opening(), nullptr);
    processor()->finishDialogue();
    // Five more seconds give leftover timers of the intro the chance to fire, so a second ending
    // would show up in the list of states.
    wait(5);
    EXPECT_EQ(scene->entered, (std::vector<unsigned char>{1, 2, 3})) << "the intro ended once; a late close replays nothing";
    EXPECT_TRUE(scene->hud()->getIsVisible());
    EXPECT_EQ(scene->getUINode()->getChildByTag(16000), nullptr) << "the intro's pieces are gone";

    scene->addMsgAct(endAct(1, 1, 1));
    EXPECT_EQ(scene->getState(), 4);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onBattleEnd)"), 1);
    // Once state 4 is reached, setState must refuse both an earlier state and the one it came
    // from.
    scene->setState(1);
    scene->setState(3);
    EXPECT_EQ(scene->getState(), 4) << "nothing once ended";
}

TEST_F(BattleSceneCourseTest, AtDoubleSpeedTheOpeningDialogueComesAfterOneAndAHalfSeconds)
{
    CourseProbe* scene = s.makeScene<CourseProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    // The scale is set once the scene runs, since the scene applies a speed of its own when it
    // starts. The three seconds of the opening are scaled time and pass in 3 / 2 = 1.5.
    Scheduler::sharedScheduler()->setTimeScale(2);
    const double entered = s.stage.director.simulatedSeconds();
    ASSERT_TRUE(untilState(scene, 1));
    EXPECT_NEAR(s.stage.director.simulatedSeconds() - entered, 1.5, 0.05);
}

TEST_F(BattleSceneCourseTest, AClosedDialogueInsideItsRequestReachesTheOpeningEffect)
{
    // This replaces the logging handler and closes the dialogue while the scene is still asking
    // for it. The close must count although the change to state 1 has not returned yet.
    s.script.onGlobal("PlotDialogueCtrl_BattleStart", [] { processor()->finishDialogue(); });
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(untilState(scene, 2));
    EXPECT_NE(scene->opening(), nullptr);
}

TEST_F(BattleSceneCourseTest, TheViewingModeAsksForNoDialogueAndWaitsForTheScripts)
{
    CourseProbe* scene = start(BattleModeView);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(untilState(scene, 1));
    // Without a dialogue nothing moves the scene on by itself; five seconds are longer than the
    // three of the opening.
    wait(5);
    EXPECT_EQ(scene->getState(), 1);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(PlotDialogueCtrl_BattleStart)"), 0);
    processor()->finishDialogue();
    EXPECT_EQ(scene->getState(), 2);
}

class BattleSceneIntroTest : public BattleSceneCourseTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The name has to be set before the base SetUp, which is where the pictures are written.
        // The empty parameter leaves none out and so covers the complete intro.
        missing = GetParam();
        BattleSceneCourseTest::SetUp();
    }
};

// A crushing superiority shows img16007; the left panel and a banner are needed, the crushing mark is not.
TEST_P(BattleSceneIntroTest, AMissingPictureEndsTheIntroOnce)
{
    // The marker's value 77 matches the last field of the band below, and the powers 500 and 300
    // that start() sets fall within its rate of 60. Without that match the crushing mark would not
    // be part of the intro.
    putConfig(12800, 77, "");
    appendTableRecord(EnumStaticTable_CombatAttribute, {"1", "1000", "60", "77"});
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->isHoldDown());
    playToActs(scene);
    wait(5);
    EXPECT_EQ(scene->entries(3), 1);
    EXPECT_TRUE(scene->hud()->getIsVisible());
    EXPECT_EQ(scene->getUINode()->getChildByTag(16000), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pictures, BattleSceneIntroTest,
                         ::testing::Values("", "img/img16005.png", "img/img16006.png", "img/img16002.png",
                                           "img/img16004.png", "img/img16007.png"));

TEST_F(BattleSceneCourseTest, CrushingSuperiorityTakesTheFirstFittingBandInSixtyFourBits)
{
    struct Case {
        const char* what;
        unsigned int left;
        unsigned int right;
        bool withMarker;
        std::vector<std::vector<std::string>> bands;
        bool expected;
    };
    // A band holds its id, the highest left power it covers, the allowed rate and the debuff,
    // which must equal the marker's value. For 900 against 100 a band up to 500 is passed over and
    // one up to 1000 is taken; there a rate of 90 is enough and 80 is not. A taken band decides,
    // so a later one that would fit does not help.
    const std::vector<Case> cases = {
        {"both powers 0", 0, 0, true, {{"1", "10", "0", "77"}}, true},
        {"left below right", 100, 900, true, {{"1", "1000", "100", "77"}}, false},
        {"share within the rate", 900, 100, true, {{"1", "1000", "90", "77"}}, true},
        {"share above the rate", 900, 100, true, {{"1", "1000", "80", "77"}}, false},
        {"another debuff", 900, 100, true, {{"1", "1000", "90", "78"}}, false},
        {"no marker record", 900, 100, false, {{"1", "1000", "90", "77"}}, false},
        {"a band below the power is skipped", 900, 100, true, {{"1", "500", "90", "77"}, {"2", "1000", "90", "77"}},
         true},
        {"a higher band after one taken stops the walk", 900, 100, true,
         {{"1", "1000", "10", "77"}, {"2", "2000", "90", "77"}}, false},
        {"large powers", 2000000000, 1000000000, true, {{"1", "2100000000", "10", "77"}}, false},
        {"powers beyond every band", 3000000000u, 1000000000, true, {{"1", "2100000000", "90", "77"}}, false},
    };
    CourseProbe* scene = s.makeScene<CourseProbe>();
    ASSERT_NE(scene, nullptr);
    for (const Case& each : cases) {
        // The tables are dropped for each case, so the bands and the marker of the case before
        // cannot take part.
        StaticTable::purgeSingleton();
        if (each.withMarker)
            putConfig(12800, 77, "");
        for (const std::vector<std::string>& band : each.bands)
            appendTableRecord(EnumStaticTable_CombatAttribute, band);
        // The last rows go beyond 32-bit signed arithmetic: 2000000000 times 100 does not fit, and
        // 3000000000 read as signed would be negative and fall under the band it should exceed.
        scene->setLCombat(each.left);
        scene->setRCombat(each.right);
        EXPECT_EQ(scene->isHoldDown(), each.expected) << each.what;
    }
    // The scene was not handed to the director, so the test gives up the reference itself.
    scene->release();
}

TEST_F(BattleSceneCourseTest, TheSkipGateLetsTheFreeModesAndThePlayersAboveItThrough)
{
    struct Case {
        unsigned char mode;
        int level;
        int vip;
        std::string gate;
        bool expected;
    };
    // The gate is a level and a VIP level joined by an underscore, and reaching either one opens
    // it. Modes 1, 5, 6, 7, 8 and 10 pass without it. A text of one or three parts, such as "30"
    // or "30_5_1", is no gate and lets the player through.
    const std::vector<Case> cases = {
        {1, 10, 3, "30_5", true},  {5, 10, 3, "30_5", true},  {6, 10, 3, "30_5", true},
        {7, 10, 3, "30_5", true},  {8, 10, 3, "30_5", true},  {10, 10, 3, "30_5", true},
        {0, 10, 3, "30_5", false}, {11, 10, 3, "30_5", false}, {0, 30, 3, "30_5", true},
        {0, 10, 5, "30_5", true},  {0, 10, 3, "30", true},     {0, 10, 3, "30_5_1", true},
    };
    CourseProbe* scene = s.makeScene<CourseProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    for (const Case& each : cases) {
        StaticTable::purgeSingleton();
        putConfig(10117, 0, each.gate);
        // Earlier hints are cleared, so an empty text really means that this case showed none.
        ChatProcessor::getSingleton()->clearVecRunImgLabel();
        scene->setMode(each.mode);
        Global::getSingleton()->m_userInfo.level = each.level;
        Global::getSingleton()->m_userInfo.vip_level = each.vip;
        const std::string what = "mode " + std::to_string(each.mode) + " level " + std::to_string(each.level) +
                                 " vip " + std::to_string(each.vip) + " gate " + each.gate;
        EXPECT_EQ(scene->isCanSkip(), each.expected) << what;
        // A refusal fills the text with the gate's own numbers, 30 and 5, not with those of the
        // player.
        EXPECT_EQ(lastHint(), each.expected ? "" : "level 30 vip 5") << what;
    }
}

TEST_F(BattleSceneCourseTest, AHintKeepsTheDirectivesItDoesNotKnow)
{
    writeInstalledDataFile(s.stage.roots, "i18n", "\"str6081\" = \"%s %n %d\";\n");
    LanguageTextParser::purgeSingleton();
    putConfig(10117, 0, "30_5");
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isCanSkip());
    // The first number goes to the first %d; the directives before it use up no number. A real
    // printf would take that number for a pointer at %s.
    EXPECT_EQ(lastHint(), "%s %n 30");
}

TEST_F(BattleSceneCourseTest, TheSpeedButtonStepsThroughItsGates)
{
    putConfig(8005, 0, "0.8");
    // The text holds a level, a VIP level and the scale of the step: level 10 or VIP 5 opens 1.5,
    // and the next record opens 2 at level 20 or VIP 8. Key 8005 gives the scale of the normal
    // step.
    putConfig(10115, 0, "10_5_1.5");
    putConfig(10116, 0, "20_8_2");
    // With VIP 0 the VIP half of both gates stays shut, so the level alone decides.
    Global::getSingleton()->m_userInfo.vip_level = 0;
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    // This size differs from the other pictures, so the button's size shows that its picture was
    // changed.
    s.writePicture("img/img9102.png", Size(30, 30));
    TQButton* button = scene->speedButton();
    ASSERT_NE(button, nullptr);

    Global::getSingleton()->m_userInfo.level = 10;
    scene->onAcceleration(button);
    EXPECT_EQ(processor()->getMultiple(), 1);
    EXPECT_EQ(button->getIntData(), 1);
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 1.5f);
    EXPECT_EQ(button->getContentSize(), Size(30, 30)) << "the step's picture";

    scene->onAcceleration(button);
    // The steps count from 0, so step 2 is the third speed and the hint calls it x3.
    EXPECT_EQ(lastHint(), "x3 needs 20 or vip 8");
    EXPECT_EQ(processor()->getMultiple(), 1) << "a gated step changes nothing";
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 1.5f);

    // The gate refused this step, so the test puts it in place by hand, both in the processor and
    // in the button, which each keep the number.
    processor()->setMultiple(2);
    button->setIntData(2);
    scene->onAcceleration(button);
    EXPECT_EQ(processor()->getMultiple(), 0) << "back to the normal step without a gate";
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 0.8f);
}

TEST_F(BattleSceneCourseTest, TheTutorialEndLoadsTheMainSceneAndTheScriptsSeeTheResult)
{
    CourseProbe* scene = start(BattleModeGuide);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(std::string(scene->getLName().getData()), "Me");
    EXPECT_FALSE(scene->skipButton()->getIsVisible());
    playToActs(scene);
    // The stream serves as a recognisable result; its contents do not matter, and the handler
    // below compares the pointer.
    auto* result = new TQDataTransStream(BattleCommandBegin);
    processor()->setResult(result);
    processor()->setPlotID(5);
    bool sawResult = false;
    // The values are compared inside the callback because the end clears the result and the plot
    // after the scripts have run, and a check after the end would find nothing.
    s.script.onGlobal("MainScene_loadScene", [&] {
        sawResult = processor()->getBattleScene() == nullptr && processor()->getResult() == result &&
            processor()->getPlotID() == 5;
    });
    scene->addMsgAct(endAct(1, 1, 1));
    EXPECT_TRUE(sawResult) << "the scripts see no battle scene and still the result";
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onBattleEnd)"), 0);
    EXPECT_EQ(processor()->getResult(), nullptr);
    EXPECT_EQ(processor()->getPlotID(), 0);
}

TEST_F(BattleSceneCourseTest, AReplayStartedByTheEndKeepsItsSceneResultAndSpeed)
{
    putConfig(8005, 0, "1.0");
    // Level 0 and VIP 0 keep this gate open for each player, so step 2 applies its scale of 2.
    putConfig(10116, 0, "0_0_2");
    processor()->setMultiple(2);
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 2.0f);
    playToActs(scene);
    CourseProbe* replay = nullptr;
    auto* replayResult = new TQDataTransStream(BattleCommandBegin);
    // The scripts begin a new battle while the old one is still ending. When the handler returns,
    // the old scene has work left to do, and it must not clear what now belongs to the replay.
    s.script.onGlobal("onBattleEnd", [&] {
        EXPECT_EQ(processor()->getBattleScene(), nullptr);
        processor()->setResult(replayResult);
        replay = s.makeScene<CourseProbe>();
    });
    scene->addMsgAct(endAct(1, 1, 1));
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(processor()->getBattleScene(), replay);
    EXPECT_EQ(processor()->getResult(), replayResult);
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 2.0f) << "the replay runs at its own speed";
    // Running the replay makes the old scene exit. An exit normally restores the speed, which here
    // would slow down the battle that has just begun.
    s.run(replay);
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 2.0f) << "the old scene's exit keeps it";

    // Without a new battle the end sets the scale back while the step stays; the next battle applies it again.
    playToActs(replay);
    // The earlier handler would start yet another battle; this one lets the end find none.
    s.script.onGlobal("onBattleEnd", [] {});
    replay->addMsgAct(endAct(1, 1, 1));
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 1.0f);
    EXPECT_EQ(processor()->getMultiple(), 2);
    EXPECT_EQ(processor()->getResult(), nullptr);
    CourseProbe* next = start();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->speedButton()->getIntData(), 2);
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 2.0f);
}

TEST_F(BattleSceneCourseTest, TheEndRunsOnceAndASkippedEndTakesTheHudAndFightersAway)
{
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    playToActs(scene);
    s.stage.writeFightPicture("cat", 20, 30);
    ASSERT_NE(scene->putFighter(0, "cat"), nullptr);
    scene->setSkip(true);
    EXPECT_EQ(scene->getState(), 3) << "the first skip only sets the flag";
    // The second call ends the battle because the flag is already set; the first one just allowed
    // the skip.
    scene->setSkip(true);
    EXPECT_EQ(scene->getState(), 4);
    scene->setSkip(true);
    // A direct call after the end must be ignored too, as the single script call below shows.
    scene->onBattleEnd(false);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onBattleEnd)"), 1);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(MainScene_preloadAsync)"), 0) << "a skipped end preloads nothing";
    EXPECT_EQ(scene->hud(), nullptr);
    EXPECT_EQ(scene->skipButton(), nullptr);
    EXPECT_EQ(scene->getLeftFht(), nullptr);
    EXPECT_EQ(scene->dimmingWindow(), nullptr);
    EXPECT_EQ(scene->leftDigits(), nullptr);
    EXPECT_EQ(scene->leftLifeClips(), nullptr);
    EXPECT_TRUE(scene->actQueue().empty());
    // The records and the queue are emptied as well, so nothing is left from which fighters or
    // acts could be built again.
    EXPECT_EQ(scene->fighterRecords()->count(), 0u);
}

TEST_F(BattleSceneCourseTest, AnEndThatIsNotSkippedKeepsTheHudAndDropsTheButtons)
{
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    playToActs(scene);
    scene->onBattleEnd(false);
    EXPECT_NE(scene->hud(), nullptr);
    EXPECT_EQ(scene->skipButton(), nullptr);
    EXPECT_EQ(scene->speedButton(), nullptr);
    EXPECT_NE(scene->dimmingWindow(), nullptr);
    // Here the window is hidden and kept, whereas a skipped end removes it.
    EXPECT_FALSE(scene->dimmingWindow()->getIsVisible());
    EXPECT_EQ(log.back(), "onBattleEnd");
    // The main scene is preloaded before the scripts learn of the end, so the order of the last
    // two entries matters.
    EXPECT_EQ(log[log.size() - 2], "MainScene_preloadAsync");
}

class BattleSceneSkipTest : public BattleSceneCourseTest {
protected:
    void SetUp() override
    {
        BattleSceneCourseTest::SetUp();
        ASSERT_TRUE(link.connect()) << "the loopback peer did not start";
    }
    QuickTimeLink link;
    // The reference is bound when the fixture is made, so link has to be declared before it.
    LoopbackPeer& peer = link.peer;
};

TEST_F(BattleSceneSkipTest, TwoPressesTellTheServerOnceAndTheScriptsEndTheBattle)
{
    putConfig(10117, 0, "30_5");
    // Level 30 just reaches the gate; the VIP level of 3 would not open it.
    Global::getSingleton()->m_userInfo.level = 30;
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    playToActs(scene);
    // The opening has logged its own calls, which would stand before the ones expected here.
    log.clear();
    scene->onSkipClicked(scene->skipButton());
    // Length 6, command 6001 and the value 20, little-endian.
    EXPECT_EQ(peer.nextLine(), "frame 060071171400");
    EXPECT_EQ(log, (std::vector<std::string>{"MainScene_preloadAsync"}));
    EXPECT_EQ(scene->skipButton(), nullptr) << "the button is gone";
    EXPECT_TRUE(scene->getSkip());
    // The press has set the flag but left the battle running. This second call stands for the
    // scripts' answer and finds the flag set, so it ends the battle.
    scene->setSkip(true);
    EXPECT_EQ(scene->getState(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"MainScene_preloadAsync", "onBattleEnd"}));
    EXPECT_EQ(peer.nextLine(300), "") << "one message only";
}

TEST_F(BattleSceneSkipTest, AGatedPressSendsNothing)
{
    putConfig(10117, 0, "30_5");
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    playToActs(scene);
    // Level 10 and VIP 3 from SetUp are both below the gate, so the press shows the hint and
    // leaves the button in place for another try.
    scene->onSkipClicked(scene->skipButton());
    EXPECT_EQ(lastHint(), "level 30 vip 5");
    EXPECT_NE(scene->skipButton(), nullptr);
    EXPECT_FALSE(scene->getSkip());
    EXPECT_EQ(peer.nextLine(300), "");
}

TEST_F(BattleSceneSkipTest, AReplayPressLeavesAtOnceAndItsExitRestoresTheSpeed)
{
    CourseProbe* scene = start(BattleModeReport);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getSkip()) << "a replay may skip from the start";
    playToActs(scene);
    // The scale is set by hand, so the 1 measured at the end can come just from the scene's exit.
    Scheduler::sharedScheduler()->setTimeScale(2);
    log.clear();
    scene->onSkipClicked(scene->skipButton());
    // Leaving a replay loads the main scene directly; neither the preload nor onBattleEnd is
    // called.
    EXPECT_EQ(log, (std::vector<std::string>{"MainScene_loadScene"}));
    EXPECT_EQ(processor()->getBattleScene(), nullptr);
    EXPECT_EQ(peer.nextLine(300), "");
    leaveScene();
    EXPECT_FLOAT_EQ(Scheduler::sharedScheduler()->getTimeScale(), 1.0f);
}

TEST_F(BattleSceneSkipTest, NothingOfASkippedBattleCallsBackAfterItsEnd)
{
    for (const char* group : {"cat", "dog"})
        s.stage.writeFightPicture(group, 20, 30);
    CourseProbe* scene = start();
    ASSERT_NE(scene, nullptr);
    playToActs(scene);
    BattleFigher* left = scene->putFighter(0, "cat");
    ASSERT_NE(scene->putFighter(1, "dog"), nullptr);
    ASSERT_NE(left, nullptr);
    __MSG_ACT__ attack;
    attack.session = 1;
    attack.bout = 1;
    attack.type = 7;
    attack.sequence = 1;
    attack.attackCode = 1;
    attack.lifeChanges = {-10};
    scene->addMsgAct(attack);
    // After three frames the attack is under way, so the battle ends with its actions and timers
    // still pending.
    s.stage.director.step(3);
    scene->setSkip(true);
    scene->setSkip(true);
    ASSERT_EQ(scene->getState(), 4);
    // The end itself calls the scripts. Those calls are dropped here, so whatever is recorded
    // during the next five seconds came late.
    s.script.clearCalls();
    wait(5);
    EXPECT_TRUE(s.script.calls().empty());
    EXPECT_EQ(peer.nextLine(300), "");
}
} // namespace
