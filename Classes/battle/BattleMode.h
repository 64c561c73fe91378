// The battle modes; 9, 10 and 12 to 19 have no name (BattlePk has no "Mode" in its name).
#pragma once

enum BattleMode : int {
    BattleModeNormal = 0,
    BattlePk = 1,
    BattleModeTopic = 2,
    BattleModeTower = 3,
    BattleModeCompare = 4,
    BattleModeRob = 5,
    BattleModeMaze = 6,
    BattleModeFamilyCopy = 7,
    BattleModeFamilyWar = 8,
    BattleModeOther = 11,
    BattleModeReport = 20,
    BattleModeGuide = 21,
    BattleModeResult = 22,
    BattleModeView = 23,
};
