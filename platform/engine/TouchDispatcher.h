// Hands each touch event to the delegates: targeted ones first, by ascending priority, with claiming and
// swallowing; then the standard ones, which share one mutable set of the touches left and are served in the
// reverse order of their refreshes during the last drawn frame (the topmost drawn first, a child before its
// parent), skipping those that did not refresh then.
#pragma once

#include "TouchEvent.h"
#include "TouchSet.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TouchDelegate;

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate is registered once; registering it again while it is registered changes nothing. Changes
    // asked for during a dispatch take effect when it ends. The delegate's owner is retained while registered.
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;

    // A drawn node reports its standard delegate as live; made by a node's visit, once per drawn frame.
    void refreshStandardDelegate(TouchDelegate* delegate);
    // The Director brackets the visit of each drawn frame with these.
    void beginFrame();
    void endFrame();

    // One event; the set is the event's touches and is not changed.
    void dispatch(TouchPhase phase, const TouchSet& touches);
    bool isDispatching() const { return m_dispatchDepth > 0; }

private:
    struct Handler;
    struct Change {
        enum Kind { Add, Remove, RemoveAll } kind;
        TouchDelegate* delegate;
        int priority;
        bool targeted;
        bool swallows;
    };

    // What one dispatch works with: the served handlers and the shared set.
    struct DispatchState {
        std::vector<Handler*> targeted;
        std::vector<Handler*> standard;
        TouchSet shared;
    };

    void queueOrApply(const Change& change);
    void apply(const Change& change);
    void remove(TouchDelegate* delegate);
    void collectStandardOrder(std::vector<Handler*>& served) const;
    void serveTargeted(TouchPhase phase, const TouchSet& touches, TouchEvent& event, DispatchState& state);
    void serveStandard(TouchPhase phase, TouchEvent& event, DispatchState& state);

    std::vector<std::unique_ptr<Handler>> m_handlers;
    std::unordered_map<const TouchDelegate*, Handler*> m_byDelegate;
    // Targeted handlers in ascending priority, equal priorities in registration order.
    std::vector<Handler*> m_targeted;
    std::vector<Change> m_pendingChanges;
    int m_dispatchDepth = 0;

    // Refreshes of the frame being drawn and of the last drawn frame, in order.
    std::vector<TouchDelegate*> m_refreshing;
    std::vector<TouchDelegate*> m_lastRefreshed;
    unsigned long long m_frameSerial = 0;
    unsigned long long m_lastDrawnSerial = 0;
    bool m_inFrame = false;

    // Reused by every outermost dispatch, so a steady stream of events allocates nothing.
    DispatchState m_state;
};
