// Scoped traces: nested entry and exit lines while tracing is on, nothing while it is off.
#include "EngineLog.h"
#include "TQDetectLogObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The entry line is written when the object is made and the exit line when it goes at the closing
// brace, so it must be a named local.
void inner() { TQDetectLogObject trace("lib_ui/src/TQTable", "void TQEngine::TQTable::reflashData()", 171); }

void outer()
{
    // Still alive while inner() runs, which is why the inner lines stand two spaces deeper and
    // come before this function's exit line.
    TQDetectLogObject trace("lib_ui/src/TQMultiPage", "void TQEngine::TQMultiPage::addPage(TQEngine::TQNode *)", 89);
    inner();
}
} // namespace

TEST(TQDetectLogObject, TracesNestedCallsWhileEnabled)
{
    EngineLog::setEcho(false);
    TQDetectLogObject::setEnabled(true);
    EngineLog::clearRecent();
    outer();
    const std::vector<std::string> expected = {
        "trace > void TQEngine::TQMultiPage::addPage(TQEngine::TQNode *) (lib_ui/src/TQMultiPage:89)",
        "trace   > void TQEngine::TQTable::reflashData() (lib_ui/src/TQTable:171)",
        "trace   < void TQEngine::TQTable::reflashData() (lib_ui/src/TQTable:171)",
        "trace < void TQEngine::TQMultiPage::addPage(TQEngine::TQNode *) (lib_ui/src/TQMultiPage:89)",
    };
    EXPECT_EQ(EngineLog::recentLines(), expected);
}

TEST(TQDetectLogObject, IsSilentByDefaultAndClosesWhatItOpened)
{
    EngineLog::setEcho(false);
    EngineLog::clearRecent();
    EXPECT_FALSE(TQDetectLogObject::isEnabled());
    outer();
    EXPECT_TRUE(EngineLog::recentLines().empty());
    {
        TQDetectLogObject::setEnabled(true);
        TQDetectLogObject trace("src", "f()", 1);
        // Switched off between entry and exit. The exit line must follow all the same, making two
        // lines, or the nesting depth would stay one too deep.
        TQDetectLogObject::setEnabled(false);
    }
    EXPECT_EQ(EngineLog::recentLines().size(), 2u);
}
