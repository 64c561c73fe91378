// Left-to-right glyph layout with kerning, through the shared glyph cache.
#include "TQFontTTF.h"

#include "Director.h"
#include "DrawContext.h"
#include "FontLibrary.h"
#include "TQGlyphCache.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace {
// Turns a UTF-8 text into textured quads and draws them in batches, one for each glyph-cache page.
// Creation looks the font up and then lays the text out as a later text change does: layOut builds
// into local vectors, and only a complete layout replaces the atlases in m_pages. The run owns
// those atlases and releases them in clearPages, while the font entry is borrowed from the shared
// glyph cache.
struct PlacedQuad {
    unsigned int page;
    Quad quad;
};

bool isLineBreak(char32_t c) { return c == '\n' || c == '\r'; }

// The quads of a text, or false when a character cannot be drawn as a left-to-right glyph.
bool layOut(TQGlyphFont* font, const std::string& text, const Color4B& color, std::vector<PlacedQuad>* quads,
            std::vector<float>* breaks, float* advance)
{
    std::vector<Utf8Char> chars;
    if (!Utf8::decode(text, &chars))
        return false;
    TQGlyphCache* cache = TQGlyphCache::shared();
    FT_Face face = font->face;
    // The face is shared between pixel sizes, so kerning is used only once this font's size has
    // been set on it.
    bool kerning = FT_HAS_KERNING(face) && FontLibrary::shared()->usePixelSize(face, font->pixelSize);
    // y counts up from the bottom of the line, so the baseline stands one descender above zero.
    float baseline = font->descender;
    float pen = 0;
    unsigned int previous = 0;
    for (const Utf8Char& c : chars) {
        if (Utf8::isRightToLeftOrJoining(c.codePoint))
            return false;
        // Skipped before previous is updated, so the glyphs on either side of a break are kerned
        // as neighbours and the run stays a single line.
        if (isLineBreak(c.codePoint))
            continue;
        unsigned int index = FT_Get_Char_Index(face, c.codePoint);
        // Index 0 means the face has no glyph for the character; the whole text is refused rather
        // than drawn with a gap.
        if (index == 0)
            return false;
        if (kerning && previous) {
            FT_Vector delta;
            // Kerning comes in 64ths of a pixel: a delta of -96 pulls the pen back by 1.5 pixels.
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                pen += static_cast<float>(delta.x) / 64.0f;
        }
        previous = index;
        const TQGlyph* glyph = cache->glyph(font, index);
        if (!glyph)
            return false;
        Texture* page = cache->page(glyph->page);
        float W = static_cast<float>(page->getPixelsWide()), H = static_cast<float>(page->getPixelsHigh());
        float x0, x1, y0, y1;
        Rect t = glyph->texels;
        if (t.size.width > 0) {
            // Only the quad's edge is rounded, to keep bitmap columns on whole pixels; the pen
            // keeps its fraction so errors do not add up. A pen at 10.4 with left 1 gives x0 = 11.
            x0 = std::round(pen + glyph->left);
            x1 = x0 + t.size.width;
            // With a descender of 5, a top of 12 and a bitmap 15 high, y1 is 17 and y0 is 2, three
            // pixels below the baseline.
            y1 = baseline + glyph->top;
            y0 = y1 - t.size.height;
        } else {
            x0 = pen;
            x1 = pen + glyph->advance;
            y0 = y1 = baseline;
            t = Rect(0, 0, 1, 1); // the transparent texel
        }
        if (c.codePoint == ' ')
            breaks->push_back(x0);
        PlacedQuad placed;
        placed.page = glyph->page;
        Quad& q = placed.quad;
        // Texel rows run downwards while y runs upwards, so the top corners take the smaller
        // vertical texture coordinate.
        q.tl = {{x0, y1}, color, {t.getMinX() / W, t.getMinY() / H}};
        q.bl = {{x0, y0}, color, {t.getMinX() / W, t.getMaxY() / H}};
        q.tr = {{x1, y1}, color, {t.getMaxX() / W, t.getMinY() / H}};
        q.br = {{x1, y0}, color, {t.getMaxX() / W, t.getMaxY() / H}};
        quads->push_back(placed);
        pen += glyph->advance;
    }
    *advance = pen;
    return true;
}
} // namespace

TQFontTTF::~TQFontTTF() { clearPages(); }

TQFontTTF* TQFontTTF::newFontTTF(const char* text, const char* fontName, float fontSize, float extra, int flags)
{
    if (flags != 0)
        return nullptr;
    auto* glyphs = new TQFontTTF();
    if (!glyphs->initWithString(text, fontName, fontSize, extra)) {
        glyphs->release();
        return nullptr;
    }
    glyphs->autorelease();
    return glyphs;
}

bool TQFontTTF::initWithString(const char* text, const char* fontName, float fontSize, float extra)
{
    if (!text || !fontName)
        return false;
    m_font = TQGlyphCache::shared()->font(fontName, fontSize);
    if (!m_font)
        return false;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_extra = extra;
    m_contentScale = Director::sharedDirector()->getContentScaleFactor();
    m_lineHeight = m_font->lineHeight;
    return updateFontQuads(text, m_color);
}

bool TQFontTTF::updateFontQuads(const char* text, const Color4B& color)
{
    if (!text || !m_font)
        return false;
    std::vector<PlacedQuad> quads;
    std::vector<float> breaks;
    float advance = 0;
    if (!layOut(m_font, text, color, &quads, &breaks, &advance))
        return false;
    // Reached only after a full layout, so a refused text leaves the old quads, text and colour in
    // place.
    clearPages();
    TQGlyphCache* cache = TQGlyphCache::shared();
    for (const PlacedQuad& placed : quads) {
        // Indexing the map adds a null entry for a page not met before, which the test below fills
        // with an atlas.
        TextureAtlas*& atlas = m_pages[placed.page];
        if (!atlas) {
            atlas = new TextureAtlas();
            atlas->initWithTexture(cache->page(placed.page), 16);
        }
        atlas->insertQuad(placed.quad, atlas->getTotalQuads());
    }
    m_wordBreaks.swap(breaks);
    m_text = text;
    m_color = color;
    m_advance = advance;
    return true;
}

void TQFontTTF::updateFontColor(const Color4B& color)
{
    m_color = color;
    for (auto& page : m_pages) {
        Quad* quads = page.second->getQuads();
        for (unsigned int i = 0; i < page.second->getTotalQuads(); ++i)
            quads[i].tl.color = quads[i].bl.color = quads[i].tr.color = quads[i].br.color = color;
    }
}

// Divides by the scale stored with the layout, not the director's current one: an advance of 120
// pixels at scale 2 is 60 points.
Size TQFontTTF::getContentSize() const { return Size(m_advance / m_contentScale, getLineHeight() / m_contentScale); }

void TQFontTTF::setLayoutMetrics(float advance, float lineHeight)
{
    m_advance = advance;
    m_lineHeight = lineHeight;
    m_contentScale = Director::sharedDirector()->getContentScaleFactor();
}

void TQFontTTF::draw() const
{
    for (const auto& page : m_pages)
        DrawContext::drawQuads(page.second->getTexture(), page.second->getQuads(), page.second->getTotalQuads(),
                               m_drawOffset);
}

void TQFontTTF::clearPages()
{
    for (auto& page : m_pages)
        page.second->release();
    m_pages.clear();
}
