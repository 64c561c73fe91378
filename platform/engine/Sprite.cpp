// Sprite geometry: the trimmed rectangle inside the untrimmed box, flips, rotated frames.
#include "Sprite.h"

#include "Director.h"
#include "DrawContext.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TextureCache.h"

namespace {
// The factories end in made, which returns an autoreleased sprite, or null when the init refuses.
// Both inits store the texture, the offset and the rectangle with its rotation and content size,
// so these change as a set. quad turns that state, held in points, into corner positions in pixels
// and texture fractions, and draw submits the result as one quad.
template <class Init>
Sprite* made(Init init)
{
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        // The init refused, so the creation reference is given up here instead of being handed to
        // the autorelease pool.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Rect wholeTexture(Texture* texture) { return Rect(Point(), texture->getContentSize()); }
} // namespace

Sprite::Sprite() { setAnchorPoint(Point(0.5f, 0.5f)); }

Sprite::~Sprite() { engineSafeRelease(m_texture); }

Sprite* Sprite::create(const std::string& file)
{
    return createWithTexture(TextureCache::sharedTextureCache()->addImage(file));
}

Sprite* Sprite::createWithTexture(Texture* texture)
{
    // wholeTexture reads the texture's size, so null has to stop here; the check in
    // initWithTexture would come too late.
    if (!texture)
        return nullptr;
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect)
{
    return made([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return made([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createWithSpriteFrame(SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    if (!texture)
        return false;
    setTexture(texture);
    // A plain rectangle has no trimmed source, and an offset left by an earlier frame would shift
    // the picture in quad.
    m_offset = Point();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
        return false;
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) { engineAssign(m_texture, texture); }

// Leaves m_offset as it was, which is why initWithTexture and setDisplayFrame set it themselves.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    m_rect = rect;
    m_rotated = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    if (!frame)
        return;
    setTexture(frame->getTexture());
    m_offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Compares what is cut from the texture, not the offset or the untrimmed size. The exact float
// comparison works because getRect repeats the same division while the scale factor stays the
// same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect && frame->isRotated() == m_rotated;
}

Quad Sprite::quad() const
{
    Quad q;
    if (!m_texture)
        return q;
    float s = Director::sharedDirector()->getContentScaleFactor();
    const Size& box = getContentSize();
    // The trimmed picture, centred in the box and moved by its offset; flips mirror it in the box.
    float left = (box.width - m_rect.size.width) / 2 + m_offset.x;
    float bottom = (box.height - m_rect.size.height) / 2 + m_offset.y;
    // In a box 100 wide, a picture 60 wide with offset 10 has left = 20 + 10 = 30; flipped it
    // starts at 100 - 30 - 60 = 10.
    if (isFlipX())
        left = box.width - left - m_rect.size.width;
    if (m_flipY)
        bottom = box.height - bottom - m_rect.size.height;
    float x1 = left * s, x2 = (left + m_rect.size.width) * s;
    float y1 = bottom * s, y2 = (bottom + m_rect.size.height) * s;

    float W = static_cast<float>(m_texture->getPixelsWide()), H = static_cast<float>(m_texture->getPixelsHigh());
    float rx = m_rect.origin.x * s, ry = m_rect.origin.y * s;
    // m_rect keeps the upright size, so a rotated 60 x 20 picture covers a region 20 wide and 60
    // high in the texture.
    float rw = (m_rotated ? m_rect.size.height : m_rect.size.width) * s;
    float rh = (m_rotated ? m_rect.size.width : m_rect.size.height) * s;
    Tex2F regionTL(rx / W, ry / H), regionTR((rx + rw) / W, ry / H), regionBL(rx / W, (ry + rh) / H),
        regionBR((rx + rw) / W, (ry + rh) / H);
    // Which texture corner shows at each corner of the upright picture.
    Tex2F tl = regionTL, tr = regionTR, bl = regionBL, br = regionBR;
    if (m_rotated) { // stored turned clockwise: the picture's top-left lies at the region's top-right
        tl = regionTR;
        tr = regionBR;
        bl = regionTL;
        br = regionBL;
    }
    Color4B colour(getColor(), getOpacity());
    q.tl = {{x1, y2}, colour, tl};
    q.bl = {{x1, y1}, colour, bl};
    q.tr = {{x2, y2}, colour, tr};
    q.br = {{x2, y1}, colour, br};
    // The mirroring above only moved the rectangle within the box; exchanging the texture corners
    // is what mirrors the picture itself.
    q.flipTexCoords(isFlipX(), m_flipY);
    return q;
}

void Sprite::draw()
{
    if (!m_texture)
        return;
    Quad q = quad();
    DrawContext::drawQuads(m_texture, &q, 1);
}
