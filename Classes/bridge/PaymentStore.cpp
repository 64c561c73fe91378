// Kept payment reports: names, sequence, the atomic write and the oldest-first listing.
#include "PaymentStore.h"

#include "EngineLog.h"
#include "TQFile.h"
#include "TQOutputStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <tuple>

namespace {
constexpr const char* kPrefix = "pay_";

std::mutex& storeMutex()
{
    static std::mutex* mutex = new std::mutex(); // never destroyed: an Android thread may keep a report during exit
    return *mutex;
}

// One kept report's name: its account, and its sequence (0 for the older form).
struct KeptName {
    int account = 0;
    unsigned long long sequence = 0;
    std::string name;
};

// A whole decimal number in [low, high] written the way the names are made: no plus sign, leading zero or space.
bool readCanonical(const std::string& digits, long long low, long long high, long long& value)
{
    if (digits.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(digits.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high || std::to_string(parsed) != digits)
        return false;
    value = parsed;
    return true;
}

// "pay_<account>" or "pay_<account>-<sequence>"; anything else (a side file of an interrupted write among them) is
// no kept report.
bool parseName(const std::string& name, KeptName& kept)
{
    if (name.compare(0, 4, kPrefix) != 0)
        return false;
    const std::string rest = name.substr(4);
    // The account may be negative, so the sequence's dash is the last one after the first character.
    const size_t dash = rest.size() > 1 ? rest.find('-', 1) : std::string::npos;
    long long account = 0;
    long long sequence = 0;
    if (!readCanonical(rest.substr(0, dash), INT_MIN, INT_MAX, account))
        return false;
    if (dash != std::string::npos && !readCanonical(rest.substr(dash + 1), 1, LLONG_MAX, sequence))
        return false;
    kept.account = static_cast<int>(account);
    kept.sequence = static_cast<unsigned long long>(sequence);
    kept.name = name;
    return true;
}

// Every kept report of the store directory; the caller holds the mutex.
std::vector<KeptName> listKept(const std::string& storePath)
{
    std::vector<KeptName> found;
    DIR* directory = opendir(storePath.c_str());
    if (!directory)
        return found;
    while (dirent* entry = readdir(directory)) {
        KeptName kept;
        if (parseName(entry->d_name, kept) && TQFile::isFileExists((storePath + kept.name).c_str()))
            found.push_back(kept);
    }
    closedir(directory);
    return found;
}
} // namespace

std::string PaymentStore::keep(const std::string& storePath, int account, const PaymentReport& report)
{
    if (storePath.empty())
        return std::string();
    TQOutputStream stream;
    if (!report.writeTo(stream)) {
        EngineLog::log("PaymentStore: a payment report too long to keep was not written");
        return std::string();
    }
    std::lock_guard<std::mutex> lock(storeMutex());
    unsigned long long highest = 0;
    for (const KeptName& kept : listKept(storePath))
        highest = std::max(highest, kept.sequence);
    if (highest >= static_cast<unsigned long long>(LLONG_MAX)) {
        EngineLog::log("PaymentStore: the store holds no free sequence for a payment report");
        return std::string();
    }
    const std::string path = storePath + kPrefix + std::to_string(account) + "-" + std::to_string(highest + 1);
    if (!stream.saveToPrivateFile(path.c_str())) {
        EngineLog::log("PaymentStore: a payment report could not be kept in the store");
        return std::string();
    }
    return path;
}

std::vector<std::string> PaymentStore::keptReports(const std::string& storePath, const std::vector<int>& accounts)
{
    std::vector<KeptName> kept;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        kept = listKept(storePath);
    }
    auto rank = [&accounts](const KeptName& name) {
        return static_cast<size_t>(std::find(accounts.begin(), accounts.end(), name.account) - accounts.begin());
    };
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                   [&](const KeptName& name) { return rank(name) == accounts.size(); }),
        kept.end());
    // The older form first, by account; then the sequence, which is unique in the store.
    std::sort(kept.begin(), kept.end(), [&](const KeptName& a, const KeptName& b) {
        return std::make_tuple(a.sequence, rank(a)) < std::make_tuple(b.sequence, rank(b));
    });
    std::vector<std::string> paths;
    for (const KeptName& name : kept)
        paths.push_back(storePath + name.name);
    return paths;
}

void PaymentStore::remove(const std::string& path)
{
    std::lock_guard<std::mutex> lock(storeMutex());
    TQFile::deleteFile(path.c_str());
}
