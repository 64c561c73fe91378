// Window-stack controllers.
#include "TQWindowController.h"

#include "Scheduler.h"
#include "TQWindow.h"

namespace TQEngine {

// Pairs a window with its tag for the stack, holding the window from init until destruction, and
// drops the script handler if no stack has taken the controller by its first tick.
int TQWindowController::m_hGuide = 0;

namespace {
ScheduleSelector cleanupCheck() { return scheduleSelector(&TQWindowController::doCleanupIfNotBeAdded); }
} // namespace

TQWindowController* TQWindowController::controllerWithWindow(TQWindow* window)
{
    auto* controller = new TQWindowController();
    controller->autorelease();
    return controller->init(window) ? controller : nullptr;
}

TQWindowController::TQWindowController()
{
    Scheduler::sharedScheduler()->scheduleSelector(cleanupCheck(), this, 0, false);
}

TQWindowController::~TQWindowController() { engineSafeRelease(m_window); }

bool TQWindowController::init(TQWindow* window)
{
    if (!window)
        return false;
    engineAssign(m_window, window);
    m_tag = window->getTag();
    return true;
}

void TQWindowController::cleanup()
{
    m_event.release();
    Scheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(this);
}

void TQWindowController::setTag(int tag)
{
    m_tag = tag;
    // The window has to carry the same tag, because TQWindow::closeSelf finds the controller by
    // it.
    if (m_window)
        m_window->setTag(tag);
}

void TQWindowController::doCleanupIfNotBeAdded(float)
{
    // Unscheduling comes first so the check runs once even for a stacked controller, which skips
    // cleanup.
    Scheduler::sharedScheduler()->unscheduleSelector(cleanupCheck(), this);
    if (!m_navigationController)
        cleanup();
}

} // namespace TQEngine
