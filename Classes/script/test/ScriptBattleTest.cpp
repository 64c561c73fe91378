// The battle as the scripts reach it: the processor's stored facts and result, the running scene's mode and side
// facts, the fighter's calls and its show-end handler, nil and dead objects of each.
#include "BattleFigher.h"
#include "BattleMessageProcessor.h"
#include "BattleScene.h"
#include "BattleSceneStage.h"
#include "Director.h"
#include "LuaHandlerRegistry.h"
#include "ScriptFixture.h"
#include "TQBaseScene.h"
#include "TQDataTransStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ScriptBattleTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        // The stage installed its recording engine; the scripts' engine takes over.
        ScriptFixture::SetUp();
        battle.stage.writeFightPicture("g1", 40, 60);
        battle.stage.writeFightPicture("g2", 40, 60);
    }
    int handlers() { return LuaHandlerRegistry::liveCount(engine.luaState()); }
    // A battle scene made as the processor makes it, running on the director.
    BattleScene* runBattle()
    {
        BattleScene* scene = battle.makeScene();
        EXPECT_NE(scene, nullptr);
        if (scene)
            battle.run(scene);
        return scene;
    }
    // The scripts replace the battle: the old scene goes at the frames' end.
    void leaveBattle()
    {
        battle.stage.director.director()->replaceScene(TQEngine::TQBaseScene::scene());
        battle.stage.director.step(2);
        AutoreleasePool::shared().drain();
    }

    BattleSceneStage battle;
};

} // namespace

TEST_F(ScriptBattleTest, TheProcessorIsTheOneSingletonAndKeepsTheFactsTheScriptsSet)
{
    lua.run("p = BattleMessageProcessor:getSingleton()");
    EXPECT_EQ(lua.object<BattleMessageProcessor>("p"), BattleMessageProcessor::_singleton);
    expectTexts({
        {"BattleMessageProcessor:getSingleton() == p", "true"},
        {"tolua.type(p)", "BattleMessageProcessor"},
        {"p:getBattleScene() == nil", "true"},
        {"p:getResult() == nil", "true"},
        {"p:getReport()", ""},
        {"p:setReport('r1.dat')", "r1.dat"},
        {"p:getReport()", "r1.dat"},
        // A nil name is stored as the empty text, which comes back.
        {"p:setReport('x') .. '|' .. p:setReport(nil) .. '|' .. p:getReport()", "x||"},
        {"select('#', p:setReport('two'))", "1"},
        {"p:getPlotID()", "0"},
    });
    lua.run("p:setCheckpoint(1207.9)");
    EXPECT_EQ(BattleMessageProcessor::getSingleton()->getCheckpoint(), 1207);
    lua.run("p:setCheckpoint(-3)");
    EXPECT_EQ(BattleMessageProcessor::getSingleton()->getCheckpoint(), -3);
    BattleMessageProcessor::getSingleton()->setPlotID(4012);
    EXPECT_EQ(lua.text("p:getPlotID()"), "4012");
    EXPECT_EQ(BattleMessageProcessor::getSingleton()->getReport(), "two");
}

TEST_F(ScriptBattleTest, TheResultIsTheStoredStreamReadThroughTheEngineCore)
{
    auto* result = new TQDataTransStream(6005);
    *result << static_cast<unsigned char>(1) << 2500 << static_cast<unsigned short>(77);
    BattleMessageProcessor::getSingleton()->setResult(result);
    lua.run("r = BattleMessageProcessor:getSingleton():getResult()");
    EXPECT_EQ(lua.object<TQDataTransStream>("r"), result);
    expectTexts({
        {"tolua.type(r)", "TQDataTransStream"},
        {"r:getCommand()", "6005"},
        {"r:readUInt8() .. ' ' .. r:readInt() .. ' ' .. r:readUInt16()", "1 2500 77"},
        {"r:readFailed()", "false"},
    });
    // The battle's end frees the result: the scripts' reference is voided with it.
    BattleMessageProcessor::getSingleton()->setBattleScene(nullptr);
    expectTexts({{"BattleMessageProcessor:getSingleton():getResult() == nil", "true"}});
    EXPECT_EQ(lua.error("r:getCommand()"), selfError("getCommand"));
}

TEST_F(ScriptBattleTest, TheSceneGivesItsModeAndSideFactsUnsigned)
{
    BattleScene* scene = runBattle();
    ASSERT_NE(scene, nullptr);
    lua.run("s = BattleMessageProcessor:getSingleton():getBattleScene()");
    EXPECT_EQ(lua.object<BattleScene>("s"), scene);
    EXPECT_EQ(lua.text("tolua.type(s)"), "BattleScene");
    // A scene function of its script base reaches it.
    EXPECT_EQ(lua.text("s:getUINode() ~= nil"), "true");
    for (int mode : {0, 21, 128, 255}) {
        scene->setMode(static_cast<unsigned char>(mode));
        EXPECT_EQ(lua.text("s:getMode()"), std::to_string(mode));
    }
    scene->setLCombat(4000000000u);
    scene->setRCombat(12);
    scene->setLGuardLv(3);
    scene->setRGuardLv(0xffffffffu);
    scene->setLeftSex(1);
    scene->setRightSex(2);
    expectTexts({
        {"string.format('%d', s:getLCombat())", "4000000000"},
        {"s:getRCombat()", "12"},
        {"s:getLGuardLv()", "3"},
        {"string.format('%d', s:getRGuardLv())", "4294967295"},
        {"s:getLeftSex() .. s:getRightSex()", "12"},
        {"s:getSkip()", "false"},
    });
    lua.run("s:setSkip(true)");
    EXPECT_TRUE(scene->getSkip());
    EXPECT_EQ(lua.text("s:getSkip()"), "true");
    lua.run("s:setSkip(false)");
    EXPECT_FALSE(scene->getSkip());
}

// The scripts close the opening's dialogue: the scene goes on to its opening effect.
TEST_F(ScriptBattleTest, FinishingTheOpeningDialogueMovesTheSceneOn)
{
    lua.run("p = BattleMessageProcessor:getSingleton() p:finishDialogue()");
    BattleScene* scene = runBattle();
    ASSERT_NE(scene, nullptr);
    // The opening dialogue is awaited in state 1, the only state the battle's state 2 follows.
    scene->setState(1);
    ASSERT_EQ(scene->getState(), 1);
    lua.run("p:finishDialogue()");
    EXPECT_EQ(scene->getState(), 2);
    EXPECT_EQ(lua.error("p:finishDialogue(1)"), argumentError("finishDialogue", 2, "number", "[no object]"));
    EXPECT_EQ(lua.error("BattleMessageProcessor.finishDialogue(nil)"), selfError("finishDialogue"));
}

TEST_F(ScriptBattleTest, WrongArgumentsNilAndDeadObjectsRaiseTheFunctionsErrors)
{
    ASSERT_NE(runBattle(), nullptr);
    lua.run("p = BattleMessageProcessor:getSingleton() s = p:getBattleScene() f = BattleFigher:create('g1')");
    expectErrors({
        {"p:setCheckpoint('x')", argumentError("setCheckpoint", 2, "string", "number")},
        {"p:setReport({})", argumentError("setReport", 2, "table", "string")},
        {"p:getPlotID(1)", argumentError("getPlotID", 2, "number", "[no object]")},
        {"BattleMessageProcessor.getSingleton(p)", argumentError("getSingleton", 1, "BattleMessageProcessor", "BattleMessageProcessor")},
        {"BattleMessageProcessor.getResult(nil)", selfError("getResult")},
        {"BattleMessageProcessor.setReport(nil, 'a')", selfError("setReport")},
        {"s:setSkip({})", argumentError("setSkip", 2, "table", "boolean")},
        {"s:getMode(1)", argumentError("getMode", 2, "number", "[no object]")},
        {"BattleScene.getMode(nil)", selfError("getMode")},
        {"BattleScene.getMode(f)", argumentError("getMode", 1, "BattleFigher", "const BattleScene")},
        {"BattleFigher:create()", argumentError("create", 2, "[no object]", "string")},
        {"f:runActions('x')", argumentError("runActions", 2, "string", "number")},
        {"f:setSAttack(1, 2)", argumentError("setSAttack", 4, "[no object]", "number")},
        {"f:setFlipX({})", argumentError("setFlipX", 2, "table", "boolean")},
        {"BattleFigher.runStand(nil)", selfError("runStand")},
        {"BattleFigher.runStand(s)", argumentError("runStand", 1, "BattleScene", "BattleFigher")},
        {"f:luaSetSelectorOnShowEnd(nil)", argumentError("luaSetSelectorOnShowEnd", 2, "nil", "value")},
    });
    // The scripts replace the battle: the scene they kept is gone, and the processor names none.
    leaveBattle();
    EXPECT_EQ(lua.object<BattleScene>("s"), nullptr);
    expectErrors({
        {"s:getMode()", selfError("getMode")},
        {"s:setSkip(true)", selfError("setSkip")},
        {"s:getLCombat()", selfError("getLCombat")},
    });
    EXPECT_EQ(lua.text("p:getBattleScene() == nil"), "true");
    // The fighter nobody kept went with the frame's pool.
    EXPECT_EQ(lua.object<BattleFigher>("f"), nullptr);
    expectErrors({
        {"f:runStand()", selfError("runStand")},
        {"f:setStar(3)", selfError("setStar")},
    });
}

TEST_F(ScriptBattleTest, TheFighterIsMadeOfItsGroupAndRunsWhatTheScriptsAsk)
{
    lua.run("f = BattleFigher:create('g1')");
    auto* fighter = lua.object<BattleFigher>("f");
    ASSERT_NE(fighter, nullptr);
    expectTexts({
        {"tolua.type(f)", "BattleFigher"},
        {"BattleFigher:create('no-such-group') == nil", "true"},
        // The image and node functions of its script bases reach it.
        {"f:getTag()", "-1"},
    });
    // A fighter native code made and has not initialised yet.
    auto* bare = new BattleFigher();
    bare->autorelease();
    give("bare", bare, "BattleFigher");
    expectTexts({
        {"bare:init('no-such-group')", "false"},
        {"bare:init('g2')", "true"},
    });
    battle.stage.scene->addChild(fighter);
    lua.run("f:setGroupId('g2') f:setFlipX(true) f:setStar(4) f:runStand() f:setSAttack(1, 2, 3) f:runActions(300)");
    EXPECT_TRUE(fighter->isFlipX());
    fighter->removeFromParentAndCleanup(true);
}

TEST_F(ScriptBattleTest, TheShowEndHandlerIsReleasedWhenReplacedAndWithTheFighter)
{
    const int before = handlers();
    lua.run("f = BattleFigher:create('g1')");
    ASSERT_NE(lua.object<BattleFigher>("f"), nullptr);
    lua.run("f:luaSetSelectorOnShowEnd(function() end)");
    EXPECT_EQ(handlers(), before + 1);
    lua.run("f:luaSetSelectorOnShowEnd(function() end)");
    EXPECT_EQ(handlers(), before + 1);
    // A nil object takes no handle on the way to its error.
    EXPECT_EQ(lua.error("BattleFigher.luaSetSelectorOnShowEnd(nil, function() end)"), selfError("luaSetSelectorOnShowEnd"));
    EXPECT_EQ(handlers(), before + 1);
    battle.stage.director.step();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(lua.object<BattleFigher>("f"), nullptr);
    EXPECT_EQ(handlers(), before);
    EXPECT_EQ(lua.error("f:luaSetSelectorOnShowEnd(function() end)"), selfError("luaSetSelectorOnShowEnd"));
    EXPECT_EQ(handlers(), before);
}

TEST_F(ScriptBattleTest, TheEffectFactoryIsANameWithNoFunctions)
{
    expectTexts({
        {"type(EffectFactory)", "table"},
        {"EffectFactory.getSingleton == nil and EffectFactory.effect == nil", "true"},
    });
}

// A second game start registers the module again on the same state: the objects the scripts hold keep working.
TEST_F(ScriptBattleTest, ASecondRegistrationKeepsTheBattleBinding)
{
    lua.run("p = BattleMessageProcessor:getSingleton() f = BattleFigher:create('g1')");
    tolua_scriptexport_open(engine.luaState());
    lua.run("q = BattleMessageProcessor:getSingleton()");
    EXPECT_EQ(lua.object<BattleMessageProcessor>("q"), lua.object<BattleMessageProcessor>("p"));
    expectTexts({
        {"p:setReport('again')", "again"},
        {"tolua.type(TQTypeCast:castNodeToBattleFigher(f))", "BattleFigher"},
        {"tolua.type(BattleFigher:create('g2'))", "BattleFigher"},
    });
    EXPECT_EQ(lua.error("f:setStar('x')"), argumentError("setStar", 2, "string", "number"));
}
