// Battle message fixtures through the library's own encoder and the independent Python one.
#include "BattleMessageFixture.h"

#include "BattleReportText.h"
#include "TQDataTransStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Makes battle bytes by two separate routes, BattleReportText and a Python script, so that one can
// be checked against the other, and wraps such bytes in a stream for a handler. Failures are
// recorded without ending the test, so callers carry on with the returned vector.
std::vector<unsigned char> battleContents(const std::string& line)
{
    std::vector<unsigned char> contents;
    std::string error;
    if (!BattleReportText::toMessage(line, contents, error))
        ADD_FAILURE() << "the message line does not parse: " << error;
    return contents;
}

std::vector<unsigned char> battleReport(const std::string& text)
{
    std::vector<unsigned char> report;
    std::string error;
    if (!BattleReportText::toReport(text, report, error))
        ADD_FAILURE() << "the report text does not parse: " << error;
    return report;
}

std::vector<unsigned char> referenceBattleBytes(const std::string& caseName)
{
    TempDir dir;
    const std::string out = dir.file("case.bin");
    const std::string command = "timeout 60 python3 " QEL_SOURCE_DIR "/tests/support/game/battle_wire_reference.py '" +
                                caseName + "' '" + out + "'";
    // A non-zero status also covers a script that overruns: timeout stops it after 60 seconds and
    // exits with 124.
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "the reference encoder wrote no case " << caseName;
        return {};
    }
    const std::string bytes = readWholeFile(out);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

TQDataTransStream* battleStream(const std::vector<unsigned char>& contents)
{
    auto* stream = new TQDataTransStream();
    // The length is passed as 16 bits, so the contents may hold at most 65535 bytes.
    stream->write(contents.data(), static_cast<unsigned short>(contents.size()));
    stream->readCommand();
    // The pool owns the stream from here; a caller that needs it beyond the next drain must retain
    // it.
    stream->autorelease();
    return stream;
}
