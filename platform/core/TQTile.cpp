// Tile quads for the eight codes.
#include "TQTile.h"

#include "DrawContext.h"
#include "Texture.h"

namespace {
// Per code, where the texture's top-left, bottom-left, top-right and bottom-right corners go:
// bit 1 picks the right edge (else the left), bit 0 the top edge (else the bottom).
constexpr unsigned char kCorners[8][4] = {
    {1, 0, 3, 2}, // 0
    {0, 1, 2, 3}, // 1 flip y
    {3, 2, 1, 0}, // 2 flip x
    {2, 3, 0, 1}, // 3 flip x and y
    {2, 0, 3, 1}, // 4 turned, flip x
    {3, 1, 2, 0}, // 5 turned, flip x and y
    {0, 2, 1, 3}, // 6 turned
    {1, 3, 0, 2}, // 7 turned, flip y
};
} // namespace

bool TQTile::flipsX(unsigned int code)
{
    unsigned int c = code & 7;
    return c == 2 || c == 3 || c == 4 || c == 5;
}

bool TQTile::flipsY(unsigned int code) { return (code & 1) != 0; }

void TQTile::placeCorners(unsigned int code, float x1, float y1, float x2, float y2, Quad& quad)
{
    const unsigned char* places = kCorners[code <= 7 ? code : 0];
    QuadCorner* corners[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
    for (int i = 0; i < 4; ++i)
        corners[i]->position = Vertex3F(places[i] & 2 ? x2 : x1, places[i] & 1 ? y2 : y1, 0);
}

TQTile::~TQTile() { engineSafeRelease(m_texture); }

void TQTile::setTexture(Texture* texture) { engineAssign(m_texture, texture); }

Size TQTile::drawnSize() const
{
    if (isTurned(m_transform))
        return Size(m_textureRect.size.height * m_scale.y, m_textureRect.size.width * m_scale.x);
    return Size(m_textureRect.size.width * m_scale.x, m_textureRect.size.height * m_scale.y);
}

Quad TQTile::quad() const
{
    unsigned int code = m_transform <= 7 ? m_transform : 0;
    Size size = drawnSize();
    float x1 = m_position.x, x2 = x1 + size.width;
    float y1 = flipsY(code) ? m_position.y : m_contentSize.height - m_position.y - size.height;
    float y2 = y1 + size.height;
    Quad q;
    placeCorners(code, x1, y1, x2, y2, q);
    QuadCorner* corners[4] = {&q.tl, &q.bl, &q.tr, &q.br};
    float W = m_texture ? static_cast<float>(m_texture->getPixelsWide()) : 1;
    float H = m_texture ? static_cast<float>(m_texture->getPixelsHigh()) : 1;
    const Rect& r = m_textureRect;
    Tex2F tex[4] = {{r.getMinX() / W, r.getMinY() / H}, {r.getMinX() / W, r.getMaxY() / H},
                    {r.getMaxX() / W, r.getMinY() / H}, {r.getMaxX() / W, r.getMaxY() / H}};
    for (int i = 0; i < 4; ++i) {
        corners[i]->color = m_color;
        corners[i]->texCoords = tex[i];
    }
    return q;
}

void TQTile::draw() const
{
    if (!m_texture)
        return;
    Quad q = quad();
    DrawContext::drawQuads(m_texture, &q, 1);
}
