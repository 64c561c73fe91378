// The application instance.
#include "Application.h"

#include "EngineLog.h"

namespace {
Application* g_application = nullptr;
}

Application::Application()
{
    if (g_application)
        EngineLog::log("application: a second instance replaces the first as the shared one");
    g_application = this;
}

Application::~Application()
{
    // An instance that was already replaced leaves the pointer alone, so destroying it late does
    // not clear the newer one.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::sharedApplication() { return g_application; }

bool Application::run()
{
    if (m_started)
        return false;
    // Set before the hooks run, so a nested call, or one after a failed start, answers false.
    m_started = true;
    return initInstance() && didFinishLaunching();
}
