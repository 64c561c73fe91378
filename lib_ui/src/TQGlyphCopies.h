// The outline and shadow copies that labels and buttons draw under a glyph text, and the sheared outline quads
// of a system-font text.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <cstddef>
#include <vector>

class Texture;
class TextureAtlas;
class TQFontTTF;

namespace TQEngine {

class TQGlyphCopies {
public:
    TQGlyphCopies() = default;
    // Releases every copy.
    ~TQGlyphCopies() { clear(); }
    TQGlyphCopies(const TQGlyphCopies&) = delete;
    TQGlyphCopies& operator=(const TQGlyphCopies&) = delete;

    // The draw offset (pixels) of the index: 0 (1, 1), 1 (1, -1), 2 (-1, 1), 3 (-1, -1), 4 (1, 0), 5 (0, 1),
    // 6 (-1, 0), 7 (0, -1). False for an index outside 0-7.
    static bool drawOffset(int index, Point& offset);

    // The outline: four copies of the text in the colour at the origin (pixels) moved by offsets 0-3. A shadow
    // held is dropped first; without copies they are made (one that cannot be made is left out), otherwise the
    // copies held are laid out again with the text, each at the offset of its place.
    void outline(const char* text, const char* fontName, float fontSize, const Color4B& color, const Point& origin);
    // The shadow: one copy at the origin moved by (0, -1). An outline of four is dropped first; without copies
    // one is made, otherwise every copy held is laid out again in the colour and the first one moved there.
    void shadow(const char* text, const char* fontName, float fontSize, const Color4B& color, const Point& origin);
    void clear();
    // Every copy in order; they lie under the text.
    void draw() const;
    size_t count() const { return m_copies.size(); }
    const std::vector<TQFontTTF*>& copies() const { return m_copies; }

    // A new atlas of capacity 9 on the texture with the four outline quads in the colour, the texture's pixel
    // size standing at the origin (pixels): for (a, b) = (-2, 0), (2, 0), (0, -2), (0, 2) the lower edge moves
    // by (a, a) and the upper edge by (b, b). Null when no atlas can be made on the texture.
    static TextureAtlas* newOutlineAtlas(Texture* texture, const Point& origin, const Color4B& color);

private:
    // A retained copy of the text in white, or null.
    static TQFontTTF* newCopy(const char* text, const char* fontName, float fontSize);

    std::vector<TQFontTTF*> m_copies;
};

} // namespace TQEngine
