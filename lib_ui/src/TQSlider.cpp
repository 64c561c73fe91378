// The scroll box's slider.
#include "TQSlider.h"

#include "Director.h"
#include "EaseBounceOut.h"
#include "MoveTo.h"
#include "TQPath.h"
#include "TQTile.h"
#include "Texture.h"
#include "TextureCache.h"

namespace TQEngine {

// Draws a scroll box's position bar from three tiles, two end caps and a body stretched between
// them. The node's own content size holds the current length, which getLength reads back and
// setSize writes. initWithType has to run before setSize, because setSize stretches the body only
// when its tile exists. After that the bar is either placed at once or animated, where an action
// moves the node while update changes the length frame by frame.
TQ_RUNTIME_CLASS_RECORD(TQSlider, TQNode);

namespace {
constexpr float kThickness = 2.5f;
constexpr float kMinimumLength = 2;
constexpr float kAnimationSeconds = 0.3f;
// The tag of the slider's own move, so a newer placement can supersede it.
constexpr int kMoveTag = 0x51D3;

const char* const kHorizontalPictures[] = {"kernal/h-slider-up.png", "kernal/h-slider-mid.png",
                                           "kernal/h-slider-down.png"};
const char* const kVerticalPictures[] = {"kernal/v-slider-up.png", "kernal/v-slider-mid.png",
                                         "kernal/v-slider-down.png"};

float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

Texture* loadPicture(const char* name)
{
    TQString* full = TQPath::getResourceFile(name);
    return full ? TextureCache::sharedTextureCache()->addImage(full->getData()) : nullptr;
}

// The tile's drawn size in pixels, as a scale of its whole picture.
void setDrawnSize(TQTile* tile, const Size& pixels)
{
    const Rect& texels = tile->getTextureRect();
    // An empty texture rectangle leaves the scale as it was, which avoids a division by zero.
    if (texels.size.width > 0 && texels.size.height > 0)
        tile->setScale(Point(pixels.width / texels.size.width, pixels.height / texels.size.height));
}
} // namespace

TQSlider::~TQSlider() { releaseTiles(); }

void TQSlider::releaseTiles()
{
    engineClear(m_startTile);
    engineClear(m_middleTile);
    engineClear(m_endTile);
}

bool TQSlider::initWithType(SliderType type)
{
    if (!TQNode::init())
        return false;
    m_type = type;
    // A repeated init lets go of the earlier tiles here, before their pointers are overwritten.
    releaseTiles();
    m_startTile = new TQTile();
    m_middleTile = new TQTile();
    m_endTile = new TQTile();
    const float csf = contentScale();
    const Size pixels = getContentSizeInPixels();
    const bool horizontal = m_type == SliderTypeHorizontal;
    const char* const* pictures = horizontal ? kHorizontalPictures : kVerticalPictures;
    const float length = horizontal ? pixels.width : pixels.height;
    // Each cap takes one point, which is csf pixels. With a length of 100 pixels and a scale
    // factor of 2 the tiles start at 0, 2 and 98.
    const float along[] = {0, csf, length - csf};
    TQTile* tiles[] = {m_startTile, m_middleTile, m_endTile};
    for (int i = 0; i < 3; ++i) {
        Texture* texture = loadPicture(pictures[i]);
        if (!texture)
            return false;
        tiles[i]->setTexture(texture);
        tiles[i]->setTextureRect(Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                      static_cast<float>(texture->getPixelsHigh())));
        tiles[i]->setContentSize(pixels);
        tiles[i]->setPosition(horizontal ? Point(along[i], 0) : Point(0, along[i]));
    }
    return true;
}

float TQSlider::getLength() const
{
    const Size& size = getContentSize();
    return m_type == SliderTypeHorizontal ? size.width : size.height;
}

void TQSlider::setSize(float length)
{
    const Size window = Director::sharedDirector()->getWinSize();
    const bool horizontal = m_type == SliderTypeHorizontal;
    const float most = horizontal ? window.width : window.height;
    // The window bound comes first, so a window narrower than 2 points still gives 2.
    if (!(length <= most))
        length = most;
    if (!(length >= kMinimumLength))
        length = kMinimumLength;
    setContentSize(horizontal ? Size(length, kThickness) : Size(kThickness, length));
    if (m_middleTile) {
        const float csf = contentScale();
        // The two caps take one point each. A length of 50 at scale factor 2 gives a body of 96
        // pixels, which fills the space from 2 to 98.
        const float body = (length - 2) * csf;
        setDrawnSize(m_middleTile, horizontal ? Size(body, kThickness * csf) : Size(kThickness * csf, body));
    }
}

void TQSlider::placeAt(const Point& position, float length)
{
    stopActionByTag(kMoveTag);
    // Without this, a resize still under way would go on applying its remaining change to the new
    // length.
    unscheduleUpdate();
    setPosition(position);
    setSize(length);
}

void TQSlider::animateTo(const Point& position, float length)
{
    stopActionByTag(kMoveTag);
    Action* move = EaseBounceOut::create(MoveTo::create(kAnimationSeconds, position));
    move->setTag(kMoveTag);
    runAction(move);
    m_timeLeft = kAnimationSeconds;
    // Positive when the bar shrinks, negative when it grows. It starts from the present length, so
    // interrupting an earlier resize causes no jump.
    m_lengthChange = getLength() - length;
    scheduleUpdateWithPriority(0);
}

void TQSlider::update(float seconds)
{
    // The last step applies all that remains, so rounding does not add up. Returning here also
    // keeps the division below away from a zero time.
    if (m_timeLeft <= seconds) {
        unscheduleUpdate();
        setSize(getLength() - m_lengthChange);
        return;
    }
    // Taking the frame's share of the remaining time keeps the resize linear at uneven frame
    // rates. From 100 to 40 with 0.3 s left, a 0.1 s frame takes 20 of 60, and the next takes 20
    // of the remaining 40.
    const float step = seconds / m_timeLeft * m_lengthChange;
    setSize(getLength() - step);
    m_timeLeft -= seconds;
    m_lengthChange -= step;
}

void TQSlider::setContentSize(const Size& size)
{
    TQNode::setContentSize(size);
    const Size pixels = getContentSizeInPixels();
    // Tiles not made yet are skipped, so the node can be sized before initWithType. Only the end
    // cap moves with the size, while the body's stretch is left to setSize.
    for (TQTile* tile : {m_startTile, m_middleTile, m_endTile})
        if (tile)
            tile->setContentSize(pixels);
    if (m_endTile) {
        const float csf = contentScale();
        m_endTile->setPosition(m_type == SliderTypeHorizontal ? Point(pixels.width - csf, 0)
                                                              : Point(0, pixels.height - csf));
    }
}

void TQSlider::draw()
{
    if (!m_startTile || !m_middleTile || !m_endTile)
        return;
    m_startTile->draw();
    m_middleTile->draw();
    m_endTile->draw();
}

} // namespace TQEngine
