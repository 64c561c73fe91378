// Glyph rasterising with FreeType and shelf packing into 512 x 512 pages.
#include "TQGlyphCache.h"

#include "FontLibrary.h"
#include "Image.h"
#include "SharedInstance.h"
#include "Texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <vector>

namespace {
// Rasterises each glyph on first request and keeps it for later runs of text. font finds or makes
// the entry for a file and pixel size; glyph renders a bitmap, place finds room for it on the last
// page, and the pixels are copied into that page's texture. Pages fill shelf by shelf and are
// released only with the cache. The pointers handed out refer to std::map entries, so later
// insertions leave them valid until the cache is purged.
constexpr int kPadding = 1;
} // namespace

TQGlyphCache* TQGlyphCache::shared() { return SharedInstance<TQGlyphCache>::get(); }

void TQGlyphCache::purgeShared() { SharedInstance<TQGlyphCache>::purge(); }

TQGlyphCache::~TQGlyphCache()
{
    for (Texture* page : m_pages)
        page->release();
}

TQGlyphFont* TQGlyphCache::font(const std::string& fontName, float fontSize)
{
    FontLibrary* library = FontLibrary::shared();
    FT_Face face = library->faceFor(fontName);
    if (!face)
        return nullptr;
    unsigned int pixels = FontLibrary::pixelSizeFor(fontSize);
    // Keyed by file rather than by name, so names that map to the same file share one set of
    // glyphs.
    auto key = std::make_pair(library->fontFileFor(fontName), pixels);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return &it->second;
    if (!library->usePixelSize(face, pixels))
        return nullptr;
    TQGlyphFont& font = m_fonts[key];
    font.face = face;
    font.pixelSize = pixels;
    // FreeType's metrics are in 64ths of a pixel: 1190 is about 18.6 and becomes 19. Rounding up
    // keeps the line from being shorter than the font asks.
    font.ascender = std::ceil(static_cast<float>(face->size->metrics.ascender) / 64.0f);
    font.descender = std::ceil(static_cast<float>(-face->size->metrics.descender) / 64.0f);
    font.lineHeight = font.ascender + font.descender;
    return &font;
}

unsigned int TQGlyphCache::addPage()
{
    auto* page = new Texture();
    // White with no coverage; glyph coverage goes into the alpha.
    Image blank(pageSize, pageSize);
    blank.fill(255, 255, 255, 0);
    page->initWithPixels(std::move(blank.pixels()), pageSize, pageSize);
    m_pages.push_back(page);
    m_shelfX = kPadding + 1; // texel (0, 0) stays transparent for blank glyphs
    m_shelfY = 0;
    m_shelfHeight = 1;
    return static_cast<unsigned int>(m_pages.size() - 1);
}

unsigned int TQGlyphCache::blankPage()
{
    if (m_pages.empty())
        addPage();
    return 0;
}

bool TQGlyphCache::place(int width, int height, unsigned int* page, int* x, int* row)
{
    // Padding on both sides takes two texels, so a glyph 511 or more wide or high is refused
    // before a page is spent on it.
    if (width + 2 * kPadding > pageSize || height + 2 * kPadding > pageSize)
        return false;
    if (m_pages.empty())
        addPage();
    if (m_shelfX + width + kPadding > pageSize) { // next shelf
        // A first glyph 10 high makes its shelf 11 high, so the next shelf starts at 0 + 11 + 1 =
        // 12 and its glyphs at row 13.
        m_shelfY += m_shelfHeight + kPadding;
        m_shelfX = kPadding;
        m_shelfHeight = 0;
    }
    // addPage also resets the shelf, so the position below is taken on the new page; what was left
    // of the old page is not used again.
    if (m_shelfY + height + kPadding > pageSize)
        addPage();
    *page = static_cast<unsigned int>(m_pages.size() - 1);
    *x = m_shelfX;
    *row = m_shelfY + kPadding;
    m_shelfX += width + kPadding;
    if (height + kPadding > m_shelfHeight)
        m_shelfHeight = height + kPadding;
    return true;
}

const TQGlyph* TQGlyphCache::glyph(TQGlyphFont* font, unsigned int glyphIndex)
{
    auto it = font->glyphs.find(glyphIndex);
    if (it != font->glyphs.end())
        return &it->second;
    FT_Face face = font->face;
    // Faces are shared between sizes, so the size is set again before each rasterising.
    if (!FontLibrary::shared()->usePixelSize(face, font->pixelSize) || FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    TQGlyph glyph;
    glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    glyph.left = static_cast<float>(face->glyph->bitmap_left);
    glyph.top = static_cast<float>(face->glyph->bitmap_top);
    int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    if (width > 0 && height > 0) {
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return nullptr;
        unsigned int page = 0;
        int x = 0, row = 0;
        if (!place(width, height, &page, &x, &row))
            return nullptr;
        // All bytes start at 255 and coverage replaces only the fourth of each pixel, so the glyph
        // is white and takes its colour from the quad.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
        // Rows are stepped by pitch, not width, because FreeType may pad them; pitch is signed,
        // hence the signed arithmetic.
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                rgba[(static_cast<size_t>(r) * width + c) * 4 + 3] = bitmap.buffer[static_cast<long>(r) * bitmap.pitch + c];
        m_pages[page]->updateRegion(x, row, width, height, rgba.data());
        glyph.page = page;
        glyph.texels = Rect(static_cast<float>(x), static_cast<float>(row), static_cast<float>(width),
                            static_cast<float>(height));
    } else {
        // A blank glyph still names a page, so its quad has a texture to belong to.
        glyph.page = blankPage();
    }
    ++m_rasterised;
    // Stored only after success, so a glyph that failed is tried again on the next request.
    return &(font->glyphs[glyphIndex] = glyph);
}
