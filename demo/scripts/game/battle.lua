-- The battle: a replay of the demo's own report through the battle processor, which replaces the running scene
-- with the battle's; at its end the scripts read the result the report closes with (the demo's own 6005 record:
-- the winning side, 1 left or 2 right, and a line) and build the main scene again.

DEMO_REPORT = "demo_duel"

Battle = {active = false, winner = 0, line = ""}

function Battle_start()
    if Battle.active then
        return
    end
    Battle.active = true
    BattleMessageProcessor:getSingleton():lookReport(DEMO_REPORT, false)
end

function onBeginBattle()
    if Battle.active then
        Demo_mark("battle")
    end
end

function Battle_readResult()
    local result = BattleMessageProcessor:getSingleton():getResult()
    if not result then
        return 0, ""
    end
    local winner = result:readUInt8()
    local line = result:readString() or ""
    if result:readFailed() then
        return 0, ""
    end
    return winner, line
end

function onBattleEnd()
    if not Battle.active then
        return
    end
    Battle.active = false
    Battle.winner, Battle.line = Battle_readResult()
    Global:getSingleton():platformLog("battle result: side " .. Battle.winner .. " won, " .. Battle.line)
    MainScene_show()
    Demo_mark("back")
end

-- The battle's plot dialogues: the demo has none to show, so each closes at once and the battle goes on.
function PlotDialogueCtrl_BattleStart()
    BattleMessageProcessor:getSingleton():finishDialogue()
end

function PlotDialogueCtrl_showWnd()
    BattleMessageProcessor:getSingleton():finishDialogue()
end

-- The battle's other calls, which the demo leaves alone.
function onEnterBattle()
end

function InterludeCtrl_close()
end

function MainScene_preloadAsync()
end

function MainScene_loadScene()
end
