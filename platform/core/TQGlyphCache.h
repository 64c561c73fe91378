// Rasterised glyphs of every font and size in use, packed into shared page textures.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Texture;
typedef struct FT_FaceRec_* FT_Face;

struct TQGlyph {
    unsigned int page = 0;
    Rect texels;          // the bitmap inside its page, y downwards; empty for a blank glyph
    float left = 0;       // bitmap's left edge from the pen
    float top = 0;        // bitmap's top edge above the baseline
    float advance = 0;    // pixels
};

// One font file at one pixel size: its metrics and its glyphs.
struct TQGlyphFont {
    FT_Face face = nullptr;
    unsigned int pixelSize = 0;
    float ascender = 0;   // pixels above the baseline
    float descender = 0;  // pixels below the baseline (positive)
    float lineHeight = 0;
    std::map<unsigned int, TQGlyph> glyphs; // by glyph index
};

class TQGlyphCache {
public:
    static constexpr int pageSize = 512;

    static TQGlyphCache* shared();
    static void purgeShared();
    ~TQGlyphCache();

    // The font of a name at a size (FontLibrary maps the name); null when the name maps to nothing.
    TQGlyphFont* font(const std::string& fontName, float fontSize);
    // The glyph, rasterised on first use; null when FreeType cannot make it.
    const TQGlyph* glyph(TQGlyphFont* font, unsigned int glyphIndex);
    // Page textures (retain what you keep). Texel (0, 0) of every page is transparent: blank glyphs
    // point at it.
    Texture* page(unsigned int index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }
    unsigned int pageCount() const { return static_cast<unsigned int>(m_pages.size()); }
    unsigned int blankPage();

    // Statistics for tests and benchmarks.
    unsigned long rasterisedGlyphs() const { return m_rasterised; }

private:
    bool place(int width, int height, unsigned int* page, int* x, int* row);
    unsigned int addPage();

    std::map<std::pair<std::string, unsigned int>, TQGlyphFont> m_fonts; // by file and pixel size
    std::vector<Texture*> m_pages;
    // The shelf being filled on the last page.
    int m_shelfX = 1, m_shelfY = 0, m_shelfHeight = 1;
    unsigned long m_rasterised = 0;
};
