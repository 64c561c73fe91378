// Where a text box hands marked-up text, and where the rich text reports clicks on its buttons.
#pragma once

namespace TQEngine {

class TQButton;
class TQTextBox;

// Held without ownership; nothing deletes a delegate through this interface.
class TQTextParserDelegate {
public:
    // Clears the box's text control, then lays the text into it.
    virtual void setText(TQTextBox* box, const char* text) = 0;
    // Lays the text into the box's text control after what it holds.
    virtual void addText(TQTextBox* box, const char* text) = 0;
    // A line break into the box's text control, then the text.
    virtual void addLine(TQTextBox* box, const char* text) = 0;
    // A text or image button of a rich text was clicked.
    virtual void onScriptButtonClicked(TQButton* button) = 0;

protected:
    ~TQTextParserDelegate() = default;
};

} // namespace TQEngine
