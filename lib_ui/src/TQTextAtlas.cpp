// Text runs of the rich text and their line layout.
#include "TQTextAtlas.h"

#include "Director.h"
#include "SaturatingCast.h"
#include "TQFontTTF.h"
#include "TQPath.h"
#include "TQTexture2D.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "UiMetrics.h"

#include <algorithm>

namespace TQEngine {

namespace {
// Turns one run of text into drawable quads and, for a glyph run, places them on wrapped lines.
// initWithString tries a TQFontTTF first and falls back to a system-font texture with a quad
// batch; whether m_glyphs is set tells setDrawAt and draw which mode applies. setDrawAt sorts the
// glyph quads by x, decides the breaks in a left-to-right frame, then mirrors each piece to the
// right-to-left pen. It moves the quads in place, so it expects a run that has not been laid out
// yet.
constexpr unsigned int kQuadBatchCapacity = 29;

enum class WordState { None, Fits, LongWord };

// Every quad of every page, page after page in the map's order, sorted from left to right.
std::vector<Quad*> sortedQuads(TQFontTTF& glyphs)
{
    std::vector<Quad*> quads;
    for (auto& page : glyphs.m_pages) {
        TextureAtlas* atlas = page.second;
        if (!atlas)
            break;
        // The pointers lead into the atlas's own storage, so moving a quad through them changes
        // what is drawn; they hold only until that storage is reallocated.
        Quad* storage = atlas->getQuads();
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i)
            quads.push_back(storage + i);
    }
    std::stable_sort(quads.begin(), quads.end(), sortVector);
    return quads;
}

void moveQuad(Quad& quad, float dx, float dy)
{
    for (QuadCorner* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        corner->position.x += dx;
        corner->position.y += dy;
    }
}

bool languageIsEnglish() { return TQPath::getSingleton()->m_language.findNoCase("en") >= 0; }

// The part of a run on one line, in the left-to-right frame: quads [first, the next piece's first), and the
// span from where the line's used space ended to where the pen stood after the piece.
struct Piece {
    size_t first;
    float start;
    float end;
};
} // namespace

bool sortVector(const Quad* a, const Quad* b) { return a && b && a->bl.position.x < b->bl.position.x; }

TQTextAtlas::~TQTextAtlas() { releaseVisuals(); }

// Nulling the pointers lets this run again, from a second initWithString or the destructor,
// without releasing twice.
void TQTextAtlas::releaseVisuals()
{
    if (m_quadBatch)
        m_quadBatch->release();
    m_quadBatch = nullptr;
    if (m_glyphs)
        m_glyphs->release();
    m_glyphs = nullptr;
    m_glyphCells.clear();
}

bool TQTextAtlas::initWithString(const char* text, const char* fontName, float fontSize, const Color4B& color)
{
    if (!text || !fontName)
        return false;
    // The old visuals go only after the null check: a null argument leaves the run as it was,
    // while a text that cannot be rendered leaves nothing to draw.
    releaseVisuals();
    if (TQFontTTF* glyphs = TQFontTTF::newFontTTF(text, fontName, fontSize, -uiScale().x, 0)) {
        glyphs->retain();
        m_glyphs = glyphs;
        m_glyphs->updateFontColor(color);
        remember(text, color);
        return true;
    }
    auto* texture = new TQTexture2D();
    m_glyphCells = texture->renderText(text, fontName, fontSize);
    if (m_glyphCells.empty()) {
        texture->release();
        return false;
    }
    m_quadBatch = new TextureAtlas();
    const bool made = m_quadBatch->initWithTexture(texture, kQuadBatchCapacity);
    texture->release();
    if (!made) {
        m_quadBatch->release();
        m_quadBatch = nullptr;
        m_glyphCells.clear();
        return false;
    }
    remember(text, color);
    return true;
}

void TQTextAtlas::remember(const char* text, const Color4B& color)
{
    m_string = text;
    m_color = color;
}

bool TQTextAtlas::setDrawAt(Point& pen, unsigned int width, unsigned int& lineHeight, TQTextLines& lines)
{
    if (!m_glyphs)
        return false;
    if (m_glyphs->m_pages.empty())
        return true;
    std::vector<Quad*> quads = sortedQuads(*m_glyphs);
    if (quads.empty())
        return true;
    if (m_glyphs->getLineHeight() > static_cast<float>(lineHeight))
        lineHeight = saturatingCast<unsigned int>(m_glyphs->getLineHeight());

    // Width and content size are points and are scaled here; quad positions and word breaks are
    // used as they stand, so they must already be pixels.
    const float s = Director::sharedDirector()->getContentScaleFactor();
    const float limit = s * static_cast<float>(width);
    const float runAdvance = m_glyphs->getContentSize().width * s;
    const bool en = languageIsEnglish();
    const std::vector<float>& breaks = m_glyphs->m_wordBreaks;
    const float lastRight = quads.back()->br.position.x;
    const float height = static_cast<float>(lineHeight);

    // The decisions are taken left to right, x being the space already used on the line.
    float penX = limit - pen.x;
    // A break before a glyph that would start its line anyway would only leave an empty line.
    bool lineUsed = penX > 0;
    bool breakBefore = false;
    // The first word, or the whole run when it has no break, goes to a new line if it does not
    // fit: with limit 200, 170 used and a first break at 40, 210 > 200.
    if (en && !breaks.empty())
        breakBefore = penX + breaks.front() > limit;
    else if (en)
        breakBefore = penX + lastRight > limit;

    float dx = penX;
    float dy = pen.y - height;
    float advance = runAdvance;
    WordState state = WordState::None;
    size_t nextBreak = 0;
    std::vector<Piece> pieces{{0, penX, penX}};
    for (size_t k = 0; k < quads.size(); ++k) {
        Quad& q = *quads[k];
        const float left = q.bl.position.x;
        const float right = q.br.position.x;
        if (en && nextBreak < breaks.size()) {
            // At the last break the rest of the run is tested at once; at an earlier one the test
            // waits for the next glyph, so the glyph at the break can stay on the old line. With
            // limit 100, dx 0 and breaks 40, 90 and 130, a glyph from 90 to 95 stays and the next
            // one wraps, since 130 > 100.
            if (left == breaks[nextBreak]) {
                if (nextBreak + 1 == breaks.size()) {
                    state = dx + lastRight <= limit ? WordState::Fits : WordState::None;
                    breakBefore = breakBefore || state == WordState::None;
                } else {
                    state = breaks[nextBreak + 1] - breaks[nextBreak] > limit ? WordState::LongWord : WordState::Fits;
                }
                ++nextBreak;
            } else if (state == WordState::LongWord) {
                // A word wider than a whole line is not moved down as a unit; it starts where it
                // is and breaks at the first glyph that overflows.
                if (dx + right > limit) {
                    breakBefore = true;
                    state = WordState::None;
                }
            } else if (state == WordState::Fits) {
                breakBefore = breakBefore || dx + breaks[nextBreak] > limit;
                state = WordState::None;
            }
        }
        // A glyph too wide for an empty line is placed anyway, since wrapping would give it no
        // more room.
        if ((breakBefore || dx + right > limit) && lineUsed) {
            pieces.back().end = dx + left;
            penX = 0;
            pen.y -= height;
            if (!lines.empty())
                lines.back().height += lineHeight;
            // The glyph at x = left lands at 0 on the new line, and the rest of the run's advance
            // is counted from there.
            dx = -left;
            dy = pen.y - height;
            advance = runAdvance - left;
            pieces.push_back({k, 0, 0});
        }
        moveQuad(q, dx, dy);
        lineUsed = true;
        breakBefore = false;
    }
    penX += advance;
    pieces.back().end = penX;

    // Each piece, its glyphs in their order, moves from [start, end] of the frame to [limit - end, limit - start].
    for (size_t p = 0; p < pieces.size(); ++p) {
        const size_t stop = p + 1 < pieces.size() ? pieces[p + 1].first : quads.size();
        // With limit 200 and the pen at 150, a first piece from 50 to 180 shifts by -30 to 20..150
        // and ends at the pen; a second from 0 to 60 shifts by 140 to 140..200, and the pen is
        // left at 140.
        const float shift = limit - pieces[p].start - pieces[p].end;
        for (size_t k = pieces[p].first; k < stop; ++k)
            moveQuad(*quads[k], shift, 0);
    }
    pen.x = limit - penX;
    return true;
}

Size TQTextAtlas::atlasSize() const
{
    if (!m_quadBatch || !m_quadBatch->getTexture())
        return Size(0, 0);
    return m_quadBatch->getTexture()->getContentSizeInPixels();
}

void TQTextAtlas::addQuad(const Quad& quad)
{
    if (m_quadBatch)
        m_quadBatch->insertQuad(quad, m_quadBatch->getTotalQuads());
}

unsigned int TQTextAtlas::quadCount() const { return m_quadBatch ? m_quadBatch->getTotalQuads() : 0; }

void TQTextAtlas::draw()
{
    if (m_glyphs)
        m_glyphs->draw();
    else if (m_quadBatch)
        m_quadBatch->drawQuads();
}

} // namespace TQEngine
