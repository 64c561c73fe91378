// The readable form of battle report files, for the report tool and test fixtures: one message a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One line each, in any order:
//   COMMAND TYPE VALUE ...   a message: its command number, then its fields in wire order, each a type and
//                            a value: u8, u16, u32, i16, i32 with a decimal or 0x value within the type's
//                            range (a minus sign allowed), str with a double-quoted UTF-8 text (escapes \"
//                            and \\), data with hex bytes (the 16-bit count is written for them)
//   raw HEX ...              bytes appended to the file as they stand, for malformed records
// Hex bytes are written in tokens of an even number of hex digits. `#` outside a quoted text starts a
// comment; empty lines are left out. The counts of lists are fields like any other, so a text can carry
// wrong ones.
class BattleReportText {
public:
    // The report file of the text: each message framed by its 16-bit length, which counts its own two
    // bytes, the command and the body. False with `error` naming the line for a line that does not parse,
    // a value out of its type's range, a text or data field too long for its 16-bit count or a message
    // too long for its 16-bit length; `report` is then left as it was.
    static bool toReport(const std::string& text, std::vector<unsigned char>& report, std::string& error);
    // The text's single message line as its command and body, without the length, for peers and fixtures
    // that frame messages themselves. False like toReport, also for raw lines or a count of message lines
    // other than one.
    static bool toMessage(const std::string& text, std::vector<unsigned char>& contents, std::string& error);
    // The text of a report file: 6001, 6002 and 6004 records as typed fields by their layouts; any other
    // record, a record that does not match its layout (also one whose text is not printable UTF-8) and
    // any bytes after the last whole record as raw. toReport of the text gives the same bytes, and
    // fromReport of those gives the same text.
    static std::string fromReport(const unsigned char* bytes, std::size_t size);
};
