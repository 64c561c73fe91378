// Argument handling and the file conversions of the datafile tool.
#include "DataFileTool.h"

#include "DataFile.h"
#include "TQFile.h"
#include "TQOutputStream.h"
#include "Xxtea.h"

#include <memory>

namespace {
// Turns command words into a printed data-file name or one XXTEA pass over a whole file. run picks
// the command; convert settles the key, reads the input, ciphers it in memory and saves as the
// last step. takeKeyOption works on the caller's index instead of a fixed position, so that tools
// with other argument layouts can share it.
const char kUsage[] =
    "usage: datafile name LOGICAL\n"
    "       datafile encipher [--key K] IN OUT\n"
    "       datafile decipher [--key K] IN OUT\n";
} // namespace

int DataFileTool::run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() == 2 && arguments[0] == "name") {
        out << DataFile::nameOf(arguments[1].c_str()) << "\n";
        return 0;
    }
    // The argument count is left to convert, since an optional key changes it.
    if (!arguments.empty() && (arguments[0] == "encipher" || arguments[0] == "decipher"))
        return convert(arguments[0] == "encipher", arguments, err);
    err << kUsage;
    return 2;
}

int DataFileTool::takeKeyOption(const std::vector<std::string>& arguments, size_t& next, std::string& key,
                                std::ostream& err, const char* tool)
{
    // Set before the option is looked for, so a command without --key returns with the build's key
    // and next unmoved.
    key = DataFile::key();
    if (arguments.size() <= next || arguments[next] != "--key")
        return 0;
    // The count is tested first, so a "--key" at the very end gets the same message instead of a
    // read past the list.
    if (arguments.size() <= next + 1 || !DataFile::isValidKey(arguments[next + 1].c_str())) {
        err << tool << ": the key must be three decimal digits\n";
        return 2;
    }
    key = arguments[next + 1];
    next += 2;
    return 0;
}

int DataFileTool::convert(bool encipher, const std::vector<std::string>& arguments, std::ostream& err)
{
    std::string key;
    // Index 0 holds the command. With "encipher --key 123 a b", next goes from 1 to 3 and the
    // count must be 5.
    size_t next = 1;
    if (takeKeyOption(arguments, next, key, err, "datafile") != 0)
        return 2;
    if (arguments.size() != next + 2) {
        err << kUsage;
        return 2;
    }
    const std::string& in = arguments[next];
    const std::string& outPath = arguments[next + 1];

    std::vector<unsigned char> content;
    if (!TQFile::readWholeFile(in.c_str(), content)) {
        err << "datafile: cannot read " << in << "\n";
        return 1;
    }
    const unsigned char* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    unsigned int length = 0;
    // The unique_ptr takes over the buffer, so each return below frees it. The key length of 3
    // rests on the three-digit rule checked for K.
    std::unique_ptr<unsigned char[]> result(
        encipher ? xxtea_encrypt(content.data(), static_cast<unsigned int>(content.size()), keyBytes, 3, &length)
                 : xxtea_decrypt(content.data(), static_cast<unsigned int>(content.size()), keyBytes, 3, &length));
    // A null result ends the command before the output is touched, so an existing OUT keeps its
    // content.
    if (!result) {
        if (encipher)
            err << "datafile: " << in << " is too large to encipher\n";
        else
            err << "datafile: " << in << " does not decipher with this key (a wrong key, a damaged file, or not a data file)\n";
        return 1;
    }
    TQOutputStream output;
    output.write(result.get(), length);
    if (!output.saveToFile(outPath.c_str())) {
        err << "datafile: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
