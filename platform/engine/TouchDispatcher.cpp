// Touch dispatch to targeted and standard delegates.
#include "TouchDispatcher.h"

#include "EngineLog.h"
#include "EngineObject.h"
#include "Touch.h"
#include "TouchDelegate.h"

#include <algorithm>

// Routes each batch of touches first to targeted delegates by priority, then passes what they have
// not swallowed to standard delegates, the latest refreshed first. Handlers hold the registrations
// and own a reference to each delegate's owner. The standard order comes from the last finished
// frame, recorded between beginFrame and endFrame. While a dispatch runs, registrations and
// removals wait in a queue, so the handler pointers in use stay valid.
struct TouchDispatcher::Handler {
    TouchDelegate* delegate;
    // Stored at registration, so removal releases the same object that was retained.
    EngineObject* owner;
    int priority;
    bool targeted;
    // A claimed touch is then withheld from later targeted delegates and from the standard ones.
    bool swallows;
    // Targeted: the touches this delegate claimed in began, until they end.
    std::vector<Touch*> claimed;
    // Standard: the frame and the place of the delegate's latest refresh.
    unsigned long long refreshSerial = 0;
    std::size_t refreshIndex = 0;

    bool claims(const Touch* touch) const
    {
        return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
    }
    void claim(Touch* touch)
    {
        // The reference keeps the pointer valid between phases, so a new touch cannot reuse its
        // address and pass for a claimed one.
        touch->retain();
        claimed.push_back(touch);
    }
    void unclaim(Touch* touch)
    {
        auto it = std::find(claimed.begin(), claimed.end(), touch);
        if (it == claimed.end())
            return;
        claimed.erase(it);
        touch->release();
    }
    // A delegate removed in the middle of a touch still holds claims, which are given back here.
    ~Handler()
    {
        for (Touch* touch : claimed)
            touch->release();
    }
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher()
{
    m_pendingChanges.clear();
    // Calls apply directly, so the handlers go at once and their owners are released.
    apply({Change::RemoveAll, nullptr, 0, false, false});
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority)
{
    queueOrApply({Change::Add, delegate, priority, false, false});
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches)
{
    queueOrApply({Change::Add, delegate, priority, true, swallowsTouches});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    queueOrApply({Change::Remove, delegate, 0, false, false});
}

void TouchDispatcher::removeAllDelegates() { queueOrApply({Change::RemoveAll, nullptr, 0, false, false}); }

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const { return m_byDelegate.count(delegate) != 0; }

// Changes take effect at once outside a dispatch; inside one they wait until the outermost
// dispatch ends. Until then isRegistered gives the old answer, and a removed delegate can still be
// called.
void TouchDispatcher::queueOrApply(const Change& change)
{
    if (change.kind != Change::RemoveAll && !change.delegate)
        return;
    if (m_dispatchDepth == 0) {
        apply(change);
        return;
    }
    // A delegate waiting to be added stays alive until then.
    if (change.kind == Change::Add)
        change.delegate->touchDelegateOwner()->retain();
    m_pendingChanges.push_back(change);
}

void TouchDispatcher::apply(const Change& change)
{
    switch (change.kind) {
    case Change::Add: {
        // A second registration is ignored: the first priority and mode stay until the delegate is
        // removed.
        if (isRegistered(change.delegate))
            return;
        auto handler = std::make_unique<Handler>();
        handler->delegate = change.delegate;
        handler->owner = change.delegate->touchDelegateOwner();
        handler->owner->retain();
        handler->priority = change.priority;
        handler->targeted = change.targeted;
        handler->swallows = change.swallows;
        if (handler->targeted) {
            // Lower numbers are served first and equal ones in order of registration: adding 0 to
            // 0, 0, 5 places it third.
            auto at = std::upper_bound(m_targeted.begin(), m_targeted.end(), change.priority,
                                       [](int priority, const Handler* h) { return priority < h->priority; });
            m_targeted.insert(at, handler.get());
        }
        m_byDelegate.emplace(change.delegate, handler.get());
        m_handlers.push_back(std::move(handler));
        return;
    }
    case Change::Remove:
        remove(change.delegate);
        return;
    case Change::RemoveAll:
        // The list is checked anew each time, since releasing an owner may remove further
        // handlers.
        while (!m_handlers.empty())
            remove(m_handlers.back()->delegate);
        return;
    }
}

void TouchDispatcher::remove(TouchDelegate* delegate)
{
    auto found = m_byDelegate.find(delegate);
    if (found == m_byDelegate.end())
        return;
    Handler* handler = found->second;
    m_byDelegate.erase(found);
    m_targeted.erase(std::remove(m_targeted.begin(), m_targeted.end(), handler), m_targeted.end());
    auto owned = std::find_if(m_handlers.begin(), m_handlers.end(),
                              [handler](const std::unique_ptr<Handler>& h) { return h.get() == handler; });
    // Taken out of the list first, so the handler outlives its entry and the lists are already
    // consistent when the owner is released.
    std::unique_ptr<Handler> gone = std::move(*owned);
    m_handlers.erase(owned);
    // Last: releasing the owner may destroy it, and its destructor may come back here.
    EngineObject* owner = gone->owner;
    gone.reset();
    owner->release();
}

// Counts only between beginFrame and endFrame, and only for registered standard delegates. Each
// call appends an entry, and the handler remembers the newest.
void TouchDispatcher::refreshStandardDelegate(TouchDelegate* delegate)
{
    if (!m_inFrame)
        return;
    auto found = m_byDelegate.find(delegate);
    if (found == m_byDelegate.end() || found->second->targeted)
        return;
    found->second->refreshSerial = m_frameSerial;
    found->second->refreshIndex = m_refreshing.size();
    m_refreshing.push_back(delegate);
}

void TouchDispatcher::beginFrame()
{
    ++m_frameSerial;
    m_refreshing.clear();
    m_inFrame = true;
}

void TouchDispatcher::endFrame()
{
    m_inFrame = false;
    // The finished list replaces the previous one, so touches between frames follow the last
    // completed drawing.
    m_lastRefreshed.swap(m_refreshing);
    m_refreshing.clear();
    m_lastDrawnSerial = m_frameSerial;
}

// Walks the refreshes backwards, so the last one is served first. For refreshes A, B, A the
// handler of A remembers index 2: A is served, then B, and the entry at 0 is skipped. The stored
// delegates serve only as lookup keys, so entries of removed ones drop out without being called.
void TouchDispatcher::collectStandardOrder(std::vector<Handler*>& served) const
{
    served.clear();
    for (std::size_t i = m_lastRefreshed.size(); i > 0; --i) {
        auto found = m_byDelegate.find(m_lastRefreshed[i - 1]);
        if (found == m_byDelegate.end())
            continue;
        const Handler* handler = found->second;
        // Only the latest refresh of a delegate counts; a delegate registered anew has not refreshed yet.
        if (handler->targeted || handler->refreshSerial != m_lastDrawnSerial || handler->refreshIndex != i - 1)
            continue;
        served.push_back(found->second);
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches)
{
    if (touches.empty())
        return;
    // A dispatch from inside a dispatch works on its own state, so the outer one's lists stay intact.
    std::unique_ptr<DispatchState> nested;
    if (m_dispatchDepth > 0)
        nested = std::make_unique<DispatchState>();
    DispatchState& state = nested ? *nested : m_state;
    ++m_dispatchDepth;
    TouchEvent event(phase, touches);
    // A working copy: swallowing or removing touches changes this set and leaves the caller's
    // alone.
    state.shared = touches;
    state.targeted.assign(m_targeted.begin(), m_targeted.end());
    serveTargeted(phase, touches, event, state);
    // When targeted delegates swallowed every touch, no standard delegate is called.
    if (!state.shared.empty())
        serveStandard(phase, event, state);
    state.shared.removeAllObjects();
    // Only the outermost dispatch applies the queue, because outer loops still use the handlers.
    if (--m_dispatchDepth > 0)
        return;
    std::vector<Change> changes;
    // Swapped out first, so the loop walks a local list even if applying a change leads to another
    // dispatch.
    changes.swap(m_pendingChanges);
    for (const Change& change : changes) {
        apply(change);
        // Gives back the reference taken while queueing. The handler has its own by now, and a
        // duplicate registration is balanced too.
        if (change.kind == Change::Add)
            change.delegate->touchDelegateOwner()->release();
    }
}

// Offers each touch to the targeted delegates in priority order. Several can claim the same touch
// as long as none of them swallows it; later phases go only to those that claimed it.
void TouchDispatcher::serveTargeted(TouchPhase phase, const TouchSet& touches, TouchEvent& event, DispatchState& state)
{
    for (Touch* touch : touches) {
        for (Handler* handler : state.targeted) {
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = handler->delegate->ccTouchBegan(touch, &event);
                if (claimed)
                    handler->claim(touch);
            } else if (handler->claims(touch)) {
                claimed = true;
                if (phase == TouchPhase::Moved) {
                    handler->delegate->ccTouchMoved(touch, &event);
                } else {
                    if (phase == TouchPhase::Ended)
                        handler->delegate->ccTouchEnded(touch, &event);
                    else
                        handler->delegate->ccTouchCancelled(touch, &event);
                    // Comes after the callback, so the claim's reference keeps the touch alive
                    // during it.
                    handler->unclaim(touch);
                }
            }
            // Tested in every phase, so a swallowed touch stays hidden from standard delegates
            // until it ends. With touches 1 and 2 and only 1 swallowed, they receive just 2.
            if (claimed && handler->swallows) {
                state.shared.removeObject(touch);
                break;
            }
        }
    }
}

void TouchDispatcher::serveStandard(TouchPhase phase, TouchEvent& event, DispatchState& state)
{
    // Collected after the targeted callbacks, into a list of this dispatch's own state, so a
    // nested dispatch cannot disturb the loop.
    collectStandardOrder(state.standard);
    // Every delegate is called, also after an earlier one emptied the shared set.
    for (Handler* handler : state.standard) {
        TouchDelegate* delegate = handler->delegate;
        switch (phase) {
        case TouchPhase::Began:
            delegate->ccTouchesBegan(&state.shared, &event);
            break;
        case TouchPhase::Moved:
            delegate->ccTouchesMoved(&state.shared, &event);
            break;
        case TouchPhase::Ended:
            delegate->ccTouchesEnded(&state.shared, &event);
            break;
        case TouchPhase::Cancelled:
            delegate->ccTouchesCancelled(&state.shared, &event);
            break;
        }
    }
}
