// Routes keyboard input to the one IMEDelegate that holds the keyboard.
#pragma once

#include "SharedInstance.h"

#include <vector>

class IMEDelegate;

class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    // Delegates register on construction and leave on destruction; a leaving holder frees the keyboard.
    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

    // True when the delegate holds the keyboard afterwards: the holder (if any) must agree to detach and the
    // delegate to attach; the holder is told it detached before the delegate is told it attached.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    // Only the holder detaches, and only when it agrees.
    bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getHolder() const { return m_holder; }

    // To the holder; nothing without one. A null text or a negative length is ignored.
    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    // The holder's text, or "" without one.
    const char* getContentText() const;

private:
    friend struct SharedInstancePolicy<IMEDispatcher>;
    IMEDispatcher() = default;
    bool isRegistered(const IMEDelegate* delegate) const;

    std::vector<IMEDelegate*> m_delegates;
    IMEDelegate* m_holder = nullptr;
};
