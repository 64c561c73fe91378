// The single-line input field: the entered text (or a placeholder) in one font, optionally as '*', laid out from
// the right edge with the cursor at its left end; a nine-patch frame or a filled background; keyboard input
// through the IME with a maximum and a minimum count of UTF-8 characters, a digits-only mode, and the line feed
// ending input. A delegate and three script handlers hear of begin, end and insertions.
#pragma once

#include "Color.h"
#include "IMEDelegate.h"
#include "TQHandlerSlot.h"
#include "TQKeyboardType.h"
#include "TQNode.h"
#include "TQReturnKeyType.h"
#include "TQString.h"
#include "UiMetrics.h"

#include <cstdint>

class Texture;
class TQFontTTF;
class TQPoint9Atlas;

namespace TQEngine {

class TQEditDelegate;

class TQEdit : public TQNode, public IMEDelegate {
public:
    static TQRuntimeClass classTQEdit;

    // A new field after init (or initWithFont), autoreleased; null when that fails.
    static TQEdit* edit();
    static TQEdit* editWithFont(const char* fontName, float fontSize);
    TQEdit() = default;
    // Gives the keyboard lock free and closes the keyboard.
    ~TQEdit() override;
    TQEdit(const TQEdit&) = delete;
    TQEdit& operator=(const TQEdit&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQEdit; }

    // Plain accessors: they store or answer, nothing is laid out again or counted.
    virtual TQEditDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQEditDelegate* delegate) { m_delegate = delegate; }
    virtual unsigned int getCharCount() const { return m_charCount; }
    virtual unsigned int getMaxCharCount() const { return m_maxCharCount; }
    virtual void setMaxCharCount(unsigned int count) { m_maxCharCount = count; }
    virtual unsigned int getMinCharCount() const { return m_minCharCount; }
    virtual void setMinCharCount(unsigned int count) { m_minCharCount = count; }
    virtual bool getIsPasswordText() const { return m_password; }
    virtual void setIsPasswordText(bool password) { m_password = password; }
    virtual bool getIsNumberText() const { return m_number; }
    virtual void setIsNumberText(bool number) { m_number = number; }
    virtual const Color4B& getBottomColor() const { return m_bottomColor; }
    virtual void setBottomColor(const Color4B& color) { m_bottomColor = color; }
    virtual const Color4B& getFontColor() const { return m_fontColor; }
    virtual void setFontColor(const Color4B& color) { m_fontColor = color; }
    virtual const Color4B& getCursorColor() const { return m_cursorColor; }
    virtual void setCursorColor(const Color4B& color) { m_cursorColor = color; }
    virtual TQKeyboardType getKeyboardType() const { return m_keyboardType; }
    virtual void setKeyboardType(TQKeyboardType type) { m_keyboardType = type; }
    virtual TQReturnKeyType getReturnKeyType() const { return m_returnKeyType; }
    virtual void setReturnKeyType(TQReturnKeyType type) { m_returnKeyType = type; }

    // The node's init (whose window size stays until a size is set), the font and its size (truncated, 8 bits),
    // the password row's glyphs (else the '*' texture), touches on. False when the node's init fails.
    virtual bool initWithFont(const char* fontName, float fontSize);
    // The entered text; "" when empty.
    const char* getContentText() override { return m_content.getData(); }
    // Both refuse while the keyboard lock is held (some field is below its minimum); otherwise the delegate and
    // the handler hear of it and the field is inputting (or no longer).
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // The IME's attach, then the keyboard kinds and the keyboard shown; the detach hides it.
    bool attachWithIME() override;
    bool detachWithIME() override;
    // The keyboard's input: at most `length` bytes of the text, up to its terminator (nothing when that leaves
    // no byte). Judged on the part before
    // its first line feed: past the maximum it is refused with an alert (and the keyboard closed when it holds no
    // line feed); in number mode a part that does not start with a digit is ignored; the lock follows the
    // minimum, and a line feed under the minimum is ignored. Otherwise the part is appended, a line feed closes
    // the keyboard, and the handler, then (unless it answered 1) the delegate get the whole input.
    void insertText(const char* text, int length) override;
    // Removes the last UTF-8 character; the lock follows the minimum.
    void deleteBackward() override;

    // initWithFont with the default font at uiScale × 18 × the content scale.
    bool init() override;
    // The node's size, the frame fitted and the text placed again.
    void setContentSize(const Size& size) override;
    // The layer's enter, then the cursor blink every 0.5 s.
    void onEnter() override;
    // The node's fill, the frame or the outlined fill, the text (password row, content or placeholder), the
    // cursor while inputting in its visible phase.
    void draw() override;
    // Draws inside a scissor one pixel wider than the field on every side.
    void visit() override;
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;

    // A nine-patch frame from the picture and its layout, fitted to the field; without both files, or when they
    // do not load, the field has no frame.
    void setFrameWithFile(const char* image, const char* layout);
    // Replaces the text and its count; nothing for null or for the text held.
    void setContentText(const char* text);
    // The text shown while the field is empty, in the font colour at 0.3 of its alpha; nothing for null.
    void setPlaceHolder(const char* text);
    bool getIsInputing() const { return m_inputting; }

    // Each releases its event's previous handler.
    void luaSetSelectorOnBeginInput(int handler) { m_beginInput.set(handler); }
    void luaSetSelectorOnEndInput(int handler) { m_endInput.set(handler); }
    void luaSetSelectorOnInsertText(int handler) { m_insertText.set(handler); }

    // The cursor blink step.
    void visibleFocus(float elapsed);

    uint8_t getFontSize() const { return m_fontSize; }
    const char* getFontName() const { return m_fontName.getData(); }

private:
    bool touchInside(const Touch* touch) const;
    // Lays the '*' row out, one per character, when its glyphs exist.
    void layPasswordRow();
    // The content and password rows end at the right edge; the placeholder starts at the left; all centred in
    // height.
    void placeGlyphs();
    // The width (points) of what the cursor stands left of.
    float cursorX() const;

    TQEditDelegate* m_delegate = nullptr;
    unsigned int m_charCount = 0;
    unsigned int m_maxCharCount = 1000;
    unsigned int m_minCharCount = 0;
    bool m_password = false;
    bool m_number = false;
    Color4B m_bottomColor = Color4B(0x10, 0x15, 0x20, 0xFF);
    Color4B m_fontColor = Color4B(255, 255, 255, 255);
    Color4B m_cursorColor = Color4B(255, 255, 255, 255);
    TQKeyboardType m_keyboardType = TQKeyboardTypeDefault;
    TQReturnKeyType m_returnKeyType = TQReturnKeyDefault;
    Texture* m_contentTexture = nullptr;
    Texture* m_placeholderTexture = nullptr;
    Texture* m_starTexture = nullptr;
    TQFontTTF* m_contentGlyphs = nullptr;
    TQFontTTF* m_placeholderGlyphs = nullptr;
    TQFontTTF* m_passwordGlyphs = nullptr;
    TQString m_content;
    TQString m_fontName = TQString(kDefaultFontName);
    uint8_t m_fontSize = 20;
    bool m_inputting = false;
    bool m_cursorVisible = false;
    bool m_touchPending = false;
    TQHandlerSlot m_beginInput;
    TQHandlerSlot m_endInput;
    TQHandlerSlot m_insertText;
    Point m_touchClipOrigin;
    TQPoint9Atlas* m_frame = nullptr;
};

} // namespace TQEngine
