// The radio button.
#include "TQRadioButton.h"

#include "Director.h"
#include "TQDraw.h"
#include "TQPath.h"
#include "TQRadioButtonDelegate.h"
#include "Texture.h"
#include "TextureCache.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <cmath>

namespace TQEngine {

// Shows a toggle built from up to three retained textures and turns taps into selection events.
// Setting a picture or the description replaces its texture and recomputes the content size, which
// is also the area that takes touches. A press is remembered with the places of the clip and of
// the button; a later move or release gives it up if either has shifted too far. A release that
// still counts goes to onSelect, which stores the state first, then tells the delegate, then the
// script handler.
TQ_RUNTIME_CLASS_RECORD(TQRadioButton, TQNode);

namespace {
constexpr const char* kDefaultBackground = "kernal/radioBtnNormalBg.png";
// How far the container may carry the button during a press before the press counts as a scroll.
constexpr float kScrollSlop = 5;

// The picture from the texture cache, retained and drawn without filtering; null when it does not load.
Texture* retainedPicture(const char* file)
{
    // A null name skips the cache and gives no picture.
    Texture* texture = file ? TextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture) {
        // This reference belongs to the button; the setters and the destructor give it back.
        texture->retain();
        texture->setAliasTexParameters();
    }
    return texture;
}

bool movedPast(const Point& now, const Point& then)
{
    // Each axis is judged alone and exactly 5 is still a tap: a shift of (5, 5) keeps the press,
    // (6, 0) ends it.
    return std::fabs(now.x - then.x) > kScrollSlop || std::fabs(now.y - then.y) > kScrollSlop;
}
} // namespace

TQRadioButton* TQRadioButton::button() { return autoreleasedAfterInit(new TQRadioButton()); }

TQRadioButton* TQRadioButton::buttonWithDescribe(const char* text, const char* fontName, float fontSize,
                                                 const Color4B& color)
{
    TQRadioButton* radio = button();
    if (radio)
        radio->setDescribe(text, fontName, fontSize, color);
    return radio;
}

TQRadioButton::~TQRadioButton()
{
    engineSafeRelease(m_describeTexture);
    engineSafeRelease(m_backgroundTexture);
    engineSafeRelease(m_selectedTexture);
}

bool TQRadioButton::init()
{
    if (!TQNode::init())
        return false;
    setIsTouchEnabled(true);
    if (TQString* background = TQPath::getResourceFile(kDefaultBackground)) {
        // Unlike setBackgroundImage, a failed load here leaves the size alone, so the one from the
        // node's init stays.
        m_backgroundTexture = retainedPicture(background->getData());
        if (m_backgroundTexture)
            updateContentSize();
    }
    return true;
}

void TQRadioButton::setBackgroundImage(const char* file)
{
    // The old picture goes before the new one is known to load, so a bad name leaves the button
    // without a background.
    engineClear(m_backgroundTexture);
    m_backgroundTexture = retainedPicture(file);
    updateContentSize();
}

void TQRadioButton::setSelectedImage(const char* file)
{
    engineClear(m_selectedTexture);
    m_selectedTexture = retainedPicture(file);
    // The selected picture adds nothing to the size, but this call still replaces a size set from
    // outside, such as a grid cell's.
    updateContentSize();
}

void TQRadioButton::setDescribe(const char* text, const char* fontName, float fontSize, const Color4B& color)
{
    m_describe = TQString(text ? text : "");
    engineClear(m_describeTexture);
    auto* texture = new Texture();
    // The new texture starts with one reference. Success hands it to m_describeTexture without
    // another retain; failure gives it back at once.
    if (text && texture->initWithString(text, fontName ? fontName : "", fontSize)) {
        texture->setAntiAliasTexParameters();
        m_describeTexture = texture;
    } else {
        texture->release();
    }
    m_color = color;
    updateContentSize();
}

void TQRadioButton::updateContentSize()
{
    // The height is the background's alone: a 20 by 20 background with a description 60 wide gives
    // 80 by 20.
    Size size = m_backgroundTexture ? m_backgroundTexture->getContentSize() : Size(0, 0);
    if (m_describeTexture)
        size.width += m_describeTexture->getContentSize().width;
    setContentSize(size);
}

// State

void TQRadioButton::onSelect(bool selected)
{
    // Stored before any call, so the delegate and the handler read the new state.
    m_selected = selected;
    // The delegate and the handler may remove the button.
    retain();
    if (m_delegate) {
        if (selected)
            m_delegate->onRadioButtonSelected(this);
        else
            m_delegate->onRadioButtonUnSelected(this);
    }
    // The value comes from the argument, not from m_selected, which the delegate may have changed
    // by now. In a group, clearing a member makes the delegate select it again, so the handler
    // hears 0 from the inner call and then 1 from this one.
    m_clicked.callWithTwoInts(getTag(), selected ? 0 : 1);
    release();
}

// Drawing

void TQRadioButton::draw()
{
    TQNode::draw();
    // Drawn before the background, so it shows only where the background lets it through.
    if (m_selected && m_selectedTexture)
        TQDraw::drawTextureAtPoint(m_selectedTexture, Point(0, 0), m_color, false);
    if (m_backgroundTexture)
        TQDraw::drawTextureAtPoint(m_backgroundTexture, Point(0, 0), m_color, false);
    if (m_describeTexture) {
        // The text starts at the background's right edge, centred in the height: 30 high with text
        // of 20 puts it at y 5. Without a background it starts at the origin.
        const Point at = m_backgroundTexture
                             ? Point(m_backgroundTexture->getContentSize().width,
                                     (getContentSize().height - m_describeTexture->getContentSize().height) * 0.5f)
                             : Point(0, 0);
        TQDraw::drawTextureAtPoint(m_describeTexture, at, m_color, false);
    }
}

// Touches

void TQRadioButton::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
}

bool TQRadioButton::inside(const Point& local) const
{
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool TQRadioButton::carriedAway() const
{
    // The inherited clip is the scrolling box's view, which stays put while its content scrolls; the button's
    // own place moves with the content.
    return (getIsClip() && movedPast(getClipRect().origin, m_pressClipOrigin)) ||
           movedPast(worldOrigin(), m_pressWorldOrigin);
}

void TQRadioButton::ccTouchesBegan(TouchSet* touches, TouchEvent*)
{
    // Reset first, so a touch that is refused below cannot leave an earlier press standing.
    m_pressed = false;
    Touch* touch = touches && getIsVisible() ? touches->anyObject() : nullptr;
    if (!touch)
        return;
    // A part of the button scrolled out of the clip must not take presses, though it is still
    // inside the button's own rectangle.
    if (getIsClip() && !getClipRect().containsPoint(touch->getLocation()))
        return;
    if (inside(convertTouchToNodeSpace(touch))) {
        m_pressed = true;
        m_pressClipOrigin = getIsClip() ? getClipRect().origin : Point(0, 0);
        m_pressWorldOrigin = worldOrigin();
    }
}

void TQRadioButton::ccTouchesMoved(TouchSet*, TouchEvent*)
{
    // Once given up, the press stays so even if the content scrolls back.
    if (m_pressed && carriedAway())
        m_pressed = false;
}

void TQRadioButton::ccTouchesEnded(TouchSet* touches, TouchEvent*)
{
    if (!m_pressed)
        return;
    // The press is used up here, whether or not the release goes on to toggle.
    m_pressed = false;
    Touch* touch = touches ? touches->anyObject() : nullptr;
    // The container may have moved since the last move event, so the shift is tested again.
    if (!touch || carriedAway() || !inside(convertTouchToNodeSpace(touch)))
        return;
    // The handler hears the toggle even when the delegate changes the state again.
    onSelect(!m_selected);
    // Uses only the argument, as the handlers may have let go of the button during onSelect.
    touches->removeAllObjects();
}

void TQRadioButton::ccTouchesCancelled(TouchSet* touches, TouchEvent* event) { ccTouchesEnded(touches, event); }

} // namespace TQEngine
