// The keyboard's holder and the input it receives.
#include "IMEDispatcher.h"

#include "IMEDelegate.h"

#include <algorithm>

// Never purged: delegates living in static storage may still leave it at exit.
IMEDispatcher* IMEDispatcher::sharedDispatcher() { return SharedInstance<IMEDispatcher>::get(); }

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    // Adding a delegate twice has no effect, so its pointer is in the list at most once.
    if (delegate && !isRegistered(delegate))
        m_delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
    // A leaving holder is dropped without didDetachWithIME: this runs from the IMEDelegate
    // destructor, when the derived part is already gone.
    if (m_holder == delegate)
        m_holder = nullptr;
}

bool IMEDispatcher::isRegistered(const IMEDelegate* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || !isRegistered(delegate))
        return false;
    // Both sides are asked before anything changes, so a refusal by either leaves the present
    // holder in place.
    if (m_holder && !m_holder->canDetachWithIME())
        return false;
    if (!delegate->canAttachWithIME())
        return false;
    if (IMEDelegate* previous = m_holder) {
        // The holder is cleared before the callback, so getHolder() gives null during
        // didDetachWithIME. A delegate that attaches again while holding the keyboard also passes
        // through here and gets both callbacks.
        m_holder = nullptr;
        previous->didDetachWithIME();
    }
    m_holder = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || delegate != m_holder || !delegate->canDetachWithIME())
        return false;
    // Cleared before the callback, as in attaching, so the delegate already sees the keyboard as
    // free.
    m_holder = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, int length)
{
    if (m_holder && text && length >= 0)
        m_holder->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (m_holder)
        m_holder->deleteBackward();
}

const char* IMEDispatcher::getContentText() const
{
    if (!m_holder)
        return "";
    const char* text = m_holder->getContentText();
    // An override may still return null; callers get "" in that case.
    return text ? text : "";
}
