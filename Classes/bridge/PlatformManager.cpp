// The platform manager's calls into the Android platform class, the channel cache, the analytics markers and
// the scripts' payment roads.
#include "PlatformManager.h"

#include "EngineLog.h"
#include "Global.h"
#include "JavaBridge.h"
#include "PaymentReport.h"
#include "PaymentStore.h"
#include "PlatformRunOnLua.h"
#include "Scheduler.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "SharedInstance.h"
#include "TQMessageBox.h"
#include "TQPath.h"
#include "UserInfoSnapshot.h"

PlatformManager* PlatformManager::_singleton = nullptr;

namespace {
constexpr const char* kPlatformClass = "com/qel/platform/PlatformManager";

using Singleton = SharedInstance<PlatformManager, SharedObjectPolicy<PlatformManager>, &PlatformManager::_singleton>;

TQString& channelCache()
{
    static TQString* cache = new TQString(); // lives for the process, across purges of the manager
    return *cache;
}

void callWithoutArguments(const char* method) { JavaBridge::callStaticVoidMethod(kPlatformClass, method, "()V"); }
} // namespace

PlatformManager* PlatformManager::getSingleton() { return Singleton::get(); }

void PlatformManager::purgeSingleton() { Singleton::purge(); }

PlatformManager::PlatformManager() = default;

PlatformManager::~PlatformManager() = default;

TQString PlatformManager::getChannel()
{
    TQString& cache = channelCache();
    if (cache.isEmpty()) {
        if (std::optional<std::string> answer =
                JavaBridge::callStaticStringMethod(kPlatformClass, "getChannel", "()Ljava/lang/String;")) {
            cache = *answer;
            if (!cache.isEmpty())
                UserInfoSnapshot::publishChannel(*answer);
        }
    }
    return cache.isEmpty() ? TQString(kDefaultChannel) : cache;
}

bool PlatformManager::isSDK() { return getChannel().find("qel_", 0) == -1; }

void PlatformManager::platformLogin(std::string& text)
{
    JavaBridge::callStaticVoidMethod(kPlatformClass, "platformLogin", "(Ljava/lang/String;)V", text);
}

void PlatformManager::enterPlatform() { callWithoutArguments("enterPlatform"); }

void PlatformManager::platformUpDate() { callWithoutArguments("platformUpDate"); }

void PlatformManager::logoutPlatform() { callWithoutArguments("logoutPlatform"); }

void PlatformManager::createRole() { callWithoutArguments("createRole"); }

void PlatformManager::levelUp() { callWithoutArguments("levelUp"); }

void PlatformManager::enterGame() { callWithoutArguments("enterGame"); }

void PlatformManager::exitGame() { callWithoutArguments("exitGame"); }

void PlatformManager::platformAnalytics(const char* event, const char* a, const char* b)
{
    if (m_onceAction) {
        if (Global::getAnalyticsAction(event) == 1)
            return;
        // Marked before the call, so an event is never reported twice even when the call does not return.
        Global::setAnalyticsAction(event);
    }
    JavaBridge::callStaticVoidMethod(kPlatformClass, "platformAnalytics",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", event, a, b);
}

void PlatformManager::platformPay(int number, int second, const char* first, const char* last)
{
    if (!PaymentReport::serverConnected())
        return;
    if (isSDK()) {
        if (first && last)
            JavaBridge::callStaticVoidMethod(kPlatformClass, "platformPay", "(IILjava/lang/String;Ljava/lang/String;)V",
                number, second, first, last);
        return;
    }
#if QEL_DEBUG_TRACE
    // A build for testing reports an order it made itself, so the server side can be tried without a store.
    const std::string order = "test" + Global::lltoString(Global::currentTimeInMS());
    PaymentReport(number, getChannel().toStdString(), order, order).send();
#else
    // No store means no purchase: a failed channel look-up must never turn into a report the client made up.
    EngineLog::log("PlatformManager::platformPay: the channel %s has no store; nothing was bought",
        getChannel().getData());
#endif
}

void PlatformManager::checkPlatformPay()
{
    if (!PaymentReport::serverConnected())
        return;
    const std::string store = TQPath::getSingleton()->m_storePath.toStdString();
    const int account = Global::getSingleton()->m_userInfo.idAccount;
    std::vector<int> accounts {0};
    if (account != 0)
        accounts.push_back(account);
    for (const std::string& path : PaymentStore::keptReports(store, accounts)) {
        // A link lost on the way keeps the rest for the next time.
        if (!PaymentReport::serverConnected())
            return;
        std::optional<PaymentReport> report = PaymentReport::readFile(path);
        if (!report) {
            EngineLog::log("PlatformManager::checkPlatformPay: a kept payment report could not be read; it stays");
            continue;
        }
        report->send();
        PaymentStore::remove(path);
    }
}

void PlatformManager::onLoginGame(const char* username, const char* password)
{
    m_username = username ? username : "";
    m_password = password ? password : "";
    TQMessageBox::removeAllMessageBox();
    PlatformRunOnLua::creatNewRun("platformLogin");
}

void PlatformManager::backLogin()
{
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&PlatformManager::callBack), this, 0, false);
}

void PlatformManager::callBack(float elapsed)
{
    (void)elapsed;
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->callGlobalFunction("backLogin");
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&PlatformManager::callBack), this);
}
