// The label: glyph, texture and empty states, and the outline and shadow that follow every new text.
#include "TQLabel.h"

#include "TQDetectLogObject.h"
#include "TQDraw.h"
#include "TQFontTTF.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "UiMetrics.h"

namespace TQEngine {

// Shows one text in one of two ways: as glyphs, or as a texture of the whole text when no glyphs
// can be made. initWithString and setText choose between them, and draw follows whichever member
// is set, glyphs first. The outline and shadow colours are kept apart from what they produce, so
// each new text can build its decoration again from them.
TQ_RUNTIME_CLASS_RECORD(TQLabel, TQNode);

TQLabel* TQLabel::labelWithStringFont(const char* text, const char* fontName, float fontSize)
{
    auto* label = new TQLabel();
    // Autoreleased before the init, so a failed init can simply return null.
    label->autorelease();
    return label->initWithString(text, fontName, fontSize) ? label : nullptr;
}

TQLabel::~TQLabel()
{
    engineClear(m_texture);
    engineClear(m_outlineAtlas);
    engineClear(m_glyphs);
}

bool TQLabel::initWithString(const char* text, const char* fontName, float fontSize)
{
    if (!text || !fontName || !TQNode::init())
        return false;
    m_text = text;
    setFont(fontName, fontSize);
    if (m_text.isEmpty()) {
        setContentSize(Size(0, 0));
        return true;
    }
    if (!makeGlyphs())
        makeTexture();
    return true;
}

void TQLabel::setFont(const char* fontName, float fontSize)
{
    m_fontName = fontName;
    m_fontSize = fontSize;
}

bool TQLabel::makeGlyphs()
{
    m_glyphs = TQFontTTF::newFontTTF(m_text, m_fontName, m_fontSize, -uiScale().x, 0);
    if (!m_glyphs)
        return false;
    // The label holds its own reference, which engineClear gives up later.
    m_glyphs->retain();
    m_glyphs->updateFontColor(m_textColor);
    setContentSize(m_glyphs->getContentSize());
    // Glyphs are what is drawn from now on.
    engineClear(m_texture);
    engineClear(m_outlineAtlas);
    return true;
}

void TQLabel::makeTexture()
{
    engineClear(m_texture);
    engineClear(m_outlineAtlas);
    auto* texture = new Texture();
    if (!texture->initWithString(m_text.getData(), m_fontName.getData(), m_fontSize)) {
        texture->release();
        return;
    }
    texture->setAntiAliasTexParameters();
    m_texture = texture;
    setContentSize(texture->getContentSize());
    // Comes after m_texture is set, since the outline quads are made from it.
    setTextureAtlas();
}

void TQLabel::setText(const char* text)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    if (!text || m_text == text)
        return;
    m_text = text;
    // Fresh glyphs already hold the new text and skip the update below. Glyphs that exist are
    // updated in place; if that fails they are dropped with their copies, and the texture takes
    // over.
    const bool fresh = !m_glyphs && makeGlyphs();
    if (!fresh && m_glyphs && !m_glyphs->updateFontQuads(text, m_textColor)) {
        engineClear(m_glyphs);
        m_copies.clear();
    }
    if (!m_glyphs) {
        makeTexture();
        return;
    }
    setContentSize(m_glyphs->getContentSize());
    // With both colours visible the outline wins, and the shadow is not applied.
    if (m_outlineColor.a != 0)
        setDoubleRenderWithColor(m_outlineColor);
    else if (m_shadowColor.a != 0)
        setProjection(m_shadowColor);
}

void TQLabel::setColor(const Color4B& color)
{
    m_textColor = color;
    if (m_glyphs)
        m_glyphs->updateFontColor(color);
}

void TQLabel::setDoubleRenderWithColor(const Color4B& color)
{
    // Stored even when nothing can be built yet, so a later text or texture picks it up.
    m_outlineColor = color;
    if (!m_glyphs) {
        setTextureAtlas();
        return;
    }
    m_copies.outline(m_text, m_fontName, m_fontSize, color, Point(0, 0));
}

void TQLabel::setProjection(const Color4B& color)
{
    m_shadowColor = color;
    // Without glyphs only the colour is kept; it shows once a later text gets glyphs.
    if (m_glyphs)
        m_copies.shadow(m_text, m_fontName, m_fontSize, color, Point(0, 0));
}

void TQLabel::clearStroke() { m_copies.clear(); }

void TQLabel::resetDrawAt(TQFontTTF* glyphs, int index)
{
    Point offset;
    if (glyphs && TQGlyphCopies::drawOffset(index, offset))
        glyphs->setDrawOffset(offset);
}

void TQLabel::setTextureAtlas()
{
    // Alpha 0 leaves earlier outline quads in place; draw tests the alpha again and skips them.
    if (m_outlineColor.a == 0 || !m_texture)
        return;
    engineClear(m_outlineAtlas);
    m_outlineAtlas = TQGlyphCopies::newOutlineAtlas(m_texture, Point(0, 0), m_outlineColor);
}

void TQLabel::draw()
{
    TQNode::draw();
    if (m_glyphs) {
        // The copies go first so that the text covers them.
        if (m_textColor.a != 0) {
            m_copies.draw();
            m_glyphs->draw();
        }
    } else if (m_texture) {
        if (m_outlineAtlas && m_outlineColor.a != 0)
            m_outlineAtlas->drawQuads();
        TQDraw::drawTextureAtPoint(m_texture, Point(0, 0), m_textColor, false);
    }
}

} // namespace TQEngine
