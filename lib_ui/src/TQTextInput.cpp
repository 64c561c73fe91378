// The text widgets' shared keyboard lock, character count and keyboard.
#include "TQTextInput.h"

#include "Director.h"
#include "GLView.h"
#include "TQUtf8.h"

namespace TQEngine {

// Holds the keyboard lock and drives the window's keyboard; showKeyboard and hideKeyboard do not
// look at the lock, so a caller must test s_can_detach_input first.
bool s_can_detach_input = true;

unsigned int _calcCharCount(const char* text) { return TQUtf8::charCount(text); }

void showKeyboard(TQKeyboardType type, TQReturnKeyType returnKey)
{
    if (GLView* view = Director::sharedDirector()->getOpenGLView()) {
        // The kinds are set first, so the keyboard comes up with them.
        view->setKeyboardType(type);
        view->setReturnKeyType(returnKey);
        view->setIMEKeyboardState(true);
    }
}

void hideKeyboard()
{
    if (GLView* view = Director::sharedDirector()->getOpenGLView())
        view->setIMEKeyboardState(false);
}

} // namespace TQEngine
