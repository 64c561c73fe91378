// The rich text: right-to-left placement of runs, buttons and images, line records, and keyboard input.
#include "TQText.h"

#include "Director.h"
#include "SaturatingCast.h"
#include "TQButton.h"
#include "TQDraw.h"
#include "TQImage.h"
#include "TQPath.h"
#include "TQTextBox.h"
#include "TQTextBoxDelegate.h"
#include "TQTextInput.h"
#include "TQTextParserDelegate.h"
#include "TQUtf8.h"
#include "Texture.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"
#include "UiMetrics.h"

#include <cmath>
#include <cstring>
#include <string>

namespace TQEngine {

// Lays out text, buttons and images at a pen that moves left and down, in pixels, and feeds
// keyboard input into the same layout. Each add call wraps if needed, places its item, moves the
// pen and lists the item on the last line record. Those records let removeTopLine take content
// away from the top, while the pen and the other items keep their coordinates and the whole node
// is raised instead. Typed text goes through the owning box when there is one, and deleting
// rebuilds the content from the box's kept text.
TQ_RUNTIME_CLASS_RECORD(TQText, TQNode);

namespace {
constexpr float kDefaultFontSize = 13;
constexpr float kBlinkSeconds = 0.5f;
// A clip rectangle that moved farther than this (points) since the touch began was scrolled, not tapped.
constexpr float kTapSlop = 10;
constexpr float kCursorWidth = 2;
const Color4B kWhite(255, 255, 255, 255);

ScheduleSelector blinkStep() { return scheduleSelector(&TQText::visibleFocus); }

float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

bool startsWithLineBreak(const char* text) { return text[0] == '\n' || text[0] == '\r'; }

// Screen y falls downwards while texture v grows downwards, so v0 belongs to the top corners. A
// cell at x 64, 16 wide, in a texture 256 wide spans u from 0.25 to 0.3125.
Quad cellQuad(const Point& topLeft, const Rect& cell, const Size& texture, const Color4B& color)
{
    const float w = cell.size.width, h = cell.size.height;
    const float u0 = cell.origin.x / texture.width, u1 = (cell.origin.x + w) / texture.width;
    const float v0 = cell.origin.y / texture.height, v1 = (cell.origin.y + h) / texture.height;
    Quad quad;
    quad.tl = {{topLeft.x, topLeft.y}, color, {u0, v0}};
    quad.bl = {{topLeft.x, topLeft.y - h}, color, {u0, v1}};
    quad.tr = {{topLeft.x + w, topLeft.y}, color, {u1, v0}};
    quad.br = {{topLeft.x + w, topLeft.y - h}, color, {u1, v1}};
    return quad;
}
} // namespace

TQText* TQText::text() { return autoreleasedAfterInit(new TQText()); }

TQText* TQText::textWithWidth(unsigned int width)
{
    auto* text = new TQText();
    text->autorelease();
    return text->initWithWidth(width) ? text : nullptr;
}

TQText* TQText::textWithWidthFont(unsigned int width, const char* fontName, float fontSize)
{
    auto* text = new TQText();
    text->autorelease();
    return text->initWithWidthFont(width, fontName, fontSize) ? text : nullptr;
}

// One record exists from the start, since the add calls list their items on the last one.
TQText::TQText() { m_lines.emplace_back(); }

TQText::~TQText()
{
    // Buttons that outlive the text must not call back into it.
    for (__TextVectorHeight__& line : m_lines)
        for (EngineObject* node : line.nodes.data())
            if (auto* button = dynamic_cast<TQButton*>(node))
                button->setSelectorOnButtonClicked(nullptr, nullptr);
}

bool TQText::init()
{
    return initWithWidth(saturatingCast<unsigned int>(Director::sharedDirector()->getWinSize().width));
}

bool TQText::initWithWidth(unsigned int width) { return initWithWidthFont(width, kDefaultFontName, kDefaultFontSize); }

bool TQText::initWithWidthFont(unsigned int width, const char* fontName, float fontSize)
{
    if (!TQNode::init())
        return false;
    m_fontName = fontName ? fontName : "";
    m_fontSize = fontSize;
    m_width = width;
    // The width must be set first, as rightEdge reads it: 200 points at a content scale of 2 start
    // the pen at x 400.
    m_pen = Point(rightEdge(), 0);
    setContentSize(Size(static_cast<float>(width), fontSize));
    return true;
}

float TQText::rightEdge() const { return contentScale() * static_cast<float>(m_width); }

// Layout

unsigned int TQText::getTextHeight() const
{
    // The pen's y is the top of the current line, so that line's height is added. Three lines of
    // 20 with the top one removed give 40 - 20 + 20 = 40 pixels, or 20 points at scale 2. A
    // negative result counts as 0.
    const double height = std::fabs(static_cast<double>(m_pen.y)) - m_removedHeight + m_lineHeight;
    const unsigned int pixels = height < 0 ? 0 : saturatingCast<unsigned int>(height);
    const float s = contentScale();
    return s == 1 ? pixels : saturatingCast<unsigned int>(static_cast<float>(pixels) / s);
}

void TQText::initList()
{
    // removeTopLine can take the last record away, and calling back() on an empty list is
    // undefined.
    if (m_lines.empty())
        m_lines.emplace_back();
}

// Closes the current line and adds its height to the last record, so a record that wraps twice at
// line height 20 has gained 40. The line height is not reset: later lines are at least as tall as
// the tallest item since the last clear.
void TQText::newLine()
{
    m_pen.x = rightEdge();
    m_pen.y -= static_cast<float>(m_lineHeight);
    initList();
    m_lines.back().height += m_lineHeight;
}

void TQText::adjustmentFocusWithWidth(float itemWidth)
{
    // An exact fit stays: with the pen at 30, an item 30 wide remains on the line and one of 31
    // wraps. An item wider than the whole line moves down once and then runs past the left edge.
    if (m_pen.x - itemWidth < 0)
        newLine();
}

void TQText::raiseLineHeight(float height)
{
    if (height > static_cast<float>(m_lineHeight))
        m_lineHeight = saturatingCast<unsigned int>(height);
}

// The item's anchor must be its top-right corner (1, 1), because it is put at the pen before the
// pen moves. Wrapping comes before the height is raised, so the step down uses the line height
// without this item.
void TQText::placeItem(SceneNode* item, const Size& pixels)
{
    adjustmentFocusWithWidth(pixels.width);
    item->setPositionInPixels(m_pen);
    m_pen.x -= pixels.width;
    raiseLineHeight(pixels.height);
    initList();
    m_lines.back().nodes.addObject(item);
}

void TQText::addNormalText(const char* text, const Color4B& color)
{
    auto* run = new TQTextAtlas();
    // Runs are drawn by the text, never attached, so the check for unattached nodes must not clean them up.
    run->undoCleanupIfNotBeAdded();
    if (!run->initWithString(text, m_fontName, m_fontSize, color)) {
        run->release();
        return;
    }
    initList();
    if (run->getGlyphs()) {
        // The break comes before the run's glyphs, as a line-break cell does in a texture run.
        if (startsWithLineBreak(text)) {
            // The order matters: newLine adds the finished height to the old record, and only then
            // does the new one begin.
            newLine();
            m_lines.emplace_back();
        }
        run->setDrawAt(m_pen, m_width, m_lineHeight, m_lines);
    } else {
        layTextureRun(run, color);
    }
    m_runs.addObject(run);
    // Read after the layout, which may have added records: a texture run with line breaks is
    // listed whole on the last record it reached.
    m_lines.back().nodes.addObject(run);
    // Gives up the creator's reference; the two lists keep the run alive.
    run->release();
}

void TQText::layTextureRun(TQTextAtlas* run, const Color4B& color)
{
    const Size texture = run->atlasSize();
    for (const GlyphCell& cell : run->getGlyphCells()) {
        if (cell.newline) {
            newLine();
            m_lines.emplace_back();
            continue;
        }
        const float w = cell.rect.size.width;
        adjustmentFocusWithWidth(w);
        // The pen moves first because the quad starts at its left edge: with the pen at 100, a
        // cell 12 wide covers 88 to 100.
        m_pen.x -= w;
        run->addQuad(cellQuad(m_pen, cell.rect, texture, color));
        raiseLineHeight(cell.rect.size.height);
    }
}

// Makes a button ready for placeItem but attaches nothing; the callers first give it a title or
// picture, which decides its size. The click target is this text, which is why the destructor
// clears it.
TQButton* TQText::newButton(int tag)
{
    TQButton* button = TQButton::button();
    if (!button)
        return nullptr;
    button->setAnchorPoint(Point(1, 1));
    button->setTag(tag);
    button->setUnderlineVisibled(true);
    button->setSelectorOnButtonClicked(this, nodeCallbackSelector(&TQText::onButtonClicked));
    return button;
}

TQButton* TQText::addTextButton(const char* text, const Color4B& color, int tag)
{
    if (!text || !*text)
        return nullptr;
    TQButton* button = newButton(tag);
    if (!button)
        return nullptr;
    button->setTitle(text, m_fontName, m_fontSize, color);
    button->setTouchRectScale(1.2f, 1);
    addChild(button);
    placeItem(button, button->getContentSizeInPixels());
    return button;
}

TQButton* TQText::addImageButton(const char* file, int tag, float scale)
{
    TQString* path = file ? TQPath::getResourceFile(file) : nullptr;
    if (!path)
        return nullptr;
    TQButton* button = newButton(tag);
    if (!button)
        return nullptr;
    button->setBackgroundImage(path->getData());
    addChild(button);
    // Taken before scaling and multiplied by hand below, so the line reserves the scaled size: 40
    // by 20 at 0.5 takes 20 by 10.
    const Size pixels = button->getContentSizeInPixels();
    button->setScale(scale);
    placeItem(button, Size(pixels.width * scale, pixels.height * scale));
    return button;
}

void TQText::addNormalImage(const char* file, float scale)
{
    TQString* path = file ? TQPath::getResourceFile(file) : nullptr;
    TQImage* image = path ? TQImage::imageWithFile(path->getData()) : nullptr;
    if (!image)
        return;
    image->setAnchorPoint(Point(1, 1));
    const Size pixels = image->getContentSizeInPixels();
    image->setScale(scale);
    addChild(image);
    placeItem(image, Size(pixels.width * scale, pixels.height * scale));
}

void TQText::onButtonClicked(SceneNode* node)
{
    auto* button = dynamic_cast<TQButton*>(node);
    if (!button)
        return;
    // Looked up at each click, so a delegate changed later also serves buttons made earlier.
    TQTextParserDelegate* delegate = m_owningBox ? m_owningBox->getParserDelegate() : nullptr;
    if (!delegate)
        delegate = m_parserDelegate;
    if (delegate)
        delegate->onScriptButtonClicked(button);
}

void TQText::removeTopLine()
{
    if (m_lines.empty())
        return;
    __TextVectorHeight__& top = m_lines.front();
    // Buttons and images are children and leave through their parent; runs are not, so they leave
    // the draw list. The record still holds each object while the loop runs.
    for (EngineObject* object : top.nodes.data()) {
        auto* widget = dynamic_cast<TQNode*>(object);
        const bool child = widget && (widget->isKindOfClass(&TQImage::classTQImage) ||
                                      widget->isKindOfClass(&TQButton::classTQButton));
        if (child)
            widget->removeFromParentAndCleanup(true);
        else
            m_runs.removeObject(object);
    }
    // The next record's items keep their coordinates, so raising the node by this height brings
    // them to where the removed ones stood. The same height is noted twice: getTextHeight
    // subtracts one total, and clear undoes the move with the other. The record goes last because
    // top refers to it.
    const uint32_t height = top.height;
    m_removedHeight += static_cast<int>(height);
    m_raisedBy += static_cast<float>(height);
    setPositionInPixels(getPositionInPixels() + Point(0, static_cast<float>(height)));
    m_lines.pop_front();
}

// Resets content and layout only; font, width, character limit and the inputting flag stay. The
// owning box's kept text is emptied too, so a caller that still needs it must copy it first, as
// deleteBackward does.
void TQText::clear()
{
    m_lines.clear();
    m_lines.emplace_back();
    m_runs.removeAllObjects();
    removeAllChildrenWithCleanup(true);
    m_pen = Point(rightEdge(), 0);
    m_lineHeight = 0;
    m_charCount = 0;
    if (m_owningBox)
        m_owningBox->m_text = "";
    // New content starts at the top again, and its height counts at once.
    setPositionInPixels(getPositionInPixels() - Point(0, m_raisedBy));
    m_raisedBy = 0;
    m_removedHeight = 0;
}

// Drawing

void TQText::draw()
{
    TQNode::draw();
    for (EngineObject* run : m_runs.data())
        static_cast<TQTextAtlas*>(run)->draw();
    if (!getIsTouchEnabled() || !m_inputting || !m_cursorVisible)
        return;
    // Before anything is laid out the line height is 0, and the font size stands in so that the
    // cursor can be seen.
    const float height =
        static_cast<float>(m_lineHeight ? static_cast<int>(m_lineHeight) : saturatingCast<int>(m_fontSize));
    Point from = m_pen;
    Point to(m_pen.x, m_pen.y - height);
    // The pen is in pixels but the line is drawn in points.
    const float s = contentScale();
    if (s != 1) {
        from = Point(from.x / s, from.y / s);
        to = Point(to.x / s, to.y / s);
    }
    TQDraw::drawLine(from, to, m_cursorColor, kCursorWidth);
}

void TQText::setIsTouchEnabled(bool enabled)
{
    TQNode::setIsTouchEnabled(enabled);
    // Stopped in both cases, so that enabling twice does not leave two blink timers and disabling
    // leaves none.
    unschedule(blinkStep());
    if (enabled)
        schedule(blinkStep(), kBlinkSeconds);
}

void TQText::visibleFocus(float) { m_cursorVisible = !m_cursorVisible; }

// Touches

void TQText::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
}

void TQText::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    // Only a clipped text can have a tap pending; without a clip rectangle, touches do not start
    // input here.
    m_touchPending = false;
    if (!getIsVisible())
        return;
    if (getIsClip()) {
        m_touchClipOrigin = getClipRect().origin;
        Touch* touch = touches ? touches->anyObject() : nullptr;
        m_touchPending = touch && getClipRect().containsPoint(touch->getLocation());
    }
    TQNode::ccTouchesBegan(touches, event);
}

void TQText::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    // Compares the clip's origin, not the finger's path. Once scrolling has cancelled the tap,
    // moving back does not restore it; the next touch must begin again.
    if (m_touchPending && getIsClip()) {
        const Point& origin = getClipRect().origin;
        const Point moved = origin - m_touchClipOrigin;
        if (std::fabs(moved.x) > kTapSlop || std::fabs(moved.y) > kTapSlop)
            m_touchPending = false;
    }
    TQNode::ccTouchesMoved(touches, event);
}

void TQText::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (m_touchPending && touch && getIsClip() && !m_inputting && getClipRect().containsPoint(touch->getLocation())) {
        attachWithIME();
        // Emptied so that the base handler, called next, does not act on the tap that opened the
        // keyboard.
        touches->removeAllObjects();
    }
    TQNode::ccTouchesEnded(touches, event);
    m_touchPending = false;
}

// Keyboard

bool TQText::canAttachWithIME() { return agreeToInput(true); }

bool TQText::canDetachWithIME() { return agreeToInput(false); }

// A refusal comes before anyone is told and leaves the inputting flag alone. Otherwise the
// delegate hears first, then the handler, and the flag changes last, so both still see the old
// state.
bool TQText::agreeToInput(bool taking)
{
    if (!s_can_detach_input)
        return false;
    if (TQTextBox* box = m_owningBox) {
        if (TQTextBoxDelegate* delegate = box->getInputDelegate()) {
            if (taking)
                delegate->onTextBoxBeginInput(box);
            else
                delegate->onTextBoxEndInput(box);
        }
        (taking ? box->m_beginInput : box->m_endInput).callWithInt(box->getTag());
    }
    m_inputting = taking;
    return true;
}

bool TQText::attachWithIME()
{
    const bool attached = IMEDelegate::attachWithIME();
    if (attached)
        showKeyboard(m_keyboardType, m_returnKeyType);
    return attached;
}

bool TQText::detachWithIME()
{
    // The flag falls whatever the IME answers, which stops the cursor; the keyboard is hidden only
    // after a successful detach.
    m_inputting = false;
    const bool detached = IMEDelegate::detachWithIME();
    if (detached)
        hideKeyboard();
    return detached;
}

void TQText::insertText(const char* text, int length)
{
    const size_t bytes = text && length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0;
    if (bytes == 0)
        return;
    const std::string piece(text, bytes);
    const unsigned int count = _calcCharCount(piece.c_str());
    // Summed in a wider type so that it cannot wrap. With a maximum of 10 and 8 characters
    // present, a piece of 3 is dropped whole and one of 2 is taken.
    if (static_cast<unsigned long long>(m_charCount) + count > m_maxCharCount)
        return;
    const int pieceLength = static_cast<int>(bytes);
    if (TQTextBox* box = m_owningBox) {
        // The handler hears of the piece even when the delegate then consumes it; a consumed piece
        // is not counted.
        box->m_insertText.callWithTwoIntsString(box->getTag(), pieceLength, piece.c_str());
        TQTextBoxDelegate* delegate = box->getInputDelegate();
        if (delegate && delegate->onTextBoxInsertText(box, piece.c_str(), pieceLength))
            return;
        m_charCount += count;
        s_can_detach_input = true;
        box->addText(piece.c_str(), kWhite);
        return;
    }
    m_charCount += count;
    s_can_detach_input = true;
    addNormalText(piece.c_str(), kWhite);
}

void TQText::deleteBackward()
{
    TQTextBox* box = m_owningBox;
    if (!box)
        return;
    // A copy, because clear empties the box's kept text.
    const std::string kept = box->getText();
    if (kept.empty())
        return;
    // A byte offset, so a multi-byte character goes whole: "añ" is 3 bytes, its last character
    // starts at 1, and "a" remains.
    const size_t last = TQUtf8::lastCharStart(kept.data(), kept.size());
    clear();
    if (last == 0)
        return;
    const std::string rest = kept.substr(0, last);
    box->setText(rest.c_str(), kWhite);
    // Counted anew after the rebuild, since clear has set the count to 0.
    m_charCount = _calcCharCount(rest.c_str());
}

const char* TQText::getContentText() { return m_owningBox ? m_owningBox->getText() : nullptr; }

} // namespace TQEngine
