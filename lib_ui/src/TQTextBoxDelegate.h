// What a text box tells the code that follows its keyboard input.
#pragma once

namespace TQEngine {

class TQTextBox;

// Held without ownership; nothing deletes a delegate through this interface.
class TQTextBoxDelegate {
public:
    // The box's text control took the keyboard.
    virtual void onTextBoxBeginInput(TQTextBox* box) = 0;
    // The box's text control gave the keyboard up.
    virtual void onTextBoxEndInput(TQTextBox* box) = 0;
    // Typed text (UTF-8, `length` bytes) within the box's limit; true when the delegate consumed it, so the box
    // does not add it.
    virtual bool onTextBoxInsertText(TQTextBox* box, const char* text, int length) = 0;

protected:
    ~TQTextBoxDelegate() = default;
};

} // namespace TQEngine
