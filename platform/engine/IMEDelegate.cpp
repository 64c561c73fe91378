// Keyboard delegates register with the dispatcher while they live.
#include "IMEDelegate.h"

#include "IMEDispatcher.h"

// Construction and destruction bracket a delegate's registration with the shared dispatcher;
// destroying the holder frees the keyboard, and attach or detach requests are decided there.
IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }
