// The push button.
#include "TQButton.h"

#include "Director.h"
#include "UiMetrics.h"
#include "Scheduler.h"
#include "ScriptEngine.h"
#include "TQDetectLogObject.h"
#include "TQDraw.h"
#include "TQFontTTF.h"
#include "TQGlyphCopies.h"
#include "TQNinePatchFrame.h"
#include "TQPoint9Atlas.h"
#include "TQTile.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "TextureCache.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <cmath>

namespace TQEngine {

// Runs a press from touch to click and draws the button from parts that replace one another. A
// press starts the long-press and debounce timers; leaving the node or being scrolled away cancels
// it, and lifting inside the touch rectangle calls the click callbacks. Pictures and nine-patches
// displace each other once loaded, and a title is either glyphs or a tile, the glyphs being looked
// at first. Every change of title or background size goes through setContentSize, which centres
// the title and rebuilds its stroke or shadow. Layout is done in pixels, the node's size is in
// points.
TQ_RUNTIME_CLASS_RECORD(TQButton, TQNode);

int TQButton::m_hGuide = 0;
bool TQButton::m_isNeetGuide = false;
bool TQButton::m_isNeet = false;
EngineObject* TQButton::m_targetEffect = nullptr;
NodeCallbackSelector TQButton::m_selectorEffect = nullptr;

namespace {
// The press's timers and the scale a finger may move the button before the press counts as a scroll.
constexpr float kPressTimerSeconds = 0.5f;
constexpr float kScrollThreshold = 4;
const Color4B kOpaqueWhite(255, 255, 255, 255);
const Color4B kPressedBackgroundTint(122, 122, 122, 122);
const Color4B kUnderline(255, 255, 0, 255);
const Color4B kPressedUnderline(255, 255, 0, 122);

float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }
float uiScaleFactor() { return uiScale().x; }

// Halves the alpha along with the colours and drops the fraction: (200, 100, 50, 255) becomes
// (100, 50, 25, 127).
Color4B halved(const Color4B& c)
{
    auto half = [](uint8_t v) { return static_cast<uint8_t>(v * 0.5f); };
    return Color4B(half(c.r), half(c.g), half(c.b), half(c.a));
}

Rect inPixels(const Rect& points)
{
    float csf = contentScale();
    return Rect(points.origin.x * csf, points.origin.y * csf, points.size.width * csf, points.size.height * csf);
}

Texture* loadTexture(const char* file)
{
    return file ? TextureCache::sharedTextureCache()->addImage(file) : nullptr;
}

// The caller owns the reference made by new; the tile members keep it until engineClear.
TQTile* newTile(Texture* texture, const Rect& texels, float scale)
{
    auto* tile = new TQTile();
    tile->setTexture(texture);
    tile->setTextureRect(texels);
    tile->setPosition(Point(0, 0));
    tile->setScale(Point(scale, scale));
    return tile;
}

// Both timers are named here so that schedule and unschedule are given the same selector.
ScheduleSelector longPressTimer() { return scheduleSelector(&TQButton::onTouchBegin); }
ScheduleSelector debounceTimer() { return scheduleSelector(&TQButton::onWaitingTime); }
} // namespace

TQButton* TQButton::button() { return autoreleasedAfterInit(new TQButton()); }

TQButton::~TQButton()
{
    engineClear(m_backgroundTile);
    engineClear(m_selectedTile);
    releaseTitleTile();
    engineClear(m_background9);
    engineClear(m_selected9);
    engineClear(m_strokeAtlas);
    engineClear(m_titleGlyphs);
    clearStroke();
}

bool TQButton::init()
{
    if (!TQNode::init())
        return false;
    setContentSize(Size(0, 0));
    setIsTouchEnabled(true);
    return true;
}

void TQButton::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
}

// Titles

void TQButton::setTitle(const char* text, const char* fontName, float fontSize, const Color4B& color)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    releaseTitleTile();
    if (!text)
        return;
    m_titleText = text;
    m_fontName = fontName;
    // Glyphs of the same size are laid out again, whatever font they were made with.
    if (m_titleGlyphs && m_titleGlyphs->getFontSize() != fontSize)
        engineClear(m_titleGlyphs);
    if (!m_titleGlyphs) {
        m_titleGlyphs = TQFontTTF::newFontTTF(text, m_fontName, fontSize, 0, 0);
        engineSafeRetain(m_titleGlyphs);
    }
    if (m_titleGlyphs) {
        if (m_titleGlyphs->updateFontQuads(text, color)) {
            // A background fixes the button's size, yet the size is still passed again, because
            // setContentSize is what centres the new glyphs. Without a background the button takes
            // the size of the text.
            setContentSize(hasBackground() ? getContentSize() : m_titleGlyphs->getContentSize());
            reapplyStrokeOrShadow();
            m_titleColor = color;
            return;
        }
        // Layout and drawing prefer the glyphs to the tile, so glyphs that cannot show this text
        // have to go before the system-font tile is made.
        engineClear(m_titleGlyphs);
    }
    // The system font renders what no glyph run takes.
    auto* texture = new Texture();
    if (!texture->initWithString(text, m_fontName.getData(), fontSize)) {
        texture->release();
        return;
    }
    texture->setAntiAliasTexParameters();
    m_titleTile = newTile(texture, Rect(Point(0, 0), texture->getContentSizeInPixels()), 1);
    m_titleTile->setColor(color);
    m_titleTexture = texture;
    // From here the tile's reference alone keeps the texture alive, and m_titleTexture is a plain
    // pointer to it. That is why releaseTitleTile drops both together.
    texture->release();
    if (hasBackground()) {
        m_titleTile->setContentSize(getContentSizeInPixels());
        setContentSize(getContentSize());
    } else {
        m_titleTile->setContentSize(texture->getContentSizeInPixels());
        setContentSize(texture->getContentSize());
    }
    m_titleColor = color;
}

// A picture that does not load leaves the shown title alone here, while the rectangle form drops
// the old title before it loads.
void TQButton::setTitle(const char* file)
{
    if (Texture* texture = loadTexture(file))
        setTitle(file, Rect(Point(0, 0), texture->getContentSize()));
}

void TQButton::setTitle(const char* file, const Rect& rect)
{
    // Everything a text title left behind goes first. m_titleTexture also stays null for an image
    // title, so rebuildStrokeAtlas makes no stroke for it.
    engineClear(m_strokeAtlas);
    releaseTitleTile();
    engineClear(m_titleGlyphs);
    clearStroke();
    Texture* texture = loadTexture(file);
    if (!texture)
        return;
    texture->setAntiAliasTexParameters();
    float k = artScale();
    m_titleTile = newTile(texture, inPixels(rect), k);
    m_titleColor = kOpaqueWhite;
    setContentSize(hasBackground() ? getContentSize() : Size(rect.size.width * k, rect.size.height * k));
}

void TQButton::releaseTitleTile()
{
    engineClear(m_titleTile);
    m_titleTexture = nullptr;
}

// Backgrounds

void TQButton::setBackgroundImage(const char* file)
{
    engineClear(m_backgroundTile);
    if (Texture* texture = loadTexture(file))
        setBackgroundImage(file, Rect(Point(0, 0), texture->getContentSize()));
}

void TQButton::setBackgroundImage(const char* file, const Rect& rect)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    loadImageTile(m_backgroundTile, file, rect);
}

void TQButton::setSelectedImage(const char* file)
{
    engineClear(m_selectedTile);
    if (Texture* texture = loadTexture(file))
        setSelectedImage(file, Rect(Point(0, 0), texture->getContentSize()));
}

void TQButton::setSelectedImage(const char* file, const Rect& rect) { loadImageTile(m_selectedTile, file, rect); }

// The slot is a reference to the member, so one routine serves the background and the pressed
// picture. It is emptied before loading: a failed load leaves no picture in it, but keeps the
// button's size and the nine-patches.
void TQButton::loadImageTile(TQTile*& tile, const char* file, const Rect& rect)
{
    engineClear(tile);
    Texture* texture = loadTexture(file);
    if (!texture)
        return;
    texture->setAntiAliasTexParameters();
    float k = artScale();
    Rect texels = inPixels(rect);
    tile = newTile(texture, texels, k);
    // The button's size is in points and the tile's in pixels. With a content scale of 2 and an
    // art scale of 0.5, a 40 x 20 rectangle reads 80 x 40 texels, makes the button 20 x 10 and the
    // tile 40 x 20.
    setContentSize(Size(rect.size.width * k, rect.size.height * k));
    tile->setContentSize(Size(texels.size.width * k, texels.size.height * k));
    engineClear(m_background9);
    engineClear(m_selected9);
}

void TQButton::setBackgroundImageTransform(unsigned int code)
{
    // The code goes to the present tile and is not remembered, so a picture set later starts
    // without it.
    if (m_backgroundTile)
        m_backgroundTile->setTransform(code);
}

void TQButton::setTitleImageTransform(unsigned int code)
{
    if (m_titleTile)
        m_titleTile->setTransform(code);
}

void TQButton::setSelectedImageTransform(unsigned int code)
{
    if (m_selectedTile)
        m_selectedTile->setTransform(code);
}

void TQButton::setBackgroundWithFile(const char* png, const char* txt) { loadNinePatch(m_background9, png, txt); }

void TQButton::setSelectedWithFile(const char* png, const char* txt) { loadNinePatch(m_selected9, png, txt); }

// A null file name returns before anything is dropped. After that the old nine-patch is gone even
// if loading fails, but the pictures are given up only once the new one exists.
void TQButton::loadNinePatch(TQPoint9Atlas*& ninePatch, const char* png, const char* txt)
{
    if (!png || !txt)
        return;
    engineClear(ninePatch);
    ninePatch = TQNinePatchFrame::load(png, txt, getContentSizeInPixels());
    if (!ninePatch)
        return;
    engineClear(m_backgroundTile);
    engineClear(m_selectedTile);
}

void TQButton::setButton9AtlasType(unsigned char type, bool background)
{
    TQString* png = nullptr;
    TQString* txt = nullptr;
    if (!TQNinePatchFrame::skinFiles(type, &png, &txt))
        return;
    if (background)
        setBackgroundWithFile(*png, *txt);
    else
        setSelectedWithFile(*png, *txt);
    // The size is unchanged; the call lays the title out again, since a title is centred only when
    // there is a background.
    setContentSize(getContentSize());
}

// Stroke and shadow

Point TQButton::centredGlyphOrigin() const
{
    // Needs m_titleGlyphs, which the callers check. The glyph size is in points and is brought to
    // pixels first: a button of 200 x 80 pixels with glyphs of 60 x 20 points at content scale 2
    // gives (40, 20). A title larger than the button gives a negative origin and overhangs both
    // sides equally.
    Size button = getContentSizeInPixels();
    Size glyphs = m_titleGlyphs->getContentSize();
    float csf = contentScale();
    return Point((button.width - glyphs.width * csf) / 2, (button.height - glyphs.height * csf) / 2);
}

void TQButton::setDoubleRenderWithColor(const Color4B& color)
{
    // Stored even without a title, so that the next text title picks it up.
    m_strokeColor = color;
    if (!m_titleGlyphs) {
        rebuildStrokeAtlas();
        return;
    }
    m_copies.outline(m_titleText, m_fontName, m_titleGlyphs->getFontSize(), color, centredGlyphOrigin());
}

void TQButton::setProjection(const Color4B& color)
{
    m_shadowColor = color;
    if (m_titleGlyphs)
        m_copies.shadow(m_titleText, m_fontName, m_titleGlyphs->getFontSize(), color, centredGlyphOrigin());
}

void TQButton::reapplyStrokeOrShadow()
{
    // Alpha 0 stands for "no colour set", so the shadow comes back only while the stroke colour
    // has alpha 0.
    if (m_strokeColor.a != 0)
        setDoubleRenderWithColor(m_strokeColor);
    else if (m_shadowColor.a != 0)
        setProjection(m_shadowColor);
}

void TQButton::clearStroke() { m_copies.clear(); }

// The centring is built into the atlas, so a new button size needs a new atlas. With a stroke
// alpha of 0 an old atlas is kept, and draw skips it by the same test.
void TQButton::rebuildStrokeAtlas()
{
    if (!m_titleTile || !m_titleTexture || m_strokeColor.a == 0)
        return;
    engineClear(m_strokeAtlas);
    Size button = getContentSizeInPixels();
    Size texture = m_titleTexture->getContentSizeInPixels();
    Point centred((button.width - texture.width) / 2, (button.height - texture.height) / 2);
    m_strokeAtlas = TQGlyphCopies::newOutlineAtlas(m_titleTexture, centred, m_strokeColor);
}

// Layout and drawing

void TQButton::setContentSize(const Size& size)
{
    // The base class has to take the size first, because the pixel size read next and
    // centredGlyphOrigin both depend on it.
    TQNode::setContentSize(size);
    Size pixels = getContentSizeInPixels();
    TQNinePatchFrame::fit(m_background9, pixels);
    TQNinePatchFrame::fit(m_selected9, pixels);
    if (m_titleGlyphs) {
        if (hasBackground())
            m_titleGlyphs->setDrawOffset(centredGlyphOrigin());
        // The copies are placed from the centred origin, so they are made again whenever it may
        // have moved.
        reapplyStrokeOrShadow();
    } else if (m_titleTile) {
        if (hasBackground()) {
            // Centres what the tile really draws: 120 pixels drawn in a button 200 pixels wide
            // start at x = 40.
            Size drawn = m_titleTile->drawnSize();
            m_titleTile->setPosition(Point((pixels.width - drawn.width) / 2, (pixels.height - drawn.height) / 2));
        }
        m_titleTile->setContentSize(pixels);
        rebuildStrokeAtlas();
    }
}

void TQButton::draw()
{
    TQNode::draw();
    const Size& size = getContentSize();
    if (m_pressed) {
        if (m_selected9)
            m_selected9->draw();
        if (m_selectedTile) {
            m_selectedTile->draw();
        } else if (m_backgroundTile) {
            m_backgroundTile->setColor(kPressedBackgroundTint);
            m_backgroundTile->draw();
        }
        if (getBackgroundColor().a != 0)
            TQDraw::drawRecttangle(Rect(0, 0, size.width, size.height), halved(getBackgroundColor()));
    } else {
        if (m_background9)
            m_background9->draw();
        if (m_backgroundTile) {
            // The pressed branch leaves its tint in this same tile, so the normal colour has to be
            // set again on every draw.
            m_backgroundTile->setColor(m_backgroundImageColor);
            m_backgroundTile->draw();
        }
    }
    if (m_titleGlyphs) {
        if (m_titleColor.a != 0) {
            // The copies go under the glyphs. A title colour with alpha 0 hides both.
            m_copies.draw();
            m_titleGlyphs->draw();
        }
    } else if (m_titleTile) {
        if (m_strokeAtlas && m_strokeColor.a != 0)
            m_strokeAtlas->drawQuads();
        // A tile is dimmed here at draw time, whereas glyphs are recoloured once when the press
        // starts and once when it ends.
        m_titleTile->setColor(m_pressed ? halved(m_titleColor) : m_titleColor);
        m_titleTile->draw();
    }
    if (m_underlineVisible)
        TQDraw::drawLine(Point(0, 0), Point(size.width, 0), m_pressed ? kPressedUnderline : kUnderline, 1);
}

// Touches

void TQButton::getRectWithTouchScale(Rect& rect) const
{
    const Size& size = getContentSize();
    if (m_touchRectScale == Point(1, 1)) {
        rect = Rect(0, 0, size.width, size.height);
        return;
    }
    // The margin cut from each side, negative when the scale is above 1. A 100 x 40 button with
    // scale (1.5, 0.5) gives dx = -25 and dy = 10, hence the rectangle (-25, 10, 150, 20).
    float dx = (1 - m_touchRectScale.x) * size.width / 2;
    float dy = (1 - m_touchRectScale.y) * size.height / 2;
    rect = Rect(dx, dy, size.width - 2 * dx, size.height - 2 * dy);
}

bool TQButton::touchInsideTouchRect(const Touch* touch) const
{
    Rect rect;
    getRectWithTouchScale(rect);
    return rect.containsPoint(convertTouchToNodeSpace(touch));
}

Point TQButton::referencePoint() const { return convertToWorldSpace(getPosition()); }

void TQButton::setSelectorOnButtonClicked(EngineObject* target, NodeCallbackSelector selector)
{
    m_clicked.setCallback(target, selector);
}

void TQButton::luaSetOnClickedGuide(int handler) { TQHandlerSlot::assign(m_hGuide, handler); }

void TQButton::setIsNeetGuide(bool block, bool once)
{
    m_isNeetGuide = block;
    m_isNeet = once;
}

void TQButton::setEffectOnButtonClicked(EngineObject* target, NodeCallbackSelector selector)
{
    // Kept without a retain and shared by all buttons, so the target must be replaced here before
    // it is destroyed.
    m_targetEffect = target;
    m_selectorEffect = selector;
}

void TQButton::restoreTitleColor()
{
    if (m_titleGlyphs)
        m_titleGlyphs->updateFontColor(m_titleColor);
}

void TQButton::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    if (!getParent() || m_isWaiting || !getIsVisible() || !touches || touches->empty())
        return;
    Touch* touch = touches->anyObject();
    // The clip rectangle is compared with the touch's unconverted location, not with a point in
    // node space.
    if (getIsClip() && !getClipRect().containsPoint(touch->getLocation()))
        return;
    if (!m_pressed && touchInsideTouchRect(touch)) {
        m_pressed = true;
        m_pressReference = referencePoint();
        if (m_titleGlyphs)
            m_titleGlyphs->updateFontColor(halved(m_titleColor));
        schedule(longPressTimer(), kPressTimerSeconds);
        m_isWaiting = true;
        schedule(debounceTimer(), kPressTimerSeconds);
    }
    // Has to follow the press, since it acts only while m_pressed is set; this is how later touch
    // handlers lose the touch that pressed the button.
    clearTouchEvent(touches, event);
}

void TQButton::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    if (!m_pressed || !touches || touches->empty())
        return;
    const Size& size = getContentSize();
    Point local = convertTouchToNodeSpace(touches->anyObject());
    bool insideNode = local.x >= 0 && local.x <= size.width && local.y >= 0 && local.y <= size.height;
    // Measures how far the button itself has been carried, not the finger, so a list scrolling
    // under the finger ends the press. At a UI scale of 1.5 it may move 6 units on either axis.
    Point reference = referencePoint();
    float threshold = kScrollThreshold * uiScaleFactor();
    bool notScrolled = std::fabs(reference.x - m_pressReference.x) <= threshold &&
                       std::fabs(reference.y - m_pressReference.y) <= threshold;
    // Cancelling clears m_pressed, so clearTouchEvent below takes nothing and the touches stay
    // available to the handlers that follow.
    if (!insideNode || !notScrolled)
        cancelPress();
    clearTouchEvent(touches, event);
}

void TQButton::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    if (!m_pressed)
        return;
    // A click handler may remove the button or its owner.
    retain();
    if (!touches || touches->empty()) {
        m_pressed = false;
        restoreTitleColor();
    } else {
        if (!m_isNeetGuide && touchInsideTouchRect(touches->anyObject()))
            click(touches);
        m_pressed = false;
        restoreTitleColor();
        clearTouchEvent(touches, event);
    }
    release();
}

// A cancelled touch ends the press as a move out of the button does, never with a click.
void TQButton::ccTouchesCancelled(TouchSet*, TouchEvent*)
{
    if (!m_pressed)
        return;
    // The touch-cancel handler may drop the last other reference to the button.
    retain();
    cancelPress();
    release();
}

void TQButton::click(TouchSet* touches)
{
    // The gate is switched before any handler runs, so a handler that calls setIsNeetGuide has the
    // last word.
    if (m_isNeet) {
        m_isNeet = false;
        m_isNeetGuide = true;
    }
    m_backgroundImageColor = kOpaqueWhite;
    // The order is fixed: code-side callback, click effect, guide handler, then the button's own
    // script handler.
    m_clicked.runCallback(this);
    if (m_isEffect && m_targetEffect && m_selectorEffect)
        (m_targetEffect->*m_selectorEffect)(this);
    if (ScriptEngine* engine = TQHandlerSlot::engineFor(m_hGuide))
        engine->callHandlerWithInt(m_hGuide, getTag());
    if (m_clicked.isSet()) {
        unschedule(longPressTimer());
        m_clicked.callWithInt(getTag());
    }
    // A click uses up the touches even when touch force is off.
    touches->removeAllObjects();
}

void TQButton::cancelPress()
{
    m_pressed = false;
    restoreTitleColor();
    if (m_touchCancel.isSet()) {
        unschedule(longPressTimer());
        m_touchCancel.callWithInt(getTag());
    }
}

// One touch inside is enough to empty the whole set. The loop must end there, because its iterator
// is no longer valid.
void TQButton::clearTouchEvent(TouchSet* touches, TouchEvent*)
{
    if (!touches || !m_touchForce || !m_pressed)
        return;
    for (Touch* touch : *touches) {
        if (touchInsideTouchRect(touch)) {
            touches->removeAllObjects();
            return;
        }
    }
}

void TQButton::onTouchBegin(float)
{
    // A scheduled timer repeats, so it is stopped first to report one long press per press.
    unschedule(longPressTimer());
    m_touchBegin.callWithInt(getTag());
}

// Reopens the button for presses: after a press at 0 s, one at 0.3 s is ignored and one at 0.6 s
// is taken.
void TQButton::onWaitingTime(float)
{
    unschedule(debounceTimer());
    m_isWaiting = false;
}

} // namespace TQEngine
