// The outline and shadow copies of glyph texts and the outline quads of system-font texts.
#include "TQGlyphCopies.h"

#include "Quad.h"
#include "TQFontTTF.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "UiMetrics.h"

namespace TQEngine {

namespace {
// Keeps the extra copies of a text that are drawn beneath it, either four for an outline or one
// for a shadow. Both kinds share m_copies, and its size alone tells them apart, so outline and
// shadow each clear the other's count before they reuse or make copies. System-font texts take
// another path: newOutlineAtlas builds four quads on their texture and leaves m_copies alone.
const Point kOffsets[8] = {Point(1, 1), Point(1, -1), Point(-1, 1), Point(-1, -1),
                           Point(1, 0), Point(0, 1),  Point(-1, 0), Point(0, -1)};
constexpr size_t kOutlineCopies = 4;
const Point kShadowOffset(0, -1);
} // namespace

bool TQGlyphCopies::drawOffset(int index, Point& offset)
{
    if (index < 0 || index > 7)
        return false;
    offset = kOffsets[index];
    return true;
}

TQFontTTF* TQGlyphCopies::newCopy(const char* text, const char* fontName, float fontSize)
{
    TQFontTTF* copy = TQFontTTF::newFontTTF(text, fontName, fontSize, -uiScale().x, 0);
    // This reference belongs to m_copies once the caller stores the copy; clear gives it back.
    engineSafeRetain(copy);
    return copy;
}

void TQGlyphCopies::outline(const char* text, const char* fontName, float fontSize, const Color4B& color,
                            const Point& origin)
{
    // A single copy is taken for a shadow; kept, it would only be updated below and the outline
    // would never get its four.
    if (m_copies.size() == 1)
        clear();
    if (m_copies.empty()) {
        for (size_t i = 0; i < kOutlineCopies; ++i) {
            TQFontTTF* copy = newCopy(text, fontName, fontSize);
            if (!copy)
                continue;
            copy->updateFontColor(color);
            copy->setDrawOffset(origin + kOffsets[i]);
            m_copies.push_back(copy);
        }
        return;
    }
    for (size_t i = 0; i < m_copies.size(); ++i) {
        m_copies[i]->updateFontQuads(text, color);
        // With the origin at (10, 20), the copy at index 2 takes the offset (-1, 1) and is drawn
        // at (9, 21).
        m_copies[i]->setDrawOffset(origin + kOffsets[i % kOutlineCopies]);
    }
}

void TQGlyphCopies::shadow(const char* text, const char* fontName, float fontSize, const Color4B& color,
                           const Point& origin)
{
    if (m_copies.size() == kOutlineCopies)
        clear();
    if (m_copies.empty()) {
        if (TQFontTTF* copy = newCopy(text, fontName, fontSize)) {
            copy->updateFontColor(color);
            m_copies.push_back(copy);
        }
    } else {
        for (TQFontTTF* copy : m_copies)
            copy->updateFontQuads(text, color);
    }
    if (!m_copies.empty())
        m_copies[0]->setDrawOffset(origin + kShadowOffset);
}

void TQGlyphCopies::clear()
{
    for (TQFontTTF* copy : m_copies)
        copy->release();
    m_copies.clear();
}

void TQGlyphCopies::draw() const
{
    for (const TQFontTTF* copy : m_copies)
        copy->draw();
}

// The caller gets the reference made by new and has to release the atlas.
TextureAtlas* TQGlyphCopies::newOutlineAtlas(Texture* texture, const Point& origin, const Color4B& color)
{
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, 9)) {
        atlas->release();
        return nullptr;
    }
    const Size size = texture->getContentSizeInPixels();
    const float maxS = texture->getMaxS();
    const float maxT = texture->getMaxT();
    const float x = origin.x;
    const float y = origin.y;
    // The copies are sheared, not shifted: each moves its lower edge along one diagonal and its upper edge
    // along the other.
    static const Point kEdgeShifts[4] = {Point(-2, 0), Point(2, 0), Point(0, -2), Point(0, 2)};
    // For an origin of (10, 20), a 30 by 12 texture and the shift (-2, 0), the lower edge runs
    // from (8, 18) to (38, 18) and the upper one from (10, 32) to (40, 32).
    for (const Point& shift : kEdgeShifts) {
        const float a = shift.x;
        const float b = shift.y;
        Quad quad;
        quad.bl = {Vertex3F(x + a, y + a), color, Tex2F(0, maxT)};
        quad.br = {Vertex3F(x + a + size.width, y + a), color, Tex2F(maxS, maxT)};
        quad.tl = {Vertex3F(x + b, y + b + size.height), color, Tex2F(0, 0)};
        quad.tr = {Vertex3F(x + b + size.width, y + b + size.height), color, Tex2F(maxS, 0)};
        // Inserting at the current total appends, so the quads keep the order of kEdgeShifts.
        atlas->insertQuad(quad, atlas->getTotalQuads());
    }
    return atlas;
}

} // namespace TQEngine
