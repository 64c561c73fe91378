// Alerts are logged and kept in order.
#include "EngineAlert.h"

#include "EngineLog.h"

#include <mutex>

namespace {
// Guards g_alerts, so alerts can be shown, read and cleared from different threads.
std::mutex g_mutex;
std::vector<EngineAlert::Shown> g_alerts;
}

void EngineAlert::show(const char* message, const char* title)
{
    // A std::string cannot be built from null, so null text becomes empty.
    Shown alert{message ? message : "", title ? title : ""};
    // Logged before g_mutex is taken, so a log sink can read the alerts without deadlock.
    EngineLog::log("alert [%s]: %s", alert.title.c_str(), alert.message.c_str());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_alerts.push_back(std::move(alert));
}

std::vector<EngineAlert::Shown> EngineAlert::shownAlerts()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_alerts;
}

void EngineAlert::clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_alerts.clear();
}
