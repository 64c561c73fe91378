// The scrolling text area: a vertical scroll box owning one rich text of its width, which keeps the full text it
// was given, takes marked-up text through a parser delegate or plain text in one colour, grows its content to
// the text, reports sets and adds to the node's script handler, and takes keyboard input through its text.
#pragma once

#include "TQHandlerSlot.h"
#include "TQKeyboardType.h"
#include "TQReturnKeyType.h"
#include "TQScrollBox.h"

namespace TQEngine {

class TQText;
class TQTextBoxDelegate;
class TQTextParserDelegate;

class TQTextBox : public TQScrollBox {
public:
    static TQRuntimeClass classTQTextBox;

    // Each a new box after initWithWidthHeight or initWithWidthHeightFont, autoreleased; null when that fails.
    static TQTextBox* boxWithWidthHeight(unsigned int width, unsigned int height);
    static TQTextBox* boxWithWidthHeightFont(unsigned int width, unsigned int height, const char* fontName,
                                             float fontSize);

    TQTextBox() = default;
    ~TQTextBox() override;
    TQTextBox(const TQTextBox&) = delete;
    TQTextBox& operator=(const TQTextBox&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQTextBox; }

    // While set, setText, addText and addLine hand their text to it; not retained.
    virtual TQTextParserDelegate* getParserDelegate() const { return m_parserDelegate; }
    virtual void setParserDelegate(TQTextParserDelegate* delegate) { m_parserDelegate = delegate; }
    // Told of input begin, end and insertions; not retained.
    virtual TQTextBoxDelegate* getInputDelegate() const { return m_inputDelegate; }
    virtual void setInputDelegate(TQTextBoxDelegate* delegate) { m_inputDelegate = delegate; }
    // A default colour whose alpha is not 0 replaces the colour given to plain text.
    virtual const Color4B& getDefColor() const { return m_defColor; }
    virtual void setDefColor(const Color4B& color) { m_defColor = color; }
    // The default font at the content scale × 13 × the UI scale, as a whole number.
    bool initWithWidthHeight(unsigned int width, unsigned int height) override;
    // The scroll box, content (width, height) without culling and without horizontal scrolling, and the text
    // control of the width and font standing at (0, height), its lines growing downward.
    virtual bool initWithWidthHeightFont(unsigned int width, unsigned int height, const char* fontName,
                                         float fontSize);

    // Replaces the text (the parser delegate's setText, or plain text in the colour by the default-colour rule),
    // grows the content to it, keeps it and tells the node's script handler (1, text). Nothing for null.
    void setText(const char* text, const Color4B& color);
    // As setText without clearing; the kept text grows by the text; the script handler hears (0, text).
    void addText(const char* text, const Color4B& color);
    // A line break and then the text; the kept text grows by "\n" and the text; no script notification.
    void addLine(const char* text, const Color4B& color);
    // The text control's top line goes, and the kept text up to and including its first "\n" (all of it
    // without one).
    void removeTopLine();
    // The full text as set, added and line-added, with "\n" between lines.
    const char* getText() const { return m_text.getData(); }
    // Empties the text control and the kept text; the content height never shrinks.
    void clear();
    // The content height grows to the text height when that is larger.
    void resetContentSize();

    TQText* getTextControl() const { return m_textControl; }
    // The text control's line records; 0 without one.
    unsigned int getLineCount() const;

    void setMaxCharCount(unsigned int count);
    unsigned int getMaxCharCount() const;
    unsigned int getCharCount() const;
    void setKeyboardType(TQKeyboardType type);
    TQKeyboardType getKeyboardType() const;
    void setReturnKeyType(TQReturnKeyType type);
    TQReturnKeyType getReturnKeyType() const;
    bool getIsInputing() const;
    void stopInput();
    // Touch input on or off on the text control; either way the parser delegate is dropped.
    void setInputEnabled(bool enabled);

    void luaSetSelectorOnBeginInput(int handler) { m_beginInput.set(handler); }
    void luaSetSelectorOnEndInput(int handler) { m_endInput.set(handler); }
    void luaSetSelectorOnInsertText(int handler) { m_insertText.set(handler); }

private:
    friend class TQText;

    // The plain-text colour: the default colour when its alpha is not 0, else the one given.
    const Color4B& plainColor(const Color4B& color) const;
    void growContentToText();
    void notifyScript(int setOrAdd, const char* text);

    TQTextParserDelegate* m_parserDelegate = nullptr;
    TQTextBoxDelegate* m_inputDelegate = nullptr;
    Color4B m_defColor;
    TQText* m_textControl = nullptr;
    TQHandlerSlot m_beginInput;
    TQHandlerSlot m_endInput;
    TQHandlerSlot m_insertText;
    TQString m_text;
};

} // namespace TQEngine
