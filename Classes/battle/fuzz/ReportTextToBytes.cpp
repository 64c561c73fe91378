// Fuzzes the readable form of battle reports: any text either is refused or builds bytes that come back
// through the written text unchanged.
#include "BattleReportText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<unsigned char> contents;
    std::string error;
    BattleReportText::toMessage(text, contents, error);

    std::vector<unsigned char> report;
    if (!BattleReportText::toReport(text, report, error))
        return 0;
    const std::string written = BattleReportText::fromReport(report.data(), report.size());
    std::vector<unsigned char> again;
    if (!BattleReportText::toReport(written, again, error) || again != report)
        __builtin_trap();
    if (BattleReportText::fromReport(again.data(), again.size()) != written)
        __builtin_trap();
    return 0;
}
