// The battle as the scripts reach it: the processor's stored facts, result and report replays, the running scene's
// mode and side facts, the fighter's calls and its show-end handler, the idle-battle vignette, nil and dead objects
// of each.
#include "AFKNode.h"
#include "BattleFigher.h"
#include "BattleMessageFixture.h"
#include "BattleMessageProcessor.h"
#include "BattleMode.h"
#include "BattleScene.h"
#include "BattleSceneStage.h"
#include "Director.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "LoopbackPeer.h"
#include "LuaHandlerRegistry.h"
#include "ScriptFixture.h"
#include "TQBaseScene.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQLabel.h"
#include "TQMessageBox.h"
#include "TQTcpClient.h"
#include "TableSetFixture.h"
#include "WaitUntil.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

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

// A report of one result record, which a replay plays whole.
std::string resultReport()
{
    const std::vector<unsigned char> bytes = battleReport("6005 u16 1 u32 77\n");
    return std::string(bytes.begin(), bytes.end());
}

// A replay the scripts start, with the main connection joined to a stand-in server that records what it is sent.
class ScriptReportReplayTest : public ScriptBattleTest {
protected:
    void SetUp() override
    {
        ScriptBattleTest::SetUp();
        // The processor empties the report cache when it is made, so the stored report comes after it.
        lua.run("ended = 0 function onGuideReportEnd() ended = ended + 1 end p = BattleMessageProcessor:getSingleton()");
        battle.stage.roots.writeStore("report/stored", resultReport());
        battle.stage.roots.writeResource("common/guide/first", resultReport());
        widgetart::writePictures(battle.stage.roots, widgetart::messageBoxPictures());
    }
    void TearDown() override
    {
        Global::getMainTrans()->stop();
        TQMessageBox::removeAllMessageBox();
        ScriptBattleTest::TearDown();
    }
    bool connect()
    {
        TQDataTransThread* link = Global::getMainTrans();
        if (peer.port() == 0 || !link->connect("127.0.0.1", peer.port()) || peer.nextLine() != "accepted")
            return false;
        return waitUntil([link] { return link->m_tcpClient && link->m_tcpClient->connected(); });
    }
    // The frame line the server reports for a message of the readable form.
    static std::string frameLine(const std::string& message)
    {
        std::vector<unsigned char> frame = battleContents(message);
        const std::size_t length = frame.size() + 2;
        frame.insert(frame.begin(), {static_cast<unsigned char>(length & 0xff), static_cast<unsigned char>(length >> 8)});
        return "frame " + LoopbackPeer::hex(frame);
    }

    LoopbackPeer peer{QEL_SOURCE_DIR};
};

// A pets_template record of the template id and look-face group.
void putPet(int id, const std::string& group)
{
    std::vector<std::string> cells(40, "0");
    cells[1] = std::to_string(id);
    cells[22] = group;
    putTableRecord(EnumStaticTable_PetsTemplate, cells);
}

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

TEST_F(ScriptReportReplayTest, AReportReplayAsksTheServerForAMissingReportUnlessToldNot)
{
    ASSERT_TRUE(connect()) << "the loopback peer did not start";
    BattleScene* scene = runBattle();
    ASSERT_NE(scene, nullptr);
    // A stored report plays, and the scene shows it as a report.
    lua.run("p:lookReport('stored')");
    EXPECT_EQ(scene->getMode(), BattleModeReport);
    ASSERT_NE(BattleMessageProcessor::getSingleton()->getResult(), nullptr);
    EXPECT_EQ(lua.text("p:getResult():getCommand()"), "6005");
    // One argument: a missing report is asked for.
    lua.run("p:lookReport('r1')");
    EXPECT_EQ(peer.nextLine(), frameLine("6019 u16 4 str \"r1\""));
    EXPECT_EQ(lua.text("p:getReport()"), "r1");
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    // Told not to ask, the replay says it has none; so does a name that is no plain file name, asked or not.
    lua.run("p:lookReport('r2', false)");
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    lua.run("p:lookReport('../x', true)");
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 2u);
    lua.run("p:lookReport(nil)");
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 3u);
    EXPECT_EQ(lua.text("p:getReport()"), "");
    lua.run("p:lookReport('r3', true)");
    EXPECT_EQ(peer.nextLine(), frameLine("6019 u16 4 str \"r3\"")) << "nothing was sent for r2 and the bad names";
}

TEST_F(ScriptReportReplayTest, ATutorialReplayRunsInTheGuideModeUnlessGivenAnother)
{
    BattleScene* scene = runBattle();
    ASSERT_NE(scene, nullptr);
    const struct {
        const char* chunk;
        int mode;
        int ended;
    } cases[] = {
        {"p:guideReport('first')", BattleModeGuide, 0},
        {"p:guideReport('first', 7)", 7, 0},
        {"p:guideReport('first', 255)", 255, 0},
        // The mode is an unsigned byte: out of range it is held to it.
        {"p:guideReport('first', 300)", 255, 0},
        {"p:guideReport('first', -4)", 0, 0},
        // A tutorial that cannot be played tells the scripts, and the scene keeps its mode.
        {"p:guideReport('missing')", 0, 1},
        {"p:guideReport('../first', 9)", 0, 2},
    };
    for (const auto& c : cases) {
        lua.run(c.chunk);
        EXPECT_EQ(scene->getMode(), c.mode) << c.chunk;
        EXPECT_EQ(lua.number("ended"), c.ended) << c.chunk;
    }
    EXPECT_EQ(lua.text("p:getReport()"), "../first");
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
}

TEST_F(ScriptReportReplayTest, ReplaysRefuseWrongArgumentsAndANilProcessor)
{
    expectErrors({
        {"p:lookReport({})", argumentError("lookReport", 2, "table", "string")},
        {"p:lookReport('r', 'yes')", argumentError("lookReport", 3, "string", "boolean")},
        {"p:lookReport('r', true, 1)", argumentError("lookReport", 4, "number", "[no object]")},
        {"p:lookReport()", argumentError("lookReport", 2, "[no object]", "string")},
        {"BattleMessageProcessor.lookReport(nil, 'r')", selfError("lookReport")},
        {"p:guideReport('first', 'x')", argumentError("guideReport", 3, "string", "number")},
        {"p:guideReport({})", argumentError("guideReport", 2, "table", "string")},
        {"BattleMessageProcessor.guideReport(nil, 'first')", selfError("guideReport")},
    });
    EXPECT_EQ(lua.number("ended"), 0);
    EXPECT_EQ(BattleMessageProcessor::getSingleton()->getResult(), nullptr) << "nothing was played";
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

class ScriptIdleBattleTest : public ScriptBattleTest {
protected:
    void SetUp() override
    {
        ScriptBattleTest::SetUp();
        putPet(57, "g1");
        putPet(31, "g2");
    }
};

TEST_F(ScriptIdleBattleTest, TheVignetteIsMadeOfItsPetsAndShowsWholeSeconds)
{
    lua.run("a = AFKNode:create(310, 57)");
    auto* node = lua.object<AFKNode>("a");
    ASSERT_NE(node, nullptr);
    expectTexts({
        {"tolua.type(a)", "AFKNode"},
        // A missing pet record makes no vignette.
        {"AFKNode:create(310, 58) == nil", "true"},
        {"AFKNode:create(5000, 57) == nil", "true"},
        // The node functions of its script base reach it.
        {"a:getTag()", "-1"},
    });
    ASSERT_EQ(node->attackers().size(), 2u);
    EXPECT_EQ(node->attackers()[0]->getGroupId(), "g2");
    // A vignette native code made and has not initialised yet.
    auto* bare = new AFKNode();
    bare->autorelease();
    give("bare", bare, "AFKNode");
    auto* unmade = new AFKNode();
    unmade->autorelease();
    give("unmade", unmade, "AFKNode");
    expectTexts({
        {"bare:init(0, 57)", "true"},
        {"unmade:init(0, 58)", "false"},
    });
    // The clock takes the whole seconds of the number, truncated toward zero and held to the int range.
    const struct {
        const char* seconds;
        int shown;
        const char* label;
    } cases[] = {
        {"2.9", 2, "00:00:02"}, {"-0.5", 0, "00:00:00"}, {"3661", 3661, "01:01:01"}, {"59.999", 59, "00:00:59"},
        {"-7", 0, "00:00:00"}, {"0/0", 0, "00:00:00"}, {"1e20", std::numeric_limits<int>::max(), nullptr},
        {"-1/0", 0, "00:00:00"},
    };
    for (const auto& c : cases) {
        lua.run(std::string("a:setTime(") + c.seconds + ")");
        EXPECT_EQ(node->getTime(), c.shown) << c.seconds;
        if (c.label) {
            ASSERT_NE(node->idleLabel(), nullptr);
            EXPECT_STREQ(node->idleLabel()->getText(), c.label) << c.seconds;
        }
    }
}

TEST_F(ScriptIdleBattleTest, WrongArgumentsNilAndDeadVignettesRaiseTheFunctionsErrors)
{
    lua.run("a = AFKNode:create(0, 57)");
    ASSERT_NE(lua.object<AFKNode>("a"), nullptr);
    expectErrors({
        {"AFKNode:create('x', 57)", argumentError("create", 2, "string", "number")},
        {"AFKNode:create(0)", argumentError("create", 3, "[no object]", "number")},
        {"a:init(0, {})", argumentError("init", 3, "table", "number")},
        {"a:setTime('soon')", argumentError("setTime", 2, "string", "number")},
        {"a:setTime()", argumentError("setTime", 2, "[no object]", "number")},
        {"a:setTime(1, 2)", argumentError("setTime", 3, "number", "[no object]")},
        {"AFKNode.setTime(nil, 1)", selfError("setTime")},
        {"AFKNode.init(nil, 0, 57)", selfError("init")},
        {"AFKNode.setTime(BattleFigher:create('g1'), 1)", argumentError("setTime", 1, "BattleFigher", "AFKNode")},
    });
    // Nobody kept it: it went with the frame's pool, and the scripts' reference with it.
    battle.stage.director.step();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(lua.object<AFKNode>("a"), nullptr);
    expectErrors({
        {"a:setTime(5)", selfError("setTime")},
        {"a:init(0, 57)", selfError("init")},
    });
    EXPECT_EQ(lua.text("TQTypeCast:castNodeToAFKNode(a) == nil"), "true");
}
