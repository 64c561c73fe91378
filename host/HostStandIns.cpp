// The stand-ins' answers and call log, through the stand-ins' own record (com.qel.support.Recorder).
#include "HostStandIns.h"

#include "EngineLog.h"
#include "HostOptions.h"
#include "JavaBridge.h"

#include <string>

namespace {
constexpr const char* kRecorder = "com/qel/support/Recorder";

bool setString(const char* key, const std::string& value)
{
    return JavaBridge::callStaticVoidMethod(kRecorder, "setString", "(Ljava/lang/String;Ljava/lang/String;)V", key,
        value);
}

// Calls whose arguments never reach the log.
bool carriesSecrets(const std::string& call)
{
    for (const char* method : {"com/qel/platform/PlatformManager.platformLogin(",
             "com/qel/platform/PlatformManager.platformPay("})
        if (call.compare(0, std::char_traits<char>::length(method), method) == 0)
            return true;
    return false;
}
} // namespace

bool HostStandIns::answer(const HostOptions& options)
{
    bool set = setString("com/qel/platform/PlatformManager.getChannel", options.channel());
    set = JavaBridge::callStaticVoidMethod(kRecorder, "setInt", "(Ljava/lang/String;I)V",
              "com/qel/util/DeviceManager.getVersionCode", options.versionCode()) &&
          set;
    if (!options.storeLogin().empty())
        set = setString("com/qel/platform/PlatformManager.platformLogin", options.storeLogin()) && set;
    return set;
}

void HostStandIns::logNewCalls()
{
    const int count = JavaBridge::callStaticIntMethod(kRecorder, "count", "()I").value_or(m_logged);
    for (; m_logged < count; ++m_logged) {
        const std::string call =
            JavaBridge::callStaticStringMethod(kRecorder, "call", "(I)Ljava/lang/String;", m_logged).value_or("");
        const std::string arguments = carriesSecrets(call)
            ? "arguments withheld"
            : JavaBridge::callStaticStringMethod(kRecorder, "argumentLine", "(I)Ljava/lang/String;", m_logged)
                  .value_or("");
        EngineLog::log("host: Java call %s (%s)", call.c_str(), arguments.c_str());
    }
}
