// Animations and map characters as the scripts use them: frame-animation nodes, armatures and skeletons loaded
// by a background loader delivered by hand, and roles with their host node: happy paths, argument errors, nil and
// dead objects, handler release, and what the wrappers fill in (the scaled forms, the tween -1, the name given
// back, the integer position, the copies nobody owns).
#include "ArmatureAnimation.h"
#include "ArmatureDataManager.h"
#include "FrameAnimationFixtures.h"
#include "ScriptWidgetFixture.h"
#include "SpriteFrameCache.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQArmature.h"
#include "TQAsyncLoadArmature.h"
#include "TQAsyncLoadSpine.h"
#include "TQAsyncLoader.h"
#include "TQRole.h"
#include "TQRoleNode.h"
#include "TQSpine.h"
#include "TextureCache.h"
#include "UiMetrics.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
// Drives the Lua bindings of animations, armatures, skeletons and roles, and compares what a
// script reads back with what the C++ object holds. Scripts leave their objects in globals, and
// lua.object gives the object behind a global, or null once it is dead. The loader is switched to
// manual, so armatures and skeletons wait for their data until a test calls arrive(). Objects
// without a parent or other holder die at endFrame(), which the lifetime tests rely on. Handler
// tests compare handlers() with a count taken at their start.
class ScriptAnimationRoleTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        writeFrameAnimationFixtures(skins.roots());
        writeSkeleton(skins.roots(), "hero");
        writeArmatures(skins.roots());
        // With delivery by hand a test can look at a widget both before and after its data has
        // come.
        TQAsyncLoader::shared()->setManual(true);
    }
    void TearDown() override
    {
        // Lets go of what the pool still holds while the loaders and caches are still there. The
        // textures are purged after the sheets, groups and frames that use them, and the base
        // fixture is taken down last.
        AutoreleasePool::shared().drain();
        TQAsyncLoader::purgeShared();
        TQAsyncLoadSpine::purgeShared();
        TQAsyncLoadArmature::purgeShared();
        ArmatureDataManager::purgeArmatureDataManager();
        TQAnimationFactory::purgeSingleton();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        ScriptWidgetFixture::TearDown();
    }
    // Animation 1 of group 1 (four frames of 0.1 s) handed to the scripts under the name.
    TQAnimation* giveAnimation(const char* name)
    {
        TQAnimation* animation =
            TQAnimationFactory::getSingleton()->generateAnimationFormPlist(1, 1, EnumFrameAnchorCenter);
        // The script and the test get the same object, so a change made by one can be checked by
        // the other.
        give(name, animation, "TQAnimation");
        return animation;
    }
    // Delivers what the loader holds back and steps the frame that hands it over.
    void arrive()
    {
        loadAllWaiting();
        director.step();
    }
};

// A row holds the type, the expression that makes the widget, a method with its arguments to call
// on it, and the handler setters whose functions must go with the widget. TQArmature lists only
// its load-end setter, because its complete and frame handlers outlive it, as a test below shows.
const WidgetLifetimeCase kAnimatedWidgets[] = {
    {"TQAnimationNode", "TQAnimationNode:node()", "setCurrentFrameIndex", "0", {}},
    {"TQArmature", "TQArmature:create('knight')", "setTowardX", "true", {"luaSetSelectorOnLoadEnd"}},
    {"TQSpine", "TQSpine:create('hero')", "setFlipX", "true", {"luaSetSelectorOnLoadEnd", "luaSetSelectorOnComplete"}},
    {"TQRoleNode", "TQRoleNode:node()", "getRole", "", {}},
};
} // namespace

TEST_F(ScriptAnimationRoleTest, NilAndDeadWidgetsRaiseTheObjectErrorAndHandlersGoWithTheirWidget)
{
    for (const WidgetLifetimeCase& widget : kAnimatedWidgets)
        expectLifetime(widget);
}

TEST_F(ScriptAnimationRoleTest, WrongArgumentsRaiseTheErrorOfTheFunctionTheScriptCalled)
{
    // None of these objects gets a parent, so the errors have to be raised before a frame ends and
    // frees them.
    lua.run("n = TQAnimationNode:node() a = TQArmature:create('knight') s = TQSpine:create('hero') r = TQRole:role()"
            " rn = TQRoleNode:node()");
    // The number is the argument's place with the object itself as 1, so the first one written in
    // the script is 2. setAnimationForDisplay(1, 1) fills places 2 and 3 and fails at 4 as
    // missing. A const Point is refused where a plain Point is wanted. setPosition also takes a
    // Point, but a wrong argument is reported against its number form.
    expectErrors({
        {"TQAnimationNode:nodeWithAnimation(5)", argumentError("nodeWithAnimation", 2, "number", "TQAnimation")},
        {"n:setAnimationColor(Point(1, 1))", argumentError("setAnimationColor", 2, "Point", "const Color4B")},
        {"TQArmature:create()", argumentError("create", 2, "[no object]", "string")},
        {"a:play({})", argumentError("play", 2, "table", "string")},
        {"a:setBindingPoint(ui:getPosition())", argumentError("setBindingPoint", 2, "const Point", "Point")},
        {"s:playAnimation('walk', 'walk', true)", argumentError("playAnimation", 2, "string", "number")},
        {"r:setPosition('left')", argumentError("setPosition", 2, "string", "number")},
        {"r:setAnimationForDisplay(1, 1)", argumentError("setAnimationForDisplay", 4, "[no object]", "number")},
        {"rn:setRole(TQNode:node())", argumentError("setRole", 2, "TQNode", "TQRole")},
        {"TQRoleNode:nodeWithRole(5)", argumentError("nodeWithRole", 2, "number", "TQRole")},
    });
}

TEST_F(ScriptAnimationRoleTest, AnAnimationNodeScalesItsAnimationForTheScreenUnlessToldNot)
{
    // With a scale of 1 the scaled and the plain animation would look alike and the test would
    // prove nothing.
    ASSERT_NE(artScale(), 1.0f);
    TQAnimation* scaled = giveAnimation("scaled");
    TQAnimation* plain = giveAnimation("plain");
    TQAnimation* later = giveAnimation("later");
    ASSERT_NE(scaled, nullptr);
    // Covers three ways in: the constructor without the flag, the constructor with false, and
    // setAnimation without the flag. Adding the nodes to the ui keeps them and their animations
    // alive.
    lua.run("n = TQAnimationNode:nodeWithAnimation(scaled) m = TQAnimationNode:nodeWithAnimation(plain, false)"
            " o = TQAnimationNode:node() o:setAnimation(later) ui:addChild(n) ui:addChild(m) ui:addChild(o)");
    EXPECT_FLOAT_EQ(scaled->getScale().x, artScale());
    EXPECT_FLOAT_EQ(plain->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(later->getScale().x, artScale());
    EXPECT_EQ(lua.text("n:getAnimation() == scaled"), "true");
    EXPECT_EQ(lua.text("tolua.type(o:getAnimation())"), "TQAnimation");
    // The same animation is set again, now with false. Its scale must return to 1, so the flag
    // decides the scale afresh each time and does not build on the previous one.
    lua.run("o:setAnimation(later, false) o:setCurrentFrameIndex(2) o:setAnimationColor(Color4B(255, 0, 0, 255))");
    EXPECT_FLOAT_EQ(later->getScale().x, 1.0f);
    EXPECT_EQ(lua.text("TQAnimationNode:node():getAnimation()"), "nil");
}

TEST_F(ScriptAnimationRoleTest, AnArmaturePlaysWithoutATweenAndTheMovementsOwnLoopByDefault)
{
    // Asked to play before any data has arrived: the name and the tween must be remembered until
    // then.
    lua.run("a = TQArmature:create('knight') ui:addChild(a) a:play('idle')");
    auto* armature = lua.object<TQArmature>("a");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getAnimationName(), "idle");
    // The script gave no tween, so the wrapper filled in -1.
    EXPECT_EQ(armature->getDurationTween(), -1);
    arrive();
    expectTexts({{"a:getMovementCount()", "2"}, {"a:getTowardX()", "false"}});
    director.step(150);
    // The idle movement loops by its own setting; once asked for one play, it stops.
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    // The second argument overrides the movement's own loop setting; 0 means a single play, which
    // is over within the 150 steps.
    lua.run("a:play('idle', 0)");
    director.step(150);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    lua.run("a:playByIndex(0)");
    EXPECT_EQ(armature->getAnimationIndex(), 0);
    EXPECT_EQ(armature->getDurationTween(), -1);
    // The two directions are read back below; the other calls only have to run without a Lua
    // error.
    lua.run("a:setTowardX(true) a:setTowardY(true) a:setBindingPoint(Point(3, 4)) a:pause() a:resume()"
            " a:changeDisplayByIndex('arm', 0) a:addDisplay('arm', 'knight-body.png', 1)");
    expectTexts({{"a:getTowardX()", "true"}, {"a:getTowardY()", "true"}, {"a:setArmatureName('ghost')", "true"}});
}

TEST_F(ScriptAnimationRoleTest, AnArmaturesCompleteAndFrameHandlersStayWithTheStateItsLoadEndHandlerGoes)
{
    const int before = handlers();
    lua.run("a = TQArmature:create('knight') ui:addChild(a) loaded = 0"
            " a:luaSetSelectorOnLoadEnd(function() loaded = loaded + 1 end)");
    // Each setter is called twice. The second function does not release the first, so these make
    // four handlers, and the load-end one makes five.
    for (const char* setter : {"luaSetSelectorOnComplete", "luaSetSelectorOnDrawFrame"})
        for (int i = 0; i < 2; ++i)
            lua.run(std::string("a:") + setter + "(function() end)");
    EXPECT_EQ(handlers(), before + 5);
    arrive();
    EXPECT_EQ(lua.text("loaded"), "1");
    // The ui was the armature's holder, so without it the armature dies at the frame's end. Only
    // the load-end handler goes with it, which takes the count from five to four.
    lua.run("a:removeFromParentAndCleanup(true)");
    endFrame();
    EXPECT_EQ(lua.object<TQArmature>("a"), nullptr);
    EXPECT_EQ(handlers(), before + 4);
}

TEST_F(ScriptAnimationRoleTest, ASkeletonIsScaledAndPlayAnimationGivesBackTheNameBeforeAndAfterArrival)
{
    // Two skeletons made with the flag spelled out serve as a measure for the script's one, which
    // leaves it out.
    TQSpine* scaledTwin = TQSpine::create("hero", true);
    TQSpine* plainTwin = TQSpine::create("hero", false);
    uiNode()->addChild(scaledTwin);
    uiNode()->addChild(plainTwin);
    lua.run("s = TQSpine:create('hero') ui:addChild(s)");
    auto* spine = lua.object<TQSpine>("s");
    ASSERT_NE(spine, nullptr);
    // The name given back is the one asked for, even if there is no such animation, so it does not
    // tell whether anything plays.
    expectTexts({{"s:playAnimation(0, 'walk', true)", "walk"}, {"s:playAnimation(1, 'no such', false)", "no such"}});
    arrive();
    ASSERT_NE(spine->getSkeletonAnimation(), nullptr);
    EXPECT_EQ(spine->getBoundingBox().size, scaledTwin->getBoundingBox().size);
    // Guards the check above: if scaling had no effect, the three sizes would be equal and the
    // default could not be told.
    EXPECT_NE(spine->getBoundingBox().size, plainTwin->getBoundingBox().size);
    expectTexts({{"s:playAnimation(0, 'idle', false)", "idle"}, {"s:playAnimation(0, 'no such', true)", "no such"}});
    lua.run("s:setFlipX(true) s:setFlipY(true) s:setName('ogre')");
    EXPECT_TRUE(spine->getFlipX());
    EXPECT_TRUE(spine->getFlipY());
    EXPECT_EQ(spine->getName(), "ogre");
}

TEST_F(ScriptAnimationRoleTest, ARolesPositionTakesAPointOrTwoIntegersAndItsFrameIndexFollowsTheAnimation)
{
    lua.run("r = TQRole:role() rn = TQRoleNode:nodeWithRole(r) ui:addChild(rn)");
    auto* role = lua.object<TQRole>("r");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(lua.text("tolua.type(r)"), "TQRole");
    EXPECT_EQ(lua.text("rn:getRole() == r"), "true");
    // The form with two numbers cuts them to integers, 3.7 to 3 and 4.2 to 4. The Point form
    // further down keeps the fractions.
    lua.run("r:setPosition(3.7, 4.2)");
    EXPECT_EQ(role->getPosition(), Point(3, 4));
    lua.run("r:setPosition(Point(3.7, 4.2))");
    EXPECT_EQ(role->getPosition(), Point(3.7f, 4.2f));
    lua.run("r:willSetPosition(Point(1, 1))");

    // The animation goes in as layer 1, so asking for layer 1 finds it and layer 2 gives nil.
    lua.run("r:setAnimationForDisplay(1, 1, 1) r:setDisplayUseAnimationGroup(true) r:setDisplayFps(10)");
    expectTexts({{"r:getDisplayUseAnimationGroup()", "true"}, {"r:getFramesCount()", "4"},
                 {"r:aniGroupLayerCount()", "1"}, {"tolua.type(r:getAnimationWithLayerId(1))", "TQAnimation"},
                 {"r:getAnimationWithLayerId(2)", "nil"}, {"r:getCurrentFrameIndex()", "0"}});
    // Started from C++, and matched by the cleanup() below.
    role->startup();
    director.step(23);
    // Frames count from 0, so 3 is the last of the four. Six more steps under pause must leave it
    // there.
    EXPECT_EQ(lua.text("r:getCurrentFrameIndex()"), "3");
    lua.run("r:pause()");
    director.step(6);
    EXPECT_EQ(lua.text("r:getCurrentFrameIndex()"), "3");
    lua.run("r:resume() r:removeAnimationWithLayerId(1)");
    EXPECT_EQ(lua.text("r:aniGroupLayerCount()"), "0");
    // The group is already empty here, so these calls are checked only for raising no error.
    lua.run("r:clearAnimationGroup() r:setDisplayLastFrameOnCompleted() r:setDisplayAllAnimationAfterTextureLoaded(true)"
            " r:setAnimationUseOringinTexture(true)");
    role->cleanup();

    // The node now takes another role and may have been the last holder of the first, so the
    // pointer to that one is not used after this.
    lua.run("other = TQRole:role() rn:setRole(other)");
    EXPECT_EQ(lua.text("rn:getRole() == other"), "true");
}

TEST_F(ScriptAnimationRoleTest, RoleCopiesBelongToNobodyAndGoAtTheFramesEnd)
{
    TQAnimation* animation = giveAnimation("walk");
    ASSERT_NE(animation, nullptr);
    // The loop overwrites its variable, so 49 copies are out of the script's reach at once. The
    // zone argument may be nil.
    lua.run("r = TQRole:roleWithAnimation(walk) rn = TQRoleNode:nodeWithRole(r) ui:addChild(rn)"
            " for i = 1, 50 do last = r:copyWithZone(nil) end");
    // The copy reaches the script as the base type, so it is also looked up as EngineObject.
    EXPECT_EQ(lua.text("tolua.type(last)"), "EngineObject");
    EXPECT_NE(lua.object<EngineObject>("last"), nullptr);
    // The copies have no holder and die here, while the role stays because its node, a child of
    // the ui, holds it.
    endFrame();
    EXPECT_EQ(lua.object<EngineObject>("last"), nullptr);
    EXPECT_NE(lua.object<TQRole>("r"), nullptr);
}

TEST_F(ScriptAnimationRoleTest, ARolesHandlersAreReleasedWhenReplacedAndWhenTheRoleGoes)
{
    const int before = handlers();
    lua.run("r = TQRole:role()");
    // One handler per setter is expected: the second function replaces the first and releases it
    // at once. The count is thus one higher after each setter, three in the end.
    int held = 0;
    for (const std::string setter :
         {"luaSetSelectorOnDisplayBegin", "luaSetSelectorOnDisplayEnd", "luaSetSelectorOnMove"}) {
        lua.run("r:" + setter + "(function() end)");
        lua.run("r:" + setter + "(function() end)");
        EXPECT_EQ(handlers(), before + ++held) << setter;
        // The call fails on its nil object although the function is valid. The unchanged count
        // shows that the function was not kept.
        EXPECT_EQ(lua.error("TQRole." + setter + "(nil, function() end)"), selfError(setter));
        EXPECT_EQ(handlers(), before + held) << setter;
    }
    // The role has no node, so it dies here and its three handlers go with it.
    endFrame();
    EXPECT_EQ(lua.object<TQRole>("r"), nullptr);
    EXPECT_EQ(handlers(), before);
    EXPECT_EQ(lua.error("r:pause()"), selfError("pause"));
    // A dead object is refused like nil, and again the passed function leaves no handler behind.
    EXPECT_EQ(lua.error("r:luaSetSelectorOnMove(function() end)"), selfError("luaSetSelectorOnMove"));
    EXPECT_EQ(handlers(), before);
}
