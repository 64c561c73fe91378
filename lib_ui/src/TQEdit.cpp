// The text field: its renderings and their placement, the limits of keyboard input, the IME and touches.
#include "TQEdit.h"

#include "Director.h"
#include "EngineAlert.h"
#include "HeldReference.h"
#include "SaturatingCast.h"
#include "TQDraw.h"
#include "TQEditDelegate.h"
#include "TQFontTTF.h"
#include "TQNinePatchFrame.h"
#include "TQPoint9Atlas.h"
#include "TQTextInput.h"
#include "TQUtf8.h"
#include "Texture.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <cmath>
#include <cstring>
#include <string>

namespace TQEngine {

// Edits and draws one line of text that is anchored to the field's right edge. A tap that was not
// a scroll attaches the IME; its input reaches insertText and deleteBackward, which check the
// limits and pass the new text to setContentText, where the count, the star row and the visible
// rendering are renewed together. Each text is drawn from font glyphs, or from a system-font
// texture when the glyphs cannot be laid out. The flag s_can_detach_input ties the fields
// together: while it is false, because a text is below its minimum, the keyboard can be neither
// taken nor given up.
TQ_RUNTIME_CLASS_RECORD(TQEdit, TQNode);

namespace {
constexpr float kBlinkSeconds = 0.5f;
constexpr float kDefaultFontSize = 18;
// A clip rectangle that moved farther than this (points) since the touch began was scrolled, not tapped.
constexpr float kTapSlop = 10;
constexpr float kCursorWidth = 2;
constexpr float kPlaceholderAlpha = 0.3f;
const Color4B kOutlineColor(121, 158, 105, 255);
const char* const kOverLengthAlert = "نمی توان از حداکثر حد طول فراتر رفت";

float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

ScheduleSelector blinkStep() { return scheduleSelector(&TQEdit::visibleFocus); }

TQFontTTF* newGlyphs(const char* text, const TQString& fontName, uint8_t fontSize, const Color4B& color)
{
    TQFontTTF* glyphs = TQFontTTF::newFontTTF(text, fontName, fontSize, -uiScale().x, 0);
    if (glyphs) {
        glyphs->retain();
        glyphs->updateFontColor(color);
    }
    return glyphs;
}

// Lays the text out again in the glyphs held, or makes them; a failed layout releases them.
void layGlyphs(TQFontTTF*& glyphs, const char* text, const TQString& fontName, uint8_t fontSize,
               const Color4B& color)
{
    // A slot left null tells the caller to fall back to a system-font texture; the next text tries
    // to make fresh glyphs.
    if (!glyphs)
        glyphs = newGlyphs(text, fontName, fontSize, color);
    else if (!glyphs->updateFontQuads(text, color))
        engineClear(glyphs);
}

// The system-font rendering of the text in place of what the slot held; null when it cannot be rendered.
void renderTexture(Texture*& slot, const char* text, const TQString& fontName, uint8_t fontSize)
{
    // Emptied first, so that a failure leaves null and not the picture of the old text. On success
    // the slot takes over the reference that new created, without a further retain.
    engineClear(slot);
    auto* texture = new Texture();
    if (!texture->initWithString(text, fontName.getData(), fontSize)) {
        texture->release();
        return;
    }
    texture->setAntiAliasTexParameters();
    slot = texture;
}

Color4B placeholderColor(const Color4B& font)
{
    Color4B faint = font;
    faint.a = saturatingCast<uint8_t>(font.a * kPlaceholderAlpha);
    return faint;
}

bool startsWithDigit(const std::string& text)
{
    const auto first = static_cast<unsigned char>(text[0]);
    return first >= '0' && first <= '9';
}
} // namespace

TQEdit* TQEdit::edit() { return autoreleasedAfterInit(new TQEdit()); }

TQEdit* TQEdit::editWithFont(const char* fontName, float fontSize)
{
    // Autoreleased before the init, so that a field whose init fails is still freed by the pool.
    auto* edit = new TQEdit();
    edit->autorelease();
    return edit->initWithFont(fontName, fontSize) ? edit : nullptr;
}

TQEdit::~TQEdit()
{
    // A field destroyed while below its minimum would otherwise leave the lock held, and
    // canAttachWithIME would refuse every other field.
    s_can_detach_input = true;
    hideKeyboard();
    engineClear(m_contentTexture);
    engineClear(m_placeholderTexture);
    engineClear(m_starTexture);
    engineClear(m_frame);
    engineClear(m_contentGlyphs);
    engineClear(m_placeholderGlyphs);
    engineClear(m_passwordGlyphs);
}

bool TQEdit::init() { return initWithFont(kDefaultFontName, uiScale().x * kDefaultFontSize * contentScale()); }

bool TQEdit::initWithFont(const char* fontName, float fontSize)
{
    if (!TQNode::init())
        return false;
    if (fontName)
        m_fontName = fontName;
    m_fontSize = saturatingCast<uint8_t>(fontSize);
    // Made with empty text and refilled by layPasswordRow. Without these glyphs draw repeats a
    // single star texture once per character.
    m_passwordGlyphs = newGlyphs("", m_fontName, m_fontSize, m_fontColor);
    if (!m_passwordGlyphs)
        renderTexture(m_starTexture, "*", m_fontName, m_fontSize);
    setIsTouchEnabled(true);
    return true;
}

void TQEdit::setFrameWithFile(const char* image, const char* layout)
{
    if (!image || !layout)
        return;
    engineClear(m_frame);
    m_frame = TQNinePatchFrame::load(image, layout, getContentSizeInPixels());
}

void TQEdit::setContentSize(const Size& size)
{
    TQNode::setContentSize(size);
    TQNinePatchFrame::fit(m_frame, getContentSizeInPixels());
    placeGlyphs();
}

void TQEdit::onEnter()
{
    TQNode::onEnter();
    schedule(blinkStep(), kBlinkSeconds);
}

void TQEdit::visibleFocus(float) { m_cursorVisible = !m_cursorVisible; }

// Content

void TQEdit::setContentText(const char* text)
{
    if (!text || m_content == text)
        return;
    m_content = text;
    // Has to be set before layPasswordRow, which takes the number of stars from it.
    m_charCount = _calcCharCount(text);
    layGlyphs(m_contentGlyphs, text, m_fontName, m_fontSize, m_fontColor);
    layPasswordRow();
    placeGlyphs();
    // At most one rendering is kept: working glyphs release the texture, and glyphs that failed
    // were already cleared by layGlyphs, so the texture replaces them.
    if (m_contentGlyphs)
        engineClear(m_contentTexture);
    else
        renderTexture(m_contentTexture, text, m_fontName, m_fontSize);
}

void TQEdit::layPasswordRow()
{
    if (m_passwordGlyphs)
        m_passwordGlyphs->updateFontQuads(std::string(m_charCount, '*').c_str(), m_fontColor);
}

void TQEdit::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    layGlyphs(m_placeholderGlyphs, text, m_fontName, m_fontSize, placeholderColor(m_fontColor));
    placeGlyphs();
    if (m_placeholderGlyphs)
        engineClear(m_placeholderTexture);
    else
        renderTexture(m_placeholderTexture, text, m_fontName, m_fontSize);
}

void TQEdit::placeGlyphs()
{
    const Size field = getContentSize();
    const float csf = contentScale();
    // A row wider than the field keeps its end visible: it is moved left past the field's left edge.
    auto place = [&](TQFontTTF* glyphs, bool fromRight) {
        if (!glyphs)
            return;
        const Size size = glyphs->getContentSize();
        // Sizes are in points and the draw offset in pixels. In a field 100 wide, a row of 140
        // gets x = -40, or -80 pixels at a content scale of 2, so its last 100 points stay in
        // view.
        const float x = fromRight ? field.width - size.width : 0;
        glyphs->setDrawOffset(Point(x * csf, (field.height - size.height) * 0.5f * csf));
    };
    place(m_contentGlyphs, true);
    place(m_passwordGlyphs, true);
    place(m_placeholderGlyphs, false);
}

// Keyboard

bool TQEdit::canAttachWithIME()
{
    if (!s_can_detach_input)
        return false;
    if (m_delegate)
        m_delegate->onEditBeginInput(this);
    m_beginInput.callWithInt(getTag());
    // Set after the callbacks, so getIsInputing still answers false while they run.
    m_inputting = true;
    return true;
}

bool TQEdit::canDetachWithIME()
{
    if (!s_can_detach_input)
        return false;
    // Cleared before the callbacks, which therefore already see the field as not inputting.
    m_inputting = false;
    if (m_delegate)
        m_delegate->onEditEndInput(this);
    m_endInput.callWithInt(getTag());
    return true;
}

bool TQEdit::attachWithIME()
{
    const bool attached = IMEDelegate::attachWithIME();
    if (attached)
        showKeyboard(m_keyboardType, m_returnKeyType);
    return attached;
}

bool TQEdit::detachWithIME()
{
    const bool detached = IMEDelegate::detachWithIME();
    if (detached)
        hideKeyboard();
    return detached;
}

void TQEdit::insertText(const char* text, int length)
{
    // Never past the text's end, whatever length comes with it.
    const size_t bytes = text && length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0;
    if (bytes == 0)
        return;
    const std::string input(text, bytes);
    const size_t lineFeed = input.find('\n');
    const bool ends = lineFeed != std::string::npos;
    // Without a line feed the position is npos and the whole input is taken. From "ab\ncd" just
    // "ab" can enter the content, though the handler and the delegate are handed all five bytes.
    const std::string appended = input.substr(0, lineFeed);
    // Summed in a wider type so that the addition cannot wrap around. With 8 characters held and 4
    // arriving the total is 12, which a maximum of 10 refuses as a whole; nothing is cut to fit.
    const unsigned long long total =
        static_cast<unsigned long long>(m_charCount) + TQUtf8::charCount(appended.c_str(), appended.size());
    // The alert, the detach and the callbacks may lead to the field's removal, so it is held until
    // the method returns.
    HeldReference hold(this);
    if (total > m_maxCharCount) {
        if (!ends)
            detachWithIME();
        EngineAlert::show(kOverLengthAlert, "");
        return;
    }
    // An empty part passes, so that a lone line feed can still end the input in number mode.
    if (m_number && !appended.empty() && !startsWithDigit(appended))
        return;
    // Updated after the refusals, so refused input leaves the lock as it was, and before
    // detachWithIME, since canDetachWithIME reads it. With a minimum of 5 and a total of 3, plain
    // text is still appended but the lock is held.
    s_can_detach_input = total >= m_minCharCount;
    // Returns before the append, so the part in front of the line feed is dropped too.
    if (ends && !s_can_detach_input)
        return;
    if (!appended.empty())
        setContentText((m_content + appended.c_str()).getData());
    if (ends)
        detachWithIME();
    const int handedLength = static_cast<int>(bytes);
    if (m_insertText.callWithTwoIntsString(getTag(), handedLength, input.c_str()) == 1)
        return;
    if (m_delegate)
        m_delegate->onEditInsertText(this, input.c_str(), handedLength);
}

void TQEdit::deleteBackward()
{
    if (m_content.isEmpty())
        return;
    // A separate copy, so that the text handed to setContentText does not point into the string
    // being replaced. Cutting at the start of the last character removes all its bytes, two for a
    // two-byte letter.
    const std::string kept = m_content.getData();
    setContentText(kept.substr(0, TQUtf8::lastCharStart(kept.data(), kept.size())).c_str());
    s_can_detach_input = m_charCount >= m_minCharCount;
}

// Touches

void TQEdit::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
}

bool TQEdit::touchInside(const Touch* touch) const
{
    const Point local = convertTouchToNodeSpace(touch);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

void TQEdit::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    m_touchPending = false;
    if (!getIsVisible())
        return;
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (touch && getIsClip() && !getClipRect().containsPoint(touch->getLocation()))
        return;
    if (touch && touchInside(touch)) {
        // Remembered so that ccTouchesMoved can tell a scroll from a tap: the clip rectangle moves
        // along with a scrolling container.
        if (getIsClip())
            m_touchClipOrigin = getClipRect().origin;
        m_touchPending = true;
    }
    TQNode::ccTouchesBegan(touches, event);
}

void TQEdit::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    if (m_touchPending && getIsClip()) {
        const Point moved = getClipRect().origin - m_touchClipOrigin;
        if (std::fabs(moved.x) > kTapSlop || std::fabs(moved.y) > kTapSlop)
            m_touchPending = false;
    }
    TQNode::ccTouchesMoved(touches, event);
}

void TQEdit::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    // attachWithIME runs the begin callbacks, which may release the field before the lines after
    // it are reached.
    HeldReference hold(this);
    if (m_touchPending && touches) {
        for (const Touch* touch : *touches) {
            if (touchInside(touch)) {
                attachWithIME();
                // Emptying the set keeps later receivers from acting on the same tap. The loop
                // must stop here, because it walks the set that was just emptied.
                touches->removeAllObjects();
                break;
            }
        }
    }
    TQNode::ccTouchesEnded(touches, event);
    m_touchPending = false;
}

// Drawing

void TQEdit::visit()
{
    const float csf = contentScale();
    // The scissor works in pixels and the conversion yields points, hence the scaling. Starting 1
    // earlier and being 2 larger gives the one-pixel margin on each side.
    Point origin = convertToWorldSpace(Point(0, 0));
    if (csf != 1)
        origin = origin * csf;
    const Size pixels = getContentSizeInPixels();
    // The scissor stays in force for the whole subtree drawn by visit and must be popped once for
    // this push.
    TQDraw::pushScissor(Rect(origin.x - 1, origin.y - 1, pixels.width + 2, pixels.height + 2));
    TQNode::visit();
    TQDraw::popScissor();
}

// Returns the cursor's x, one point left of the text's left end: a field 100 wide with a text of
// 40 gives 59. Three star textures of 10 give 69.
float TQEdit::cursorX() const
{
    const float width = getContentSize().width;
    if (m_password) {
        if (m_passwordGlyphs)
            return width - 1 - m_passwordGlyphs->getContentSize().width;
        if (m_starTexture)
            return width - 1 - m_starTexture->getContentSize().width * static_cast<float>(m_charCount);
        return 1;
    }
    float text = 0;
    if (m_contentGlyphs)
        text = m_contentGlyphs->getContentSize().width;
    else if (m_contentTexture)
        text = m_contentTexture->getContentSize().width;
    // Text wider than the field has its left end out of view, so the cursor is parked just outside
    // the left edge.
    return text > width ? -1 : width - 1 - text;
}

void TQEdit::draw()
{
    TQNode::draw();
    const Size size = getContentSize();
    if (m_frame) {
        m_frame->draw();
    } else if (m_bottomColor.a != 0) {
        // The outline depends on the fill's alpha as well: a fully transparent bottom colour draws
        // neither.
        const Point corners[4] = {Point(0, 0), Point(size.width, 0), Point(size.width, size.height),
                                  Point(0, size.height)};
        TQDraw::drawPolygon(corners, 4, kOutlineColor, 2);
        TQDraw::drawRecttangle(Rect(0, 0, size.width, size.height), m_bottomColor);
    }
    // Textures stand at the right edge, centred in height.
    auto rightAligned = [&](const Texture* texture, float fromRight) {
        const Size t = texture->getContentSize();
        return Point(size.width - fromRight, (size.height - t.height) / 2);
    };
    // The count is tested first, so an empty password field falls through to the placeholder.
    if (m_charCount > 0 && m_password) {
        if (m_passwordGlyphs) {
            m_passwordGlyphs->draw();
        } else if (m_starTexture) {
            const float star = m_starTexture->getContentSize().width;
            // Counting from 1 puts each star's left edge its own width inside: with a star of 10
            // in a field of 100 they stand at 90, 80 and 70.
            for (unsigned int i = 1; i <= m_charCount; ++i)
                TQDraw::drawTextureAtPoint(m_starTexture, rightAligned(m_starTexture, star * static_cast<float>(i)),
                                           m_fontColor, false);
        }
    } else if (m_charCount > 0) {
        if (m_contentGlyphs) {
            m_contentGlyphs->draw();
        } else if (m_contentTexture) {
            const float width = m_contentTexture->getContentSize().width;
            Point at = rightAligned(m_contentTexture, width);
            // A texture too wide for the field starts at the left edge, so its beginning is shown,
            // whereas a glyph row keeps its end in view.
            if (width > size.width)
                at.x = 0;
            TQDraw::drawTextureAtPoint(m_contentTexture, at, m_fontColor, false);
        }
    } else if (m_placeholderGlyphs) {
        m_placeholderGlyphs->draw();
    } else if (m_placeholderTexture) {
        TQDraw::drawTextureAtPoint(m_placeholderTexture,
                                   rightAligned(m_placeholderTexture, m_placeholderTexture->getContentSize().width),
                                   placeholderColor(m_fontColor), false);
    }
    // The blink runs from onEnter on, whether or not the field has the keyboard, so both flags are
    // needed here.
    if (m_inputting && m_cursorVisible) {
        const float x = cursorX();
        TQDraw::drawLine(Point(x, 1), Point(x, size.height - 2), m_cursorColor, kCursorWidth);
    }
}

} // namespace TQEngine
