// The payment reports kept in the store until they reach the game server: one file each, written whole, readable
// by the application alone.
#pragma once

#include "PaymentReport.h"

#include <string>
#include <vector>

// A kept report is the file "pay_" + account + "-" + sequence in the store directory, the sequence unique in the
// store and rising, so no report replaces another and their order survives a restart. An older form, "pay_" +
// account alone (one report per account), is still found and sent. Writing, listing and deleting hold one
// process-wide mutex, so Android threads and the main thread may keep and send reports at once.
class PaymentStore {
public:
    // Any thread: keeps the report of the account in the store directory (ending with a separator). The file's
    // full path, or "" when the store is unknown or the report could not be written whole.
    static std::string keep(const std::string& storePath, int account, const PaymentReport& report);
    // The kept reports of the accounts, oldest first: the files of the older form (in the order of the accounts)
    // ahead of the others, which follow their sequence.
    static std::vector<std::string> keptReports(const std::string& storePath, const std::vector<int>& accounts);
    // Any thread: deletes a kept report.
    static void remove(const std::string& path);
};
