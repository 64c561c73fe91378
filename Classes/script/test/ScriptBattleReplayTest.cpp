// A report replay driven by a script through the battle binding: the battle's calls into the scripts in order, the
// dialogues the script closes, and the result it reads at the battle's end.
#include "BattleMessageFixture.h"
#include "BattleMessageProcessor.h"
#include "BattleSceneStage.h"
#include "EnumStaticTable.h"
#include "ScriptFixture.h"
#include "TQMessageBox.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pets_template record: the template id, its star, look-face group and icon.
void putPet(int id, const std::string& group)
{
    std::vector<std::string> cells(40, "0");
    cells[1] = std::to_string(id);
    cells[4] = "3";
    cells[22] = group;
    cells[23] = "5";
    putTableRecord(EnumStaticTable_PetsTemplate, cells);
}

// One fighter of a 6002 message: kind, template, life 300 of 500, level 9, its side and slot, its name, the four
// tips, stars, grade and no extra values.
std::string fighter(int templateId, int side, const std::string& name)
{
    return " u8 0 u32 " + std::to_string(templateId) + " u32 0 u32 300 u32 500 u32 0 u8 9 u16 " + std::to_string(side) +
        " u16 0 str \"" + name + "\" u32 0 u32 0 u32 0 u32 0 u32 0 u32 0 i32 0";
}

// One act of session 1, bout 1, attack code 1, with no skills, statuses or life changes.
std::string act(int type, int side)
{
    return " i32 1 i32 1 u8 1 u16 " + std::to_string(type) + " u16 " + std::to_string(side) +
        " u16 0 i32 0 i32 0 i32 0 u16 0";
}

// The battle the report holds: both sides join, the left attacks, the right dies, the battle ends; the result
// carries a data field with a zero byte.
std::string reportText()
{
    return "6001 u16 0 u8 1 u32 0 u32 0 str \"Left\" str \"Right\" u32 1 u32 2 u32 0 u32 1 u32 100 u32 200\n"
           "6002 i32 2" + fighter(101, 0, "Cat") + fighter(102, 1, "Dog") + " i32 0 i32 0\n"
           "6004 i32 3" + act(1, 0) + act(1, 1) + act(7, 0) + "\n"
           "6004 i32 2" + act(10, 1) + act(13, 0) + "\n"
           "6005 u16 1 u32 77 data 00ff41 str \"won\"\n";
}

// Every battle global records its name and the plot id; the dialogues are closed a frame after they open, by a
// scheduled script function; at the end the script reads the result and stops its closer.
const char kScript[] = R"(
log = {}
local p = BattleMessageProcessor:getSingleton()
local open = false
local function record(name) log[#log + 1] = name .. ' ' .. p:getPlotID() end
for _, name in ipairs({'onBeginBattle', 'onEnterBattle', 'InterludeCtrl_close', 'ShowPetInfo_BattleShowPetInfo',
                       'MainScene_loadScene', 'MainScene_preloadAsync', 'onGuideReportEnd'}) do
  _G[name] = function() record(name) end
end
function PlotDialogueCtrl_BattleStart() record('PlotDialogueCtrl_BattleStart') open = true end
function PlotDialogueCtrl_showWnd() record('PlotDialogueCtrl_showWnd') open = true end
local scheduler = Scheduler:sharedScheduler()
local closer = scheduler:scheduleScriptFunc(function()
  if open then open = false p:finishDialogue() end
end, 0, false)
function onBattleEnd()
  record('onBattleEnd')
  scheduler:unscheduleScriptEntry(closer)
  local r = p:getResult()
  local fields = {r:getCommand(), r:readUInt16(), r:readUInt32()}
  local data = r:readData()
  fields[#fields + 1] = #data
  for i = 1, #data do fields[#fields + 1] = data:byte(i) end
  fields[#fields + 1] = r:readString()
  result = table.concat(fields, ' ') .. ' ' .. tostring(r:readFailed()) .. ' ' .. r:getRemainSize()
end
p:lookReport('duel')
)";

class ScriptBattleReplayTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        for (const char* group : {"cat", "dog"})
            battle.stage.writeFightPicture(group, 20, 30);
        battle.writePicture("icon/5.png", Size(10, 10));
        battle.writePicture("img/3039.png", Size(8, 8));
        battle.stage.writeEffect("UI_kaichangxiaoguo", 0.5f);
        putPet(101, "cat");
        putPet(102, "dog");
        // The processor empties the report cache when it is made, so the report is stored after it.
        BattleMessageProcessor::getSingleton();
        const std::vector<unsigned char> report = battleReport(reportText());
        battle.stage.roots.writeStore("report/duel", std::string(report.begin(), report.end()));
    }
    void TearDown() override
    {
        TQMessageBox::removeAllMessageBox();
        ScriptFixture::TearDown();
    }
    std::vector<std::string> log()
    {
        std::vector<std::string> lines;
        const int count = static_cast<int>(lua.number("#log"));
        for (int i = 1; i <= count; ++i)
            lines.push_back(lua.text("log[" + std::to_string(i) + "]"));
        return lines;
    }

    BattleSceneStage battle;
};

} // namespace

TEST_F(ScriptBattleReplayTest, AScriptReplaysAReportToItsEndAndReadsTheResult)
{
    lua.run(kScript);
    BattleMessageProcessor* processor = BattleMessageProcessor::getSingleton();
    ASSERT_NE(processor->getBattleScene(), nullptr) << "the begin record made the scene";
    ASSERT_TRUE(battle.stage.director.runUntil([this] { return lua.text("result ~= nil") == "true"; }, "the battle's end", 60)) << ::testing::PrintToString(log());
    const std::vector<std::string> expected = {
        "onBeginBattle 0",
        "onEnterBattle 0",
        "InterludeCtrl_close 0",
        "PlotDialogueCtrl_BattleStart 0",
        // Each join asks for its dialogue, the death for its own.
        "PlotDialogueCtrl_showWnd 11",
        "PlotDialogueCtrl_showWnd 11",
        "PlotDialogueCtrl_showWnd 12",
        "MainScene_preloadAsync 12",
        "onBattleEnd 12",
    };
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(lua.text("result"), "6005 1 77 3 0 255 65 won false 0");
    // Nothing of the battle calls the scripts after its end.
    battle.stage.director.step(300);
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(processor->getBattleScene(), nullptr);
}
