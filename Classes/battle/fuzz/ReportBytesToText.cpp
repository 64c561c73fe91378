// Fuzzes writing battle report files as readable text: any bytes give a text that builds them again.
#include "BattleReportText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string written = BattleReportText::fromReport(data, size);
    std::vector<unsigned char> report;
    std::string error;
    if (!BattleReportText::toReport(written, report, error) || report != std::vector<unsigned char>(data, data + size))
        __builtin_trap();
    if (BattleReportText::fromReport(report.data(), report.size()) != written)
        __builtin_trap();
    return 0;
}
