// A receiver of keyboard input. The keyboard goes to one delegate at a time; a delegate takes it only when the
// current holder agrees to let go and the delegate agrees to take it. Delegates register themselves with the
// IMEDispatcher for their whole lifetime.
#pragma once

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Asks for the keyboard; true when this delegate holds it afterwards.
    virtual bool attachWithIME();
    // Gives the keyboard up; only the holder can, and only when it agrees to detach.
    virtual bool detachWithIME();

    // Whether the delegate agrees to take or to give up the keyboard; both refuse unless overridden.
    virtual bool canAttachWithIME() { return false; }
    virtual bool canDetachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}

    // Typed text (UTF-8, `length` bytes) and the delete key, while the delegate holds the keyboard.
    virtual void insertText(const char*, int) {}
    virtual void deleteBackward() {}
    // The text being edited; never null.
    virtual const char* getContentText() { return ""; }

protected:
    IMEDelegate();
};
