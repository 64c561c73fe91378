// Nine-patch layout reading and the nine quads.
#include "TQPoint9Atlas.h"

#include "Director.h"
#include "EngineLog.h"
#include "FileUtils.h"
#include "KeyValueLines.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "TextureCache.h"

#include <algorithm>
#include <charconv>
#include <memory>

// Stretches a texture over a rectangle as up to nine quads whose corners keep their proportions.
// initWithFile() reads the insets with parseLayout(), loads the texture, checks that the insets
// fit it and only then replaces what is held. rebuild() works out the quads from insets,
// rectangle, colour and texture; the setters store their value and call it, so a value set before
// loading takes effect once a file is loaded. draw() only submits the finished quads. The atlas
// and the texture are held by reference and let go here.
TQPoint9Atlas::~TQPoint9Atlas()
{
    engineSafeRelease(m_atlas);
    engineSafeRelease(m_texture);
}

bool TQPoint9Atlas::parseLayout(const std::string& text, Insets* insets)
{
    std::vector<KeyValueLine> lines;
    if (!parseKeyValueLines(text, &lines))
        return false;
    Insets read;
    int seen = 0;
    for (const auto& [key, value] : lines) {
        int number = -1;
        auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
        // The end test refuses trailing characters such as "12px"; an empty value already fails in
        // from_chars.
        if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || number < 0)
            return false;
        static const struct {
            const char* name;
            int Insets::*member;
        } keys[] = {{"left", &Insets::left}, {"right", &Insets::right}, {"top", &Insets::top}, {"bottom", &Insets::bottom}};
        int found = -1;
        for (int k = 0; k < 4; ++k)
            if (key == keys[k].name)
                found = k;
        if (found < 0)
            return false;
        read.*keys[found].member = number;
        seen |= 1 << found;
    }
    // One bit per key, 1 + 2 + 4 + 8 = 15. Without "bottom" the sum is 7 and the layout is
    // refused, with *insets untouched.
    if (seen != 15)
        return false;
    *insets = read;
    return true;
}

bool TQPoint9Atlas::initWithFile(const char* png, const char* txt)
{
    if (!png || !txt)
        return false;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(txt, "rb", &size));
    Insets insets;
    if (!data || !parseLayout(std::string(reinterpret_cast<char*>(data.get()), size), &insets)) {
        EngineLog::log("TQPoint9Atlas: %s is not a nine-patch layout", txt);
        return false;
    }
    Texture* texture = TextureCache::sharedTextureCache()->addImage(png);
    if (!texture)
        return false;
    // Summed in 64 bits: two entries near the int limit must not wrap round to a width that fits.
    const auto span = [](int first, int second) { return static_cast<long long>(first) + second; };
    if (span(insets.left, insets.right) > texture->getPixelsWide() || span(insets.top, insets.bottom) > texture->getPixelsHigh()) {
        EngineLog::log("TQPoint9Atlas: the layout %s does not fit %s", txt, png);
        return false;
    }
    // Every check is behind us, so a failed load leaves the former picture in place.
    auto* atlas = new TextureAtlas();
    atlas->initWithTexture(texture, 9);
    engineSafeRelease(m_atlas);
    m_atlas = atlas;
    engineAssign(m_texture, texture);
    m_insets = insets;
    rebuild();
    return true;
}

void TQPoint9Atlas::setRect(const Rect& rect)
{
    m_rect = rect;
    rebuild();
}

void TQPoint9Atlas::setColor(const Color4B& color)
{
    m_color = color;
    rebuild();
}

void TQPoint9Atlas::rebuild()
{
    // Reached when a setter runs before a file is loaded; initWithFile() rebuilds with the stored
    // values.
    if (!m_atlas || !m_texture)
        return;
    m_atlas->removeAllQuads();
    float s = Director::sharedDirector()->getContentScaleFactor();
    float W = static_cast<float>(m_texture->getPixelsWide()), H = static_cast<float>(m_texture->getPixelsHigh());
    // A negative size counts as 0, and then no quad is made.
    float width = std::max(0.0f, m_rect.size.width), height = std::max(0.0f, m_rect.size.height);
    // Corners keep one texel per point; a rectangle too small for them shrinks them alike.
    float left = m_insets.left * s, right = m_insets.right * s, top = m_insets.top * s, bottom = m_insets.bottom * s;
    // One factor for both sides keeps their ratio: 30 and 10 in a width of 20 give k = 0.5, so 15
    // and 5 with no middle left. The sum is above a width of at least 0, so it is not zero here.
    if (left + right > width) {
        float k = width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > height) {
        float k = height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    float x[4] = {m_rect.origin.x, m_rect.origin.x + left, m_rect.origin.x + width - right, m_rect.origin.x + width};
    float topY = m_rect.origin.y;
    // The origin is the top left corner and y falls from there: from 100 with height 50 and 10 at
    // top and bottom, the edges are 100, 90, 60 and 50.
    float y[4] = {topY, topY - top, topY - height + bottom, topY - height};
    // Taken from the unscaled insets, so shrunken corners still show their whole part of the
    // texture. A left inset of 8 in a width of 64 gives 0.125.
    float u[4] = {0, m_insets.left / W, (W - m_insets.right) / W, 1};
    float v[4] = {0, m_insets.top / H, (H - m_insets.bottom) / H, 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Leaves out strips without area on the screen or in the texture; with all insets 0
            // only the middle quad remains. The y test is the other way round because y falls.
            if (x[column + 1] <= x[column] || y[row] <= y[row + 1] || u[column + 1] <= u[column] || v[row + 1] <= v[row])
                continue;
            Quad q;
            q.tl = {{x[column], y[row]}, m_color, {u[column], v[row]}};
            q.bl = {{x[column], y[row + 1]}, m_color, {u[column], v[row + 1]}};
            q.tr = {{x[column + 1], y[row]}, m_color, {u[column + 1], v[row]}};
            q.br = {{x[column + 1], y[row + 1]}, m_color, {u[column + 1], v[row + 1]}};
            m_atlas->insertQuad(q, m_atlas->getTotalQuads());
        }
}

void TQPoint9Atlas::draw() const
{
    if (m_atlas)
        m_atlas->drawQuads();
}
