// The keyboard lock, the character count and the keyboard on the window, which the rich text and the text field
// share.
#pragma once

#include "TQKeyboardType.h"
#include "TQReturnKeyType.h"

namespace TQEngine {

// While false, neither the rich text nor the text field takes or gives up the keyboard, so the keyboard can
// neither leave the widget that holds it nor move to another. Process-wide; true at start.
extern bool s_can_detach_input;

// The UTF-8 characters of a NUL-terminated text, counted by lead byte (0xxxxxxx 1 byte, 110xxxxx 2, 1110xxxx 3,
// 11110xxx 4, 111110xx 5, 0xFC and 0xFE 6, any other byte 1); a character cut short by the terminator ends the
// count. 0 for null.
unsigned int _calcCharCount(const char* text);

// The window's keyboard of the kinds shown, or hidden; nothing without a window.
void showKeyboard(TQKeyboardType type, TQReturnKeyType returnKey);
void hideKeyboard();

} // namespace TQEngine
