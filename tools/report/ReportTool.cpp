// Argument handling and file access of the report tool; the readable form is the battle library's.
#include "ReportTool.h"

#include "BattleReportText.h"
#include "TQFile.h"
#include "TQOutputStream.h"

namespace {
// Converts a whole file between readable text and report bytes, leaving the format itself to
// BattleReportText. run checks the command, reads the input and then splits: text goes directly
// from bytes to save, while build and body must parse first and can stop with an error. Saving
// comes last on each path, so input that fails to parse leaves the output untouched.
const char kUsage[] = "usage: report build|body|text IN OUT\n";

// Reports its own failure to err, so run only has to turn false into status 1.
bool save(const std::string& path, const void* bytes, std::size_t size, std::ostream& err)
{
    TQOutputStream output;
    output.write(bytes, static_cast<unsigned int>(size));
    if (!output.saveToFile(path.c_str())) {
        err << "report: cannot write " << path << "\n";
        return false;
    }
    return true;
}
} // namespace

int ReportTool::run(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err)
{
    // The count is tested first, which keeps an empty list from being indexed. Since other
    // commands stop here, the code below can take whatever is neither text nor build as body.
    if (arguments.size() != 3 || (arguments[0] != "build" && arguments[0] != "body" && arguments[0] != "text")) {
        err << kUsage;
        return 2;
    }
    const std::string& command = arguments[0];
    const std::string& in = arguments[1];
    const std::string& out = arguments[2];
    std::vector<unsigned char> input;
    if (!TQFile::readWholeFile(in.c_str(), input)) {
        err << "report: cannot read " << in << "\n";
        return 1;
    }
    if (command == "text") {
        const std::string text = BattleReportText::fromReport(input.data(), input.size());
        return save(out, text.data(), text.size(), err) ? 0 : 1;
    }
    const std::string text(input.begin(), input.end());
    std::vector<unsigned char> bytes;
    std::string error;
    const bool parsed = command == "build" ? BattleReportText::toReport(text, bytes, error)
                                           : BattleReportText::toMessage(text, bytes, error);
    if (!parsed) {
        err << "report: " << in << ": " << error << "\n";
        return 1;
    }
    return save(out, bytes.data(), bytes.size(), err) ? 0 : 1;
}
