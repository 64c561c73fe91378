// Battle messages and report files for tests: from the readable form through the report tool's encoder,
// from an independent Python encoder, and as the streams the battle handlers get.
#pragma once

#include <string>
#include <vector>

class TQDataTransStream;

// The command and body of one message line of the readable form ("6004 i32 1 ..."); a line that does
// not parse fails the test and gives no bytes.
std::vector<unsigned char> battleContents(const std::string& line);
// The report file of a readable text; a text that does not parse fails the test and gives no bytes.
std::vector<unsigned char> battleReport(const std::string& text);
// The bytes that tests/support/game/battle_wire_reference.py writes for one of its named cases; a case
// it cannot write fails the test and gives no bytes.
std::vector<unsigned char> referenceBattleBytes(const std::string& caseName);
// A new autoreleased stream of a message's command and body, positioned after the command as a handler
// gets it.
TQDataTransStream* battleStream(const std::vector<unsigned char>& contents);
