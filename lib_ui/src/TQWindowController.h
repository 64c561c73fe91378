// The unit of the window stack: a window, the tag it is known by, the hooks the stack calls at each step and the
// script handler told of those steps. A controller that is not stacked by the next tick cleans itself up.
#pragma once

#include "EngineObject.h"
#include "LuaControllerEvent.h"
#include "TQHandlerSlot.h"

namespace TQEngine {

class TQNavigationController;
class TQWindow;

class TQWindowController : public EngineObject {
public:
    // The guide's handler, called with (tag, 0) after every push animation.
    static int m_hGuide;

    // A new controller of the window, autoreleased; null for a null window.
    static TQWindowController* controllerWithWindow(TQWindow* window);
    // Schedules the one-shot check of the next tick.
    TQWindowController();
    ~TQWindowController() override;
    TQWindowController(const TQWindowController&) = delete;
    TQWindowController& operator=(const TQWindowController&) = delete;

    // A being-removed mark for subclasses and scripts; the stack does not use it.
    virtual bool getRemoveIng() const { return m_removeIng; }
    virtual void setRemoveIng(bool removing) { m_removeIng = removing; }
    // Keeps the window (replacing one held before) and takes its tag; false for null.
    virtual bool init(TQWindow* window);
    // Hooks of the stack's steps, for subclasses.
    virtual void onPushEnded() {}
    virtual void onPopBegan() {}
    virtual void onAddEnded() {}
    virtual void onRemovBegan() {}
    virtual void onBackToSelf() {}
    // Releases the event handler and unschedules the controller's selectors: it hears nothing more.
    virtual void cleanup();

    // The tag, which the window takes too.
    void setTag(int tag);
    int getTag() const { return m_tag; }
    TQWindow* getWindow() const { return m_window; }
    // The stack that holds the controller, or null.
    TQNavigationController* bindNavigationController() const { return m_navigationController; }
    // Set and cleared by the stack.
    void setNavigationController(TQNavigationController* stack) { m_navigationController = stack; }

    // Called with (tag, LuaControllerEvent).
    void luaSetSelectorOnEvent(int handler) { m_event.set(handler); }
    static void luaSetSelectorOnGuide(int handler) { TQHandlerSlot::assign(m_hGuide, handler); }
    // The event handler with (tag, event).
    void fireEvent(LuaControllerEvent event) const { m_event.callWithTwoInts(m_tag, event); }

    // At the first tick after construction: a controller that no stack holds is cleaned up. Runs once.
    void doCleanupIfNotBeAdded(float elapsed);

private:
    bool m_removeIng = false;
    TQWindow* m_window = nullptr;
    int m_tag = -1;
    TQHandlerSlot m_event;
    TQNavigationController* m_navigationController = nullptr;
};

} // namespace TQEngine
