// The queued payment result.
#include "PlatformRunPay.h"

#include "Global.h"
#include "PaymentReport.h"
#include "PaymentStore.h"
#include "PlatformManager.h"
#include "PlatformRunLock.h"
#include "TQFile.h"
#include "TQPath.h"
#include "UserInfoSnapshot.h"

// A payment result is written to the store on the calling thread where possible, then queued for
// the main thread to send. The kept file's path links the two halves: its existence tells the
// drain that the report is still unsent.
PlatformRunPay::PlatformRunPay(int number, const char* first, const char* second)
    : m_number(number), m_first(first ? first : ""), m_second(second ? second : "")
{
}

void PlatformRunPay::creatNewRun(int number, const char* first, const char* second)
{
    PlatformRunPay* entry = new PlatformRunPay(number, first, second);
    const UserInfoSnapshot::Facts facts = UserInfoSnapshot::facts();
    if (!facts.storePath.empty()) {
        const std::string channel = facts.channel.empty() ? PlatformManager::kDefaultChannel : facts.channel;
        entry->m_keptPath = PaymentStore::keep(facts.storePath, facts.record.idAccount,
            PaymentReport(number, channel, entry->m_first.toStdString(), entry->m_second.toStdString()));
        // An empty path means nothing was kept; the channel then stays empty too, and the drain
        // builds the report with the manager's channel.
        if (!entry->m_keptPath.empty())
            entry->m_channel = channel;
    }
    // Queued last, because from here the main thread may run and release the entry at any moment.
    PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&PlatformRunPay::callBack), entry);
}

void PlatformRunPay::callBack()
{
    // A resend of the kept reports that ran before this drain has already sent this one and deleted its file.
    if (!m_keptPath.empty() && !TQFile::isFileExists(m_keptPath.c_str()))
        return;
    const std::string channel =
        m_keptPath.empty() ? PlatformManager::getSingleton()->getChannel().toStdString() : m_channel;
    const PaymentReport report(m_number, channel, m_first.toStdString(), m_second.toStdString());
    if (PaymentReport::serverConnected()) {
        report.send();
        // Deleted only after the send, so a process that dies in between still has the report on
        // disk.
        if (!m_keptPath.empty())
            PaymentStore::remove(m_keptPath);
    } else if (m_keptPath.empty()) {
        PaymentStore::keep(TQPath::getSingleton()->m_storePath.toStdString(),
            Global::getSingleton()->m_userInfo.idAccount, report);
    }
}
