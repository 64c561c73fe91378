// The command numbers of the battle messages exchanged with the game server and stored in report files.
#pragma once

enum BattleCommand : unsigned short {
    // In: a 16-bit status and the begin record; out: the 16-bit code 20, the player skipping the battle.
    BattleCommandBegin = 6001,
    // In: a count, that many fighter records, then one red level per record.
    BattleCommandFighters = 6002,
    // Out: the quick-time score as a 32-bit int.
    BattleCommandQuickTime = 6003,
    // In: a count and that many act records.
    BattleCommandActs = 6004,
    // Only in report files: the battle's result, which the scripts read.
    BattleCommandResult = 6005,
    // Out: code 4 and a report name, asking for that report; in: code 3 with a piece of the file as a
    // data field, code 4 when the file is complete.
    BattleCommandReport = 6019,
};
