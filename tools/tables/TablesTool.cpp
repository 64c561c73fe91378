// Argument handling and the conversions of the tables tool.
#include "TablesTool.h"

#include "DataFile.h"
#include "DataFileTool.h"
#include "TQDirectory.h"
#include "TQFile.h"
#include "TQOutputStream.h"
#include "TableCatalogue.h"
#include "TableText.h"
#include "Xxtea.h"

#include <cstring>
#include <memory>

namespace {
// Runs the build in two passes: the first reads and checks the named files and keeps their
// plaintext in memory, the second enciphers and saves them. A bad file does not end the first
// pass, so one run reports the faulty files together, but it keeps the second pass from starting.
// The second pass stops at its first failure, leaving the files already saved in place. A file's
// base name both picks the design table to check against and decides where the output goes.
const char kUsage[] = "usage: tables build [--key K] ROOT TABLE...\n";

const TableCatalogue::Table* tableNamed(const std::string& logicalName)
{
    // Table indices start at 1, so the last one is kTableCount itself.
    for (unsigned int index = 1; index <= TableCatalogue::kTableCount; ++index) {
        if (logicalName == TableCatalogue::table(index)->fileName)
            return TableCatalogue::table(index);
    }
    return nullptr;
}

std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

int TablesTool::run(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err)
{
    if (arguments.empty() || arguments[0] != "build") {
        err << kUsage;
        return 2;
    }
    std::string key;
    size_t next = 1;
    // ROOT and the tables are counted from next, because a key option shifts them along.
    if (DataFileTool::takeKeyOption(arguments, next, key, err, "tables") != 0)
        return 2;
    // At least a ROOT and one TABLE must remain: "build ROOT" has 2 arguments where 3 are needed.
    if (arguments.size() < next + 2) {
        err << kUsage;
        return 2;
    }
    const std::string& root = arguments[next];
    std::vector<std::pair<std::string, std::string>> converted;
    bool failed = false;
    for (size_t i = next + 1; i < arguments.size(); ++i) {
        std::string plaintext;
        std::string logicalName;
        if (convert(arguments[i], plaintext, logicalName, err))
            converted.emplace_back(logicalName, plaintext);
        else
            failed = true;
    }
    if (failed)
        return 1;
    for (const auto& [logicalName, plaintext] : converted) {
        if (!write(root, logicalName, plaintext, key, err))
            return 1;
    }
    return 0;
}

bool TablesTool::convert(const std::string& path, std::string& plaintext, std::string& logicalName, std::ostream& err)
{
    // Set before the lookup because run hands the same name on to write for the output path.
    logicalName = baseName(path);
    const TableCatalogue::Table* table = tableNamed(logicalName);
    if (!table) {
        err << "tables: " << path << ": \"" << logicalName << "\" is not the name of a design table\n";
        return false;
    }
    std::vector<unsigned char> content;
    if (!TQFile::readWholeFile(path.c_str(), content)) {
        err << "tables: cannot read " << path << "\n";
        return false;
    }
    std::string error;
    if (!TableText::toPlaintext(std::string(content.begin(), content.end()), *table, plaintext, error)) {
        err << "tables: " << path << ": " << error << "\n";
        return false;
    }
    return true;
}

bool TablesTool::write(const std::string& root, const std::string& logicalName, const std::string& plaintext,
                       const std::string& key, std::ostream& err)
{
    const std::string path = root + "/" + DataFile::nameOf(logicalName.c_str());
    // nameOf may put folders before the file name, so the folder is cut from the joined path, not
    // taken from root. The slash added above means rfind finds one.
    if (!TQDirectory::createDirectory(path.substr(0, path.rfind('/')).c_str())) {
        err << "tables: cannot make the folder of " << path << "\n";
        return false;
    }
    unsigned int length = 0;
    // The unique_ptr owns the enciphered buffer and releases it with delete[] on every return
    // below.
    std::unique_ptr<unsigned char[]> bytes(xxtea_encrypt(reinterpret_cast<const unsigned char*>(plaintext.data()),
                                                         static_cast<unsigned int>(plaintext.size()),
                                                         reinterpret_cast<const unsigned char*>(key.data()), 3, &length));
    TQOutputStream output;
    if (bytes)
        output.write(bytes.get(), length);
    // A null buffer skips the write above and is reported with the same message as a failed save.
    if (!bytes || !output.saveToFile(path.c_str())) {
        err << "tables: cannot write " << path << "\n";
        return false;
    }
    return true;
}
