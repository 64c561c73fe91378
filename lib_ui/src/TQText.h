// The multi-line rich text: text runs, underlined text and image buttons and images laid one after another from
// right to left into lines of a fixed width, with explicit line breaks, wrapping, removal of the top line, a
// blinking cursor, and keyboard input through the IME for the text box that owns it.
#pragma once

#include "IMEDelegate.h"
#include "ObjectArray.h"
#include "TQKeyboardType.h"
#include "TQNode.h"
#include "TQReturnKeyType.h"
#include "TQTextAtlas.h"
#include "TextVectorHeight.h"

namespace TQEngine {

class TQButton;
class TQTextBox;
class TQTextParserDelegate;

// The pen starts at the right edge of the first line (pixels; y is the top of the current line and falls by one
// line height per line). Each item is put with its top-right corner at the pen and moves it left by its width;
// an item that does not fit before the left edge starts a new line at the right edge. Runs are drawn by the
// text itself; buttons and images are its children. One line record per explicit line break.
class TQText : public TQNode, public IMEDelegate {
public:
    static TQRuntimeClass classTQText;

    // Each a new text after init, initWithWidth or initWithWidthFont, autoreleased; null when that fails.
    static TQText* text();
    static TQText* textWithWidth(unsigned int width);
    static TQText* textWithWidthFont(unsigned int width, const char* fontName, float fontSize);

    TQText();
    ~TQText() override;
    TQText(const TQText&) = delete;
    TQText& operator=(const TQText&) = delete;

    // Receives button clicks when the owning box has no parser delegate; not retained.
    virtual TQTextParserDelegate* getParserDelegate() const { return m_parserDelegate; }
    virtual void setParserDelegate(TQTextParserDelegate* delegate) { m_parserDelegate = delegate; }
    // Characters (UTF-8) accepted from the keyboard, 10,000 by default.
    virtual unsigned int getMaxCharCount() const { return m_maxCharCount; }
    virtual void setMaxCharCount(unsigned int count) { m_maxCharCount = count; }
    virtual unsigned int getCharCount() const { return m_charCount; }
    // Asked of the window when input starts.
    virtual TQKeyboardType getKeyboardType() const { return m_keyboardType; }
    virtual void setKeyboardType(TQKeyboardType type) { m_keyboardType = type; }
    virtual TQReturnKeyType getReturnKeyType() const { return m_returnKeyType; }
    virtual void setReturnKeyType(TQReturnKeyType type) { m_returnKeyType = type; }
    virtual const Color4B& getCursorColor() const { return m_cursorColor; }
    virtual void setCursorColor(const Color4B& color) { m_cursorColor = color; }
    // The default font at size 13.
    virtual bool initWithWidth(unsigned int width);
    // The node's init; the width (points), font and size; the pen at the right edge; content size (width, size).
    virtual bool initWithWidthFont(unsigned int width, const char* fontName, float fontSize);

    // The keyboard, agreed only while the shared lock allows: taking it tells the owning box's input delegate
    // and begin-input handler, giving it up the end-input ones.
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // The IME's attach, then the keyboard type, return key and keyboard shown on the window.
    bool attachWithIME() override;
    bool detachWithIME() override;
    // At most `length` bytes of the text, never past its end; dropped whole when it would pass the maximum.
    // With an owning box: its insert-text handler, then its input delegate, which may consume the text; else
    // the text is added in white through the box (or directly without one).
    void insertText(const char* text, int length) override;
    // With an owning box: its kept text loses its last character and is set again in white.
    void deleteBackward() override;
    // The owning box's kept text; null without a box.
    const char* getContentText() override;

    // initWithWidth with the window's width.
    bool init() override;
    TQRuntimeClass* getRuntimeClass() const override { return &classTQText; }
    // The node, the runs in order, then the cursor while inputting and in its visible blink phase.
    void draw() override;
    // A tap that begins and ends inside the inherited clip rectangle, while the clip stays within 10 points
    // of where it was, starts input.
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    // The switch, then the cursor blink every 0.5 s while on.
    void setIsTouchEnabled(bool enabled) override;
    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;

    // The laid-out height in points, less what removeTopLine took away.
    unsigned int getTextHeight() const;
    // Starts a new line when an item of this width (pixels) does not fit before the left edge.
    void adjustmentFocusWithWidth(float itemWidth);
    // A run in the text's font; a run that begins with a line feed or carriage return starts a new line and
    // line record first. A run that cannot be made adds nothing.
    void addNormalText(const char* text, const Color4B& color);
    // An underlined button titled with the text in the text's font; null for a null or empty text.
    TQButton* addTextButton(const char* text, const Color4B& color, int tag);
    // An underlined button of the resource picture at the scale; null when the file is missing.
    TQButton* addImageButton(const char* file, int tag, float scale);
    // An image of the resource picture at the scale; nothing when the file is missing or cannot be shown.
    void addNormalImage(const char* file, float scale);
    // The click target of every button made here: the owning box's parser delegate when it has one, else the
    // text's own. Nothing for null.
    void onButtonClicked(SceneNode* node);

    // Takes the first line record's nodes away and raises the text by its height.
    void removeTopLine();
    // Everything goes: lines, runs, children, the pen back at the start, the char count and the owning box's
    // kept text; the text also returns to where it stood before any removeTopLine.
    void clear();
    // One empty line record when there is none.
    void initList();
    // The cursor blink step.
    void visibleFocus(float elapsed);

    // The box that holds the text and takes its input; not retained.
    TQTextBox* getOwningBox() const { return m_owningBox; }
    void setOwningBox(TQTextBox* box) { m_owningBox = box; }
    bool getIsInputing() const { return m_inputting; }
    const TQTextLines& getLines() const { return m_lines; }
    const ObjectArray<TQTextAtlas>& getRuns() const { return m_runs; }
    // Pixels.
    const Point& getPen() const { return m_pen; }
    unsigned int getLineHeight() const { return m_lineHeight; }
    unsigned int getWidth() const { return m_width; }
    const TQString& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }

private:
    float rightEdge() const;
    void newLine();
    // Puts an item of this pixel size with its top-right corner at the pen, starting a new line first when it
    // does not fit, and lists it on the last line.
    void placeItem(SceneNode* item, const Size& pixels);
    void layTextureRun(TQTextAtlas* run, const Color4B& color);
    void raiseLineHeight(float height);
    TQButton* newButton(int tag);
    // The IME's question whether to take (or give up) the keyboard: the owning box's delegate and handler hear of
    // it, and the inputting flag follows.
    bool agreeToInput(bool taking);

    TQTextParserDelegate* m_parserDelegate = nullptr;
    unsigned int m_maxCharCount = 10000;
    unsigned int m_charCount = 0;
    TQKeyboardType m_keyboardType = TQKeyboardTypeDefault;
    TQReturnKeyType m_returnKeyType = TQReturnKeyDefault;
    Color4B m_cursorColor = Color4B(0, 0, 255, 255);
    TQString m_fontName;
    float m_fontSize = 0;
    unsigned int m_lineHeight = 0;
    unsigned int m_width = 0;
    Point m_pen;
    Point m_touchClipOrigin;
    ObjectArray<TQTextAtlas> m_runs;
    int m_removedHeight = 0;
    // Pixels the text has been raised by removeTopLine since the last clear.
    float m_raisedBy = 0;
    TQTextLines m_lines;
    TQTextBox* m_owningBox = nullptr;
    bool m_touchPending = false;
    bool m_inputting = false;
    bool m_cursorVisible = false;
};

} // namespace TQEngine
