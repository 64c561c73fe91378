// Sprite frames and their point values.
#include "SpriteFrame.h"

#include "Director.h"
#include "Texture.h"

namespace {
// Frames keep their measures in pixels and divide by the content scale factor at each call of a
// point getter, while Sprite::quad multiplies by it again.
float scale() { return Director::sharedDirector()->getContentScaleFactor(); }
} // namespace

SpriteFrame::~SpriteFrame() { engineSafeRelease(m_texture); }

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                                            const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    // The result is not looked at: a null texture still gives a frame, which
    // Sprite::initWithSpriteFrame turns down.
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

bool SpriteFrame::initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize)
{
    setTexture(texture);
    m_rectInPixels = rect;
    m_rotated = rotated;
    m_offsetInPixels = offset;
    m_originalSizeInPixels = originalSize;
    // Each init resets this rectangle, so a caller with a real one must set it afterwards.
    m_sourceColorRect = Rect(Point(), rect.size);
    return texture != nullptr;
}

void SpriteFrame::setTexture(Texture* texture) { engineAssign(m_texture, texture); }

Rect SpriteFrame::getRect() const
{
    float s = scale();
    // With a factor of 2, 100 x 50 pixels at (64, 32) become 50 x 25 points at (32, 16).
    return Rect(m_rectInPixels.origin.x / s, m_rectInPixels.origin.y / s, m_rectInPixels.size.width / s,
                m_rectInPixels.size.height / s);
}

Point SpriteFrame::getOffset() const { return m_offsetInPixels * (1 / scale()); }

Size SpriteFrame::getOriginalSize() const { return m_originalSizeInPixels * (1 / scale()); }
