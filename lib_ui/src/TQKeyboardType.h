// The keyboard a text field asks for.
#pragma once

namespace TQEngine {

enum TQKeyboardType : int {
    TQKeyboardTypeDefault = 0,
    TQKeyboardTypeASCIICapable,
    TQKeyboardTypeNumbersAndPunctuation,
    TQKeyboardTypeURL,
    TQKeyboardTypeNumberPad,
    TQKeyboardTypePhonePad,
    TQKeyboardTypeNamePhonePad,
    TQKeyboardTypeEmailAddress,
};

} // namespace TQEngine
