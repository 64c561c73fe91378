// The text box.
#include "TQTextBox.h"

#include "Director.h"
#include "SaturatingCast.h"
#include "ScriptEngine.h"
#include "TQText.h"
#include "TQTextParserDelegate.h"
#include "UiMetrics.h"

#include <string>

namespace TQEngine {

// Keeps a scrolling text area in step with the text it is given. setText, addText and addLine hand
// the text to the parser delegate if one is set, else to the text control as plain text, then grow
// the content and update m_text. The control is a child of the box and the two point at each
// other, so the destructor cuts the control's link back. Until initWithWidthHeightFont has
// succeeded there is no control, and these three calls do nothing.
TQ_RUNTIME_CLASS_RECORD(TQTextBox, TQScrollBox);

namespace {
constexpr float kDefaultFontSize = 13;
}

TQTextBox* TQTextBox::boxWithWidthHeight(unsigned int width, unsigned int height)
{
    auto* box = new TQTextBox();
    // Autoreleased before the init, so a failed init can simply return null and the pool frees the
    // box.
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

TQTextBox* TQTextBox::boxWithWidthHeightFont(unsigned int width, unsigned int height, const char* fontName,
                                             float fontSize)
{
    auto* box = new TQTextBox();
    box->autorelease();
    return box->initWithWidthHeightFont(width, height, fontName, fontSize) ? box : nullptr;
}

TQTextBox::~TQTextBox()
{
    // A text control that outlives its box must not reach it.
    if (m_textControl)
        m_textControl->setOwningBox(nullptr);
}

bool TQTextBox::initWithWidthHeight(unsigned int width, unsigned int height)
{
    // A content scale of 2 and a UI scale of 1.5 give 2 × 13 × 1.5 = 39.
    const float size = Director::sharedDirector()->getContentScaleFactor() * kDefaultFontSize * uiScale().x;
    return initWithWidthHeightFont(width, height, kDefaultFontName, static_cast<float>(saturatingCast<int>(size)));
}

bool TQTextBox::initWithWidthHeightFont(unsigned int width, unsigned int height, const char* fontName,
                                        float fontSize)
{
    if (!TQScrollBox::initWithWidthHeight(width, height))
        return false;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setIncreaseRender(false);
    auto* text = new TQText();
    if (!text->initWithWidthFont(width, fontName, fontSize)) {
        text->release();
        return false;
    }
    text->setOwningBox(this);
    text->setPosition(Point(0, static_cast<float>(height)));
    addChild(text);
    // The child list now keeps the control alive, so the creation reference is dropped and
    // m_textControl stays a plain pointer without a reference of its own.
    text->release();
    m_textControl = text;
    setScrollHorizontal(false);
    return true;
}

// The result refers to the member or to the argument itself, so it is good only while that one
// stays alive and unchanged.
const Color4B& TQTextBox::plainColor(const Color4B& color) const { return m_defColor.a != 0 ? m_defColor : color; }

void TQTextBox::growContentToText()
{
    if (!m_textControl)
        return;
    const float height = static_cast<float>(m_textControl->getTextHeight());
    // A content height of 300 stays for a text height of 250 and becomes 420 for one of 420.
    if (height > getContentSize().height)
        setContentSize(Size(getContentSize().width, height));
}

void TQTextBox::notifyScript(int setOrAdd, const char* text)
{
    const int handler = getScriptHandler();
    if (ScriptEngine* engine = TQHandlerSlot::engineFor(handler))
        engine->callHandlerWithIntString(handler, setOrAdd, text);
}

void TQTextBox::setText(const char* text, const Color4B& color)
{
    if (!text || !m_textControl)
        return;
    // The text may be the kept text itself, which clearing empties.
    const std::string copy = text;
    if (m_parserDelegate) {
        m_parserDelegate->setText(this, copy.c_str());
    } else {
        m_textControl->clear();
        m_textControl->addNormalText(copy.c_str(), plainColor(color));
    }
    growContentToText();
    m_text = copy;
    // The script is told last, so a handler that reads the box finds the new text and height. It
    // gets the local copy, which stays valid even if the handler changes the box's text.
    notifyScript(1, copy.c_str());
}

void TQTextBox::addText(const char* text, const Color4B& color)
{
    if (!text || !m_textControl)
        return;
    // The text may be the kept text itself, whose buffer can move when it grows.
    const std::string copy = text;
    if (m_parserDelegate)
        m_parserDelegate->addText(this, copy.c_str());
    else
        m_textControl->addNormalText(copy.c_str(), plainColor(color));
    growContentToText();
    m_text.append(copy);
    notifyScript(0, copy.c_str());
}

void TQTextBox::addLine(const char* text, const Color4B& color)
{
    if (!text || !m_textControl)
        return;
    const std::string copy = text;
    if (m_parserDelegate) {
        m_parserDelegate->addLine(this, copy.c_str());
    } else {
        m_textControl->addNormalText("\n", plainColor(color));
        m_textControl->addNormalText(copy.c_str(), plainColor(color));
    }
    growContentToText();
    // The break comes first even in an empty box: adding "a" and then "b" keeps "\na\nb".
    m_text.append("\n").append(copy);
}

void TQTextBox::removeTopLine()
{
    if (m_textControl)
        m_textControl->removeTopLine();
    const int lineBreak = m_text.find("\n");
    // Repeated calls turn "\na\nb" into "a\nb", then "b", then an empty text, as no break is left.
    m_text = lineBreak < 0 ? TQString() : m_text.substr(lineBreak + 1);
}

void TQTextBox::clear()
{
    if (!m_textControl)
        return;
    m_textControl->clear();
    growContentToText();
}

void TQTextBox::resetContentSize() { growContentToText(); }

unsigned int TQTextBox::getLineCount() const
{
    return m_textControl ? static_cast<unsigned int>(m_textControl->getLines().size()) : 0;
}

void TQTextBox::setMaxCharCount(unsigned int count)
{
    if (m_textControl)
        m_textControl->setMaxCharCount(count);
}

unsigned int TQTextBox::getMaxCharCount() const { return m_textControl ? m_textControl->getMaxCharCount() : 0; }

unsigned int TQTextBox::getCharCount() const { return m_textControl ? m_textControl->getCharCount() : 0; }

void TQTextBox::setKeyboardType(TQKeyboardType type)
{
    if (m_textControl)
        m_textControl->setKeyboardType(type);
}

TQKeyboardType TQTextBox::getKeyboardType() const
{
    return m_textControl ? m_textControl->getKeyboardType() : TQKeyboardTypeDefault;
}

void TQTextBox::setReturnKeyType(TQReturnKeyType type)
{
    if (m_textControl)
        m_textControl->setReturnKeyType(type);
}

TQReturnKeyType TQTextBox::getReturnKeyType() const
{
    return m_textControl ? m_textControl->getReturnKeyType() : TQReturnKeyDefault;
}

bool TQTextBox::getIsInputing() const { return m_textControl && m_textControl->getIsInputing(); }

void TQTextBox::stopInput()
{
    if (m_textControl)
        m_textControl->detachWithIME();
}

void TQTextBox::setInputEnabled(bool enabled)
{
    if (m_textControl)
        m_textControl->setIsTouchEnabled(enabled);
    // With the delegate gone, later text is laid as plain text until a new delegate is set.
    m_parserDelegate = nullptr;
}

} // namespace TQEngine
