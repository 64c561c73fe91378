// The armature runtime: descriptions, loaded data and display sheets, bones, and movement playback.
#include "Armature.h"
#include "ArmatureAnimation.h"
#include "ArmatureData.h"
#include "ArmatureDataManager.h"
#include "AutoreleasePool.h"
#include "Bone.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "ParamName.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Tests skeleton animation from XML description to moving bones. The fixture writes a small image
// and frame list for each armature into temporary resources, registers them with the shared data
// manager, and adds armatures to a headless scene. Stepping the director advances a movement, and
// an observer object and a recording script engine collect the reports it makes. Frames last 1/60
// s, so the tests choose step counts that fall between frame changes. The managers are shared by
// the whole process and are purged after each fixture test.
uint32_t grey(int, int) { return 0x808080ffu; }

// Places the named frames side by side, 8 pixels wide each: the first at x 0, the second at 8, the
// third at 16. The image load writes is 32 × 8, so at most four names fit. Names go into the XML
// unescaped.
std::string sheetOf(const std::vector<std::string>& frames)
{
    std::string entries;
    int x = 0;
    for (const std::string& frame : frames) {
        entries += "<key>" + frame + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                   ",0},{8,8}}</string></dict>";
        x += 8;
    }
    return "<plist><dict><key>frames</key><dict>" + entries + "</dict><key>metadata</key><dict><key>format</key>"
           "<integer>2</integer></dict></dict></plist>";
}

// The tests' numbers come from here. A bone's place within a movement frame is an offset from its
// rest, so the sword at (90, 50) with (8, -2) stands at (98, 48). A bone that a frame leaves out
// returns to its rest. The attack takes 3 × 0.1 s and plays once; idle takes 2 × 0.05 s and,
// having no loop attribute, repeats.
const char* const kKnight = R"(<armature width="120" height="100">
  <bone name="body" x="60" y="10"><display image="body.png"/></bone>
  <bone name="sword" x="90" y="50" z="1"><display image="sword.png"/><display image="sword-up.png"/></bone>
  <movement name="attack" frameDuration="0.1" loop="0">
    <frame><bone name="sword" rotation="-30"/></frame>
    <frame><bone name="sword" x="8" y="-2" rotation="40" display="1"/></frame>
    <frame><bone name="body" x="1"/></frame>
  </movement>
  <movement name="idle" frameDuration="0.05"><frame/><frame><bone name="sword" display="-1"/></frame></movement>
</armature>)";

// Records the code-side selectors, and can act on them.
struct Observer : EngineObject {
    void onComplete()
    {
        // Logged before the hook runs, so the entry is there whatever the hook does to the
        // armature.
        log.push_back("complete");
        // The hooks are empty unless a test sets them, and calling an empty std::function throws.
        if (onCompleteDo)
            onCompleteDo();
    }
    void onFrame()
    {
        log.push_back("frame");
        if (onFrameDo)
            onFrameDo();
    }
    std::vector<std::string> log;
    std::function<void()> onCompleteDo, onFrameDo;
};

// The content scale goes to the director as it is built, so a derived fixture picks another scale
// through the constructor and inherits the rest.
struct ArmatureTest : ::testing::Test {
    explicit ArmatureTest(float contentScale = 1) : director(contentScale) {}
    void SetUp() override
    {
        load("knight", kKnight, {"body.png", "sword.png", "sword-up.png"});
        load("ghost", R"(<armature width="8" height="8"><bone name="b"><display image="ghost.png"/></bone></armature>)",
             {"ghost.png"});
    }
    // Runs before the members are destroyed, so the caches and the autorelease pool are emptied
    // while the director and the temporary files still exist. Without the purges the next test
    // would find this one's sheets already loaded.
    void TearDown() override
    {
        observer.release();
        ArmatureDataManager::purgeArmatureDataManager();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    // Writes the image and its frame list before anything reads them, then registers both under
    // the name. The result is the manager's answer, so a test can pass a bad description and
    // expect false.
    bool load(const std::string& name, const std::string& description, const std::vector<std::string>& frames)
    {
        roots.writePng("common/Armature/" + name + ".png", 32, 8, grey);
        roots.writeResource("common/Armature/" + name + ".plist", sheetOf(frames));
        Texture* texture = TextureCache::sharedTextureCache()->addImage("common/Armature/" + name + ".png");
        return manager()->addArmatureFileInfo(name, "common/Armature/" + name + ".plist", texture, description);
    }
    static ArmatureDataManager* manager() { return ArmatureDataManager::sharedArmatureDataManager(); }
    // Returns null for a name the manager does not know, and otherwise an armature in the scene
    // with both callbacks going to the observer. The scene is what keeps it alive; the caller gets
    // no reference.
    Armature* running(const char* name = "knight")
    {
        Armature* armature = Armature::create(name);
        if (armature) {
            scene->addChild(armature);
            armature->getAnimation()->setMovementCompleteCallback(&observer, callFuncSelector(&Observer::onComplete));
            armature->getAnimation()->setFrameCallback(&observer, callFuncSelector(&Observer::onFrame));
        }
        return armature;
    }

    // Members are built in this order, and the director has to come first because the scene's
    // initialiser below calls it.
    HeadlessDirector director;
    TempResourceRoots roots;
    RecordingScriptEngine scripts;
    Scene* scene = director.runScene();
    // Reference-counted, so it is made with new and ended by release in TearDown rather than held
    // by value.
    Observer& observer = *new Observer();
};

// The same armatures with a content scale of 2, where every length read from the description is
// halved.
struct ArmatureAtContentScaleTwoTest : ArmatureTest {
    ArmatureAtContentScaleTwoTest() : ArmatureTest(2) {}
};

struct BadDescription {
    const char* name;
    const char* xml;
};

// Parsing needs neither a scene nor sheets, so these cases do without the armature fixture.
struct ArmatureDescriptionRefusalTest : ::testing::TestWithParam<BadDescription> {};
} // namespace

TEST_P(ArmatureDescriptionRefusalTest, IsRefusedWithAReason)
{
    ArmatureData data;
    std::string error;
    // parse takes a pointer and a length, which the string supplies.
    const std::string xml = GetParam().xml;
    EXPECT_FALSE(data.parse(xml.data(), xml.size(), &error));
    EXPECT_FALSE(error.empty());
    // Nothing read before the fault may remain: in the case with a bone twice, the first bone is
    // valid on its own and still has to go.
    EXPECT_TRUE(data.getBones().empty());
}

// Missing sizes are no reason for refusal, as a later test loads an armature without them, so the
// short rows fail for the fault they are named after. In the row about a display the bone lacks,
// the bone has one display, index 0, and the frame asks for 1. The last row has a value that
// number parsers commonly accept but that is not finite.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, ArmatureDescriptionRefusalTest,
    ::testing::Values(
        BadDescription{"not xml", "<armature"}, BadDescription{"other root", "<skeleton/>"},
        BadDescription{"negative width", R"(<armature width="-1"/>)"},
        BadDescription{"width as text", R"(<armature width="wide"/>)"},
        BadDescription{"unnamed bone", R"(<armature><bone/></armature>)"},
        BadDescription{"bone twice", R"(<armature><bone name="a"/><bone name="a"/></armature>)"},
        BadDescription{"fractional z", R"(<armature><bone name="a" z="1.5"/></armature>)"},
        BadDescription{"display without image", R"(<armature><bone name="a"><display/></bone></armature>)"},
        BadDescription{"unknown element", R"(<armature><skin/></armature>)"},
        BadDescription{"text in a bone", R"(<armature><bone name="a">hello</bone></armature>)"},
        BadDescription{"no frame duration", R"(<armature><movement name="m"><frame/></movement></armature>)"},
        BadDescription{"zero frame duration",
                       R"(<armature><movement name="m" frameDuration="0"><frame/></movement></armature>)"},
        BadDescription{"loop of two",
                       R"(<armature><movement name="m" frameDuration="1" loop="2"><frame/></movement></armature>)"},
        BadDescription{"no frames", R"(<armature><movement name="m" frameDuration="1"/></armature>)"},
        BadDescription{"movement twice", R"(<armature><movement name="m" frameDuration="1"><frame/></movement>
                                            <movement name="m" frameDuration="1"><frame/></movement></armature>)"},
        BadDescription{"frame of no bone", R"(<armature><movement name="m" frameDuration="1"><frame>
                                              <bone name="ghost"/></frame></movement></armature>)"},
        BadDescription{"display the bone lacks", R"(<armature><bone name="a"><display image="a.png"/></bone>
                                                    <movement name="m" frameDuration="1"><frame>
                                                    <bone name="a" display="1"/></frame></movement></armature>)"},
        BadDescription{"infinite rotation", R"(<armature><bone name="a"/><movement name="m" frameDuration="1"><frame>
                                               <bone name="a" rotation="inf"/></frame></movement></armature>)"}),
    ParamName<BadDescription>());

// Fails once on each side: first a good sheet with a bad description, then a good description
// whose sheet file does not exist.
TEST_F(ArmatureTest, ABadDescriptionOrSheetKeepsNothing)
{
    EngineLog::clearRecent();
    EXPECT_FALSE(load("broken", "<armature><skin/></armature>", {"broken.png"}));
    EXPECT_TRUE(EngineLog::contains("armature: the description of broken cannot be read"));
    EXPECT_FALSE(manager()->addArmatureFileInfo("nosheet", "common/Armature/missing.plist", nullptr, kKnight));
    for (const char* name : {"broken", "nosheet"}) {
        EXPECT_EQ(manager()->getArmatureData(name), nullptr);
        EXPECT_EQ(Armature::create(name), nullptr);
    }
    // The sheet itself was readable, so this shows that its frames are not left behind when the
    // description fails.
    EXPECT_EQ(manager()->spriteFrameByName("broken.png"), nullptr);
}

// Checks the state before any movement is played, which later tests take as their starting point.
TEST_F(ArmatureTest, AnArmatureHasItsBonesAtTheirRestInZOrderShowingTheirFirstDisplays)
{
    Armature* armature = running();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getContentSize(), Size(120, 100));
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 2);
    EXPECT_TRUE(armature->getAnimation()->getAnimationData()->hasMovement("idle"));
    EXPECT_FALSE(armature->getAnimation()->getAnimationData()->hasMovement("fly"));
    Bone* sword = armature->getBone("sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getPosition(), Point(90, 50));
    EXPECT_EQ(sword->getZOrder(), 1);
    EXPECT_EQ(sword->getDisplayCount(), 2);
    EXPECT_EQ(sword->getDisplayIndex(), 0);
    ASSERT_NE(sword->getDisplay(), nullptr);
    EXPECT_TRUE(sword->getDisplay()->isFrameDisplayed(manager()->spriteFrameByName("sword.png")));
    EXPECT_EQ(armature->getBone("shield"), nullptr);
    // The shared frames never see the armature's sheet.
    EXPECT_EQ(SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("sword.png"), nullptr);
}

// Follows one pass of the attack through both kinds of listener, the observer's selectors and the
// script handlers, which must hear the same events.
TEST_F(ArmatureTest, AMovementShowsEachFrameReportsItAndCompletesOnce)
{
    Armature* armature = running();
    ArmatureAnimation* animation = armature->getAnimation();
    const int frameHandler = scripts.newHandler(), completeHandler = scripts.newHandler();
    animation->setScriptFrameHandler(frameHandler);
    animation->setScriptCompleteHandler(completeHandler);
    Bone* sword = armature->getBone("sword");
    animation->play("attack", -1, -1, ArmatureAnimation::kLoopAsMovement, 10000);
    EXPECT_EQ(sword->getRotation(), -30); // the first frame at once, reported at the next tick
    EXPECT_TRUE(observer.log.empty());
    // The first tick reports frame 0, which play has already shown.
    director.step();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0);
    director.step(6); // 0.1167 s
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1);
    // The rest place plus the frame's offset: 90 + 8 and 50 - 2.
    EXPECT_EQ(sword->getPosition(), Point(98, 48));
    EXPECT_EQ(sword->getRotation(), 40);
    EXPECT_EQ(sword->getDisplayIndex(), 1);
    // 27 steps in all are 0.45 s, well past the movement's 0.3 s, so the last frame and the
    // completion have both been reported.
    director.step(20);
    // The third frame rests the sword, keeping its display; the movement stays on its last frame.
    EXPECT_EQ(sword->getPosition(), Point(90, 50));
    EXPECT_EQ(sword->getRotation(), 0);
    EXPECT_EQ(sword->getDisplayIndex(), 1);
    // Only the body is named in the third frame, so it moves from 60 to 61.
    EXPECT_EQ(armature->getBone("body")->getPosition(), Point(61, 10));
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(observer.log, (std::vector<std::string>{"frame", "frame", "frame", "complete"}));
    // The frame handler gets the index of the frame and the complete handler gets 0. Each frame is
    // reported once and in order, with the completion last.
    const std::string f = "callHandlerWithInt(" + std::to_string(frameHandler) + ",";
    EXPECT_EQ(scripts.calls(), (std::vector<std::string>{f + "0)", f + "1)", f + "2)",
                                                         "callHandlerWithInt(" + std::to_string(completeHandler) + ",0)"}));
    EXPECT_TRUE(scripts.isLive(frameHandler)); // handed over, not released
}

struct LoopCase {
    const char* name;
    const char* movement;
    // -1 follows the movement's own setting, 0 plays it once and 1 repeats it.
    int loop;
    // Idle takes 0.1 s a pass and completes at 0.1, 0.2, 0.3 and 0.4 s, so four times when it
    // loops. The attack takes 0.3 s and completes once either way, as a second pass would end at
    // 0.6 s; only the playing flag tells its two cases apart.
    int completions; // in 0.45 s
    bool playing;
};

struct ArmatureLoopTest : ArmatureTest, ::testing::WithParamInterface<LoopCase> {};

TEST_P(ArmatureLoopTest, TheLoopOfAPlayDecidesWhetherPassesRepeat)
{
    ArmatureAnimation* animation = running()->getAnimation();
    animation->play(GetParam().movement, -1, -1, GetParam().loop, 10000);
    // 27 frames are 0.45 s, midway between two ends of an idle pass, so a small rounding of time
    // cannot change the count.
    director.step(27);
    EXPECT_EQ(std::count(observer.log.begin(), observer.log.end(), "complete"), GetParam().completions);
    EXPECT_EQ(animation->isPlaying(), GetParam().playing);
}

INSTANTIATE_TEST_SUITE_P(Loops, ArmatureLoopTest,
                         ::testing::Values(LoopCase{"idle as it says loops", "idle", -1, 4, true},
                                           LoopCase{"idle once", "idle", 0, 1, false},
                                           LoopCase{"attack as it says once", "attack", -1, 1, false},
                                           LoopCase{"attack looped", "attack", 1, 1, true}),
                         ParamName<LoopCase>());

TEST_F(ArmatureTest, PauseHoldsTheFrameAndTheSpeedFactorScalesTime)
{
    ArmatureAnimation* animation = running()->getAnimation();
    // Indexes follow the order of the description, where the attack comes first.
    animation->playByIndex(0, -1, -1, 0, 10000);
    EXPECT_EQ(animation->getCurrentMovementID(), "attack");
    // Paused before the first tick, so no frame has been reported and the index stays at -1
    // through half a second of steps.
    animation->pause();
    director.step(30);
    EXPECT_EQ(animation->getCurrentFrameIndex(), -1);
    animation->resume();
    animation->setSpeedScale(3);
    // A negative factor leaves the 3 in force. The next three steps then count as 0.15 s, which
    // lies in the second frame, from 0.1 to 0.2 s.
    animation->setSpeedScale(-1); // refused
    director.step(3); // 0.05 s × 3
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1);
    animation->stop();
    // Half a second more would have run the attack to its end, so an unchanged index shows that
    // stop holds the current frame.
    director.step(30);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1);
    EngineLog::clearRecent();
    // An unknown name or an index past the two movements is logged and starts nothing.
    animation->play("fly", -1, -1, -1, 10000);
    animation->playByIndex(7, -1, -1, -1, 10000);
    EXPECT_TRUE(EngineLog::contains("armature: no movement fly"));
    EXPECT_TRUE(EngineLog::contains("armature: no movement 7"));
    EXPECT_FALSE(animation->isPlaying());
}

// Both hooks change the animation while it is still reporting, so its update cannot assume that
// the movement, or the armature's place in the scene, is the same after a callback as before.
TEST_F(ArmatureTest, ACallbackMayRemoveTheArmatureOrStartAnotherMovement)
{
    Armature* armature = running();
    ArmatureAnimation* animation = armature->getAnimation();
    // Fires on the attack's first report and swaps the movement in the middle of that tick.
    observer.onFrameDo = [animation] { animation->play("idle", -1, -1, 0, 10000); };
    animation->play("attack", -1, -1, 0, 10000);
    director.step();
    EXPECT_EQ(animation->getCurrentMovementID(), "idle");
    // Without this, each frame report would start idle again and it would never complete.
    observer.onFrameDo = nullptr;
    observer.onCompleteDo = [armature] { armature->removeFromParentAndCleanup(true); };
    armature->retain(); // to look at it afterwards
    // Idle once through takes 0.1 s, or six frames, so ten are enough to reach the completion that
    // removes the armature.
    director.step(10);
    EXPECT_EQ(armature->getParent(), nullptr);
    armature->release();
    // Steps on after the test has given up its reference, to show that nothing still updates the
    // removed armature.
    director.step(3);
}

// A display can come from an image file or from a frame of a loaded sheet. Both kinds must take
// the armature's colour and obey the same index rules.
TEST_F(ArmatureTest, ABoneAddsReplacesAndSwitchesDisplaysInTheArmaturesColour)
{
    Armature* armature = running();
    armature->setColor(Color3B(10, 20, 30));
    Bone* body = armature->getBone("body");
    EXPECT_EQ(body->getDisplay()->getColor(), Color3B(10, 20, 30));
    roots.writePng("img/shield.png", 4, 4, grey);
    EXPECT_TRUE(body->addDisplay("img/shield.png", 5)); // appended as display 1
    EXPECT_TRUE(body->addDisplay("sword-up.png", 0));   // replaces the shown display
    // An image that cannot be found changes nothing, so the count below is still 2 and display 0
    // is still the one just put there.
    EXPECT_FALSE(body->addDisplay("img/nothing.png", 0));
    EXPECT_EQ(body->getDisplayCount(), 2);
    EXPECT_TRUE(body->getDisplay()->isFrameDisplayed(manager()->spriteFrameByName("sword-up.png")));
    EXPECT_EQ(body->getDisplay()->getParent(), body);
    body->changeDisplayByIndex(1);
    EXPECT_EQ(body->getDisplay()->getTexture(), TextureCache::sharedTextureCache()->textureForKey("img/shield.png"));
    // The colour was set before this display was added, so the bone has to hand it on when it
    // creates or shows a display.
    EXPECT_EQ(body->getDisplay()->getColor(), Color3B(10, 20, 30));
    // Only the display being shown is a child of the bone, though the bone has two.
    EXPECT_EQ(body->getChildrenCount(), 1u);
    // An index past the end hides the bone's display instead of being ignored.
    body->changeDisplayByIndex(9);
    EXPECT_EQ(body->getDisplay(), nullptr);
    EXPECT_EQ(body->getChildrenCount(), 0u);
}

// Two sheets are registered by SetUp, but only the knight has an armature, so the ghost's sheet is
// the unused one.
TEST_F(ArmatureTest, RemovingUnusedSheetsKeepsTheOnesAnArmatureShows)
{
    Armature* shown = running("knight");
    ASSERT_NE(shown, nullptr);
    manager()->removeUnusedSheets();
    EXPECT_EQ(manager()->spriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(manager()->getArmatureData("ghost"), nullptr);
    EXPECT_FALSE(manager()->hasSheet("common/Armature/ghost.plist"));
    // The sword is showing its first display, so this frame is not on screen; it stays because a
    // sheet is kept or dropped as a whole.
    EXPECT_NE(manager()->spriteFrameByName("sword-up.png"), nullptr);
    EXPECT_NE(manager()->getArmatureData("knight"), nullptr);
    // Loading again brings the sheet back.
    EXPECT_TRUE(load("ghost", R"(<armature><bone name="b"><display image="ghost.png"/></bone></armature>)",
                     {"ghost.png"}));
    EXPECT_NE(Armature::create("ghost"), nullptr);
    shown->removeFromParentAndCleanup(true);
    // The pool may still hold references to the removed armature. Draining it lets the armature
    // go, so its sheet no longer counts as used.
    AutoreleasePool::shared().drain();
    manager()->removeUnusedSheets();
    EXPECT_EQ(manager()->getArmatureData("knight"), nullptr);
}

TEST_F(ArmatureAtContentScaleTwoTest, PlacesAndSizesAreTheArtsPixels)
{
    Armature* armature = running();
    // 120 × 100 pixels at content scale 2 are 60 × 50 points, and the sword's rest at (90, 50)
    // becomes (45, 25).
    EXPECT_EQ(armature->getContentSize(), Size(60, 50));
    Bone* sword = armature->getBone("sword");
    EXPECT_EQ(sword->getPosition(), Point(45, 25));
    armature->getAnimation()->play("attack", -1, -1, 0, 10000);
    // Seven frames are about 0.117 s, into the second frame of the attack. Its offset is halved
    // too, from (8, -2) to (4, -1), which gives (49, 24).
    director.step(7);
    EXPECT_EQ(sword->getPosition(), Point(49, 24));
}
