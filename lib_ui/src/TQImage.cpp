// The picture widget.
#include "TQImage.h"

#include "Director.h"
#include "EngineString.h"
#include "FileUtils.h"
#include "Image.h"
#include "SaturatingCast.h"
#include "SpriteFrameCache.h"
#include "TQAsyncLoadImage.h"
#include "TQImageBatchNode.h"
#include "TQPath.h"
#include "TQTile.h"
#include "Texture.h"
#include "TextureCache.h"
#include "UiMetrics.h"

namespace TQEngine {

// Shows one picture, either through its own tile or as a quad in a batch node. File and byte
// pictures have their texture at once and end in showRect. A sheet frame only has its values read
// and its picture requested, and the tile is made in loadImageCompleteCallback when the texture
// arrives. Both ways go through newTile, which also puts the texture coordinates into m_quad;
// updateQuad adds corners and colour later, so it needs the picture's values to be set first.
TQ_RUNTIME_CLASS_RECORD(TQImage, TQNode);

namespace {
constexpr const char* kSheetFolder = "common/ui/plist/";
constexpr const char* kSheetPictureFolder = "common/ui/img/";

float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

StringObjectDictionary* child(StringObjectDictionary* dictionary, const char* key)
{
    // The cast makes an entry of another type count as an absent one.
    return dynamic_cast<StringObjectDictionary*>(dictionary->objectForKey(key));
}

// The text of a string entry; false when the entry is missing.
bool text(StringObjectDictionary* dictionary, const char* key, std::string* value)
{
    auto* entry = dynamic_cast<EngineString*>(dictionary->objectForKey(key));
    if (entry)
        *value = entry->getString();
    return entry != nullptr;
}

Texture* fileTexture(const char* file) { return file ? TextureCache::sharedTextureCache()->addImage(file) : nullptr; }

Rect wholePicture(const Texture* texture) { return Rect(Point(0, 0), texture->getContentSize()); }
} // namespace

TQImage* TQImage::image() { return autoreleasedAfterInit(new TQImage()); }

TQImage* TQImage::imageWithFile(const char* file)
{
    auto* image = new TQImage();
    // Autoreleased before initialising, so an image whose initialiser fails still goes with the
    // pool while the caller gets null.
    image->autorelease();
    return image->initWithFile(file) ? image : nullptr;
}

TQImage* TQImage::imageWithFile(const char* file, const Rect& rect)
{
    auto* image = new TQImage();
    image->autorelease();
    return image->initWithFile(file, rect, false) ? image : nullptr;
}

TQImage* TQImage::imageWithFile(const char* sheet, const char* frame)
{
    auto* image = new TQImage();
    image->autorelease();
    return image->initWithFile(sheet, frame) ? image : nullptr;
}

TQImage* TQImage::imageWithData(const void* data, int length, const char* key, int format, int width, int height,
                                int bitsPerComponent)
{
    auto* image = new TQImage();
    image->autorelease();
    return image->initWithData(data, length, key, format, width, height, bitsPerComponent) ? image : nullptr;
}

TQImage::~TQImage()
{
    // The batch refers to this image and must let go of it before it is destroyed.
    if (m_batch)
        m_batch->unlinkImage(this);
    engineClear(m_tile);
}

bool TQImage::initWithFile(const char* file)
{
    // The texture is loaded here to learn the size of the whole picture; the overload then asks
    // the cache for it again by the same name.
    Texture* texture = fileTexture(file);
    return texture && initWithFile(file, wholePicture(texture), true);
}

bool TQImage::initWithFile(const char* file, const Rect& rect, bool scaled)
{
    return TQNode::init() && setImage(file, rect, scaled);
}

bool TQImage::initWithData(const void* data, int length, const char* key, int format, int width, int height,
                           int bitsPerComponent)
{
    return TQNode::init() && setImage(data, length, key, format, width, height, bitsPerComponent);
}

bool TQImage::initWithFile(const char* sheet, const char* frame) { return TQNode::init() && setImage(sheet, frame); }

bool TQImage::setImage(const char* file)
{
    dropPicture();
    Texture* texture = fileTexture(file);
    return texture && setImage(file, wholePicture(texture), true);
}

bool TQImage::setImage(const char* file, const Rect& rect, bool scaled)
{
    dropPicture();
    Texture* texture = fileTexture(file);
    return texture && showRect(texture, rect, scaled);
}

bool TQImage::setImage(const void* data, int length, const char* key, int format, int width, int height,
                       int bitsPerComponent)
{
    dropPicture();
    // A negative length has to stop here, because the cast to size_t below would turn it into a
    // huge one.
    if (!data || length <= 0 || !key)
        return false;
    Image picture;
    if (!picture.initWithImageData(data, static_cast<size_t>(length), format, width, height, bitsPerComponent))
        return false;
    Texture* texture = TextureCache::sharedTextureCache()->addUIImage(&picture, key);
    // As a file picture: in display units its whole picture would need the art scale to be 1.
    return texture && showRect(texture, wholePicture(texture), true);
}

bool TQImage::showRect(Texture* texture, const Rect& rect, bool scaled)
{
    texture->setAntiAliasTexParameters();
    const float s = artScale();
    // With a content scale of 2 and an art scale of 0.5, a 10 by 20 rectangle covers 20 by 40
    // texels when scaled and 40 by 80 when not. The node then measures 5 by 10 or 10 by 20 points.
    // The unscaled case divides by the art scale, which must not be 0.
    const float toTexels = scaled ? contentScale() : contentScale() / s;
    const Rect texels(rect.origin.x * toTexels, rect.origin.y * toTexels, rect.size.width * toTexels,
                      rect.size.height * toTexels);
    // What a batch node draws: the same texels, untrimmed, never turned (a file picture is upright).
    m_rotated = false;
    m_sourceRect = texels;
    m_frameRect = texels;
    m_sourceOffset = Point(0, 0);
    // The pointer is overwritten without a release, so callers must have run dropPicture. The
    // turned flag has to be reset before this call, since newTile takes the tile's code from it.
    m_tile = newTile(texture, texels);
    setContentSize(scaled ? Size(rect.size.width * s, rect.size.height * s) : rect.size);
    m_tile->setContentSize(Size(texels.size.width * s, texels.size.height * s));
    return true;
}

bool TQImage::setImage(const char* sheet, const char* frame)
{
    dropPicture();
    if (!sheet || !frame)
        return false;
    TQString* plist = TQPath::getResourceFile((std::string(kSheetFolder) + sheet + ".plist").c_str());
    if (!plist)
        return false;
    StringObjectDictionary* root = SpriteFrameCache::sharedSpriteFrameCache()->sheetDictionary(plist->getData());
    if (!root)
        return false;
    StringObjectDictionary* metadata = child(root, "metadata");
    StringObjectDictionary* frames = child(root, "frames");
    if (!metadata || !frames)
        return false;
    std::string value;
    // A sheet without a format entry counts as format 0, for which the turned flag is not read.
    const int format = text(metadata, "format", &value) ? EngineString(value).intValue() : 0;
    StringObjectDictionary* entry = child(frames, (std::string(frame) + ".png").c_str());
    if (!entry)
        return false;
    // An entry the frame lacks leaves its value as it was.
    if (format == 2 && text(entry, "rotated", &value))
        m_rotated = EngineString(value).intValue() != 0;
    if (text(entry, "frame", &value)) {
        m_frameRect = RectFromString(value);
        m_sourceRect = m_frameRect;
    }
    if (text(entry, "sourceSize", &value)) {
        const Size source = SizeFromString(value);
        const Point ui = uiScale();
        // At a uiScale of 1 a source of 200 by 100 gives a node of 100 by 50. The untrimmed size
        // is used, so trimming does not change the layout.
        setContentSize(Size(ui.x * 0.5f * source.width, ui.y * 0.5f * source.height));
    }
    if (text(entry, "sourceColorRect", &value))
        m_sourceOffset = RectFromString(value).origin;
    TQString* picture = TQPath::getResourceFile((std::string(kSheetPictureFolder) + sheet + ".png").c_str());
    if (!picture)
        return false;
    // The loader names its texture by the path it resolves; an arrival is told by that name.
    m_awaitedPicture = FileUtils::sharedFileUtils()->fullPathForFilename(picture->getData());
    // The awaited path is set before the request, so even an arrival during this call would be
    // recognised.
    TQAsyncLoadImage::shared()->loadImage(picture->getData(), this,
                                          objectCallbackSelector(&TQImage::loadImageCompleteCallback), 0);
    return true;
}

void TQImage::loadImageCompleteCallback(EngineObject* object)
{
    auto* texture = dynamic_cast<Texture*>(object);
    // A later picture replaced the one asked for: its texture must not show under the new picture's values.
    if (!texture || m_awaitedPicture.empty() || texture->getSourcePath() != m_awaitedPicture)
        return;
    // The awaited path stays set after an arrival, so the same picture may arrive again and find a
    // tile already here.
    engineClear(m_tile);
    // Turned from the rectangle as read, so a second arrival (or a second request) turns it only once.
    m_sourceRect = m_frameRect;
    // A frame read as 100 by 40 lies in the texture as 40 by 100, so the sides change places; the
    // former width is reduced to a whole number.
    if (m_rotated)
        m_sourceRect.size = Size(m_frameRect.size.height, saturatingCast<int>(m_frameRect.size.width));
    texture->setAntiAliasTexParameters();
    const float s = artScale();
    m_tile = newTile(texture, m_sourceRect);
    m_tile->setContentSize(getContentSizeInPixels());
    m_tile->setPosition(Point(s * m_sourceOffset.x, s * m_sourceOffset.y));
}

// The caller owns the tile returned and gives it up through engineClear.
TQTile* TQImage::newTile(Texture* texture, const Rect& texels)
{
    const float s = artScale();
    auto* tile = new TQTile();
    tile->setTexture(texture);
    tile->setPosition(Point(0, 0));
    tile->setTextureRect(texels);
    tile->setScale(Point(s, s));
    tile->setTransform(flagsCode());
    // Read after the texture rectangle is set, as the coordinates come from it. Only those are
    // copied; the corners in m_quad stay as updateQuad last left them.
    const Quad coordinates = tile->quad();
    m_quad.tl.texCoords = coordinates.tl.texCoords;
    m_quad.bl.texCoords = coordinates.bl.texCoords;
    m_quad.tr.texCoords = coordinates.tr.texCoords;
    m_quad.br.texCoords = coordinates.br.texCoords;
    return tile;
}

void TQImage::dropPicture()
{
    engineClear(m_tile);
    // With the path empty, a sheet picture still loading is ignored when it arrives.
    m_awaitedPicture.clear();
}

unsigned int TQImage::flagsCode() const
{
    // Upright codes are two bits, 2 for flip x and 1 for flip y, so both give 3. Turned codes do
    // not combine that way and are picked one by one.
    if (m_rotated)
        return m_flipX ? (m_flipY ? 5 : 4) : (m_flipY ? 7 : 6);
    return (m_flipX ? 2 : 0) | (m_flipY ? 1 : 0);
}

void TQImage::setFlipX(bool flipped)
{
    m_flipX = flipped;
    setFlip();
}

void TQImage::setFlipY(bool flipped)
{
    m_flipY = flipped;
    setFlip();
}

void TQImage::setFlip()
{
    // A flip set while there is no tile is not lost: the flags keep it and newTile applies it.
    if (m_tile)
        m_tile->setTransform(flagsCode());
}

// The code given here lasts until a flip is set or a new tile is made, as both go back to the code
// of the flags.
void TQImage::setTransform(unsigned int code)
{
    if (m_tile)
        m_tile->setTransform(code);
}

unsigned int TQImage::getTransform() const { return m_tile ? m_tile->getTransform() : 0; }

void TQImage::draw()
{
    TQNode::draw();
    if (m_batch || !m_tile)
        return;
    // Passed on at each draw, so a tint changed in between needs no update of the tile.
    m_tile->setColor(m_tint);
    m_tile->draw();
}

void TQImage::updateQuad()
{
    if (!getIsVisible()) {
        // All four corners fall on one point, so a hidden image covers no area yet keeps its place
        // in the batch.
        m_quad.tl.position = m_quad.bl.position = m_quad.tr.position = m_quad.br.position = Vertex3F();
    } else {
        const float s = artScale();
        const float sx = getScaleX(), sy = getScaleY();
        const Point position = getPositionInPixels();
        const Point anchor = getAnchorPointInPixels();
        const float hc = getContentSizeInPixels().height;
        const float w = m_sourceRect.size.width, h = m_sourceRect.size.height;
        const Point& offset = m_sourceOffset;
        // A turned frame lies across in the texture: its drawn width is the texels' height. The node's own
        // x scale always stretches the drawn width, as it does for the tile under the node's transform.
        const float width = m_rotated ? s * h * sx : s * w * sx;
        const float height = m_rotated ? s * w * sy : s * h * sy;
        // The anchor and the trim offset both grow with the node's scale. With position 100,
        // anchor 20, sx 2, s 0.5 and offset 4, the left edge is 100 - 40 + 4 = 64.
        const float x1 = position.x - anchor.x * sx + s * sx * offset.x;
        // The offset counts down from the top while y grows upwards, so the lower edge is found
        // from the content height. With hc 50, s 0.5, offset 10 and h 60 it lies at 50 - 35 = 15,
        // leaving 5 above; flipped, the two gaps change places and it lies at 5.
        const float u = m_flipY ? s * offset.y : hc - s * (offset.y + (m_rotated ? w : h));
        const float y1 = position.y - anchor.y * sy + u * sy;
        TQTile::placeCorners(flagsCode(), x1, y1, x1 + width, y1 + height, m_quad);
        m_quad.tl.color = m_quad.bl.color = m_quad.tr.color = m_quad.br.color = m_tint;
    }
    // Without a batch the quad is only stored, for getQuad to hand out.
    if (m_batch)
        m_batch->replaceQuad(m_quad, m_quadIndex);
}

} // namespace TQEngine
