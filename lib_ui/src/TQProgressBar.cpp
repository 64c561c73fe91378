// The progress bar.
#include "TQProgressBar.h"

#include "Director.h"
#include "TQPath.h"
#include "TQTile.h"
#include "Texture.h"
#include "TextureCache.h"

#include <string>

namespace TQEngine {

// Lays out two sets of three tiles in pixels, while the node's own size is in points. Changes of
// picture, size or maximum all end in setValue, which places the value bar from the node's width;
// setContentSize therefore settles the track and the final width before calling it. Layout waits
// until the needed sets are complete, and draw only paints what was placed.
TQ_RUNTIME_CLASS_RECORD(TQProgressBar, TQNode);

namespace {
float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

// The size in pixels of the picture a piece shows.
Size pictureSize(const TQTile* piece) { return piece->getTexture()->getContentSizeInPixels(); }

// Shows the piece's whole picture stretched to the length (pixels) at its own height.
void stretch(TQTile* piece, float length)
{
    // A 10-pixel picture stretched to 150 gets a scale of 15 across and keeps 1 down.
    const Size picture = pictureSize(piece);
    piece->setScale(Point(length / picture.width, 1));
    piece->setContentSize(Size(length, picture.height));
}
} // namespace

TQProgressBar* TQProgressBar::bar() { return autoreleasedAfterInit(new TQProgressBar()); }

TQProgressBar* TQProgressBar::barWithType(int trackLook, int valueLook)
{
    auto* bar = new TQProgressBar();
    bar->autorelease();
    return bar->initWithType(trackLook, valueLook) ? bar : nullptr;
}

TQProgressBar::~TQProgressBar()
{
    for (int piece = 0; piece < PieceCount; ++piece) {
        engineClear(m_valuePieces[piece]);
        engineClear(m_trackPieces[piece]);
    }
}

bool TQProgressBar::initWithType(int trackLook, int valueLook)
{
    // The track comes first; its layout leaves the value bar alone until the second call supplies
    // those pieces.
    return TQNode::init() && setBottomBarType(trackLook) && setBarType(valueLook);
}

bool TQProgressBar::lookFiles(int look, TQString* (&files)[PieceCount])
{
    if (look < 0 || look >= kLookCount)
        return false;
    static constexpr const char* kSuffixes[PieceCount] = {"-left.png", "-mid.png", "-right.png"};
    for (int piece = 0; piece < PieceCount; ++piece) {
        // On failure the array may be only partly filled, so callers read it only after a true
        // answer.
        files[piece] = TQPath::getResourceFile(("kernal/bar" + std::to_string(look) + kSuffixes[piece]).c_str());
        if (!files[piece])
            return false;
    }
    return true;
}

bool TQProgressBar::setBottomBarType(int look)
{
    TQString* files[PieceCount];
    return lookFiles(look, files) &&
           setBottomBarTitle(files[Left]->getData(), files[Mid]->getData(), files[Right]->getData());
}

bool TQProgressBar::setBarType(int look)
{
    TQString* files[PieceCount];
    return lookFiles(look, files) && setBarTitle(files[Left]->getData(), files[Mid]->getData(), files[Right]->getData());
}

bool TQProgressBar::replacePieces(Pieces& pieces, const char* left, const char* mid, const char* right)
{
    const char* files[PieceCount] = {left, mid, right};
    Texture* textures[PieceCount];
    // All three textures are loaded before any tile is replaced, so a failure cannot leave a bar
    // with mixed pictures.
    for (int piece = 0; piece < PieceCount; ++piece) {
        textures[piece] = files[piece] ? TextureCache::sharedTextureCache()->addImage(files[piece]) : nullptr;
        if (!textures[piece])
            return false;
    }
    for (int piece = 0; piece < PieceCount; ++piece) {
        engineClear(pieces[piece]);
        auto* tile = new TQTile();
        tile->setTexture(textures[piece]);
        const Size picture = textures[piece]->getContentSizeInPixels();
        tile->setTextureRect(Rect(Point(0, 0), picture));
        tile->setContentSize(picture);
        pieces[piece] = tile;
    }
    return true;
}

bool TQProgressBar::setBottomBarTitle(const char* left, const char* mid, const char* right)
{
    if (!replacePieces(m_trackPieces, left, mid, right))
        return false;
    const float leftWidth = pictureSize(m_trackPieces[Left]).width;
    // setContentSize stretches the middle but does not move it, so its x must be set here.
    m_trackPieces[Mid]->setPosition(Point(leftWidth, 0));
    m_trackPieces[Right]->setPosition(Point(leftWidth + pictureSize(m_trackPieces[Mid]).width, 0));
    // Passing the current size back runs the layout with the new pictures and takes the height
    // from the new left cap.
    setContentSize(getContentSize());
    setValue(m_value);
    return true;
}

bool TQProgressBar::setBarTitle(const char* left, const char* mid, const char* right)
{
    if (!replacePieces(m_valuePieces, left, mid, right))
        return false;
    setValue(m_value);
    return true;
}

bool TQProgressBar::allPieces(const Pieces& pieces) { return pieces[Left] && pieces[Mid] && pieces[Right]; }

// At scale 2, a width of 200 points is 400 pixels; caps of 20 each leave a middle of 360 and put
// the right cap at 380. A width of 15 points leaves nothing, so a 10-pixel middle keeps its own
// width and the bar becomes 50 pixels, or 25 points.
void TQProgressBar::setContentSize(const Size& size)
{
    TQNode::setContentSize(size);
    if (allPieces(m_trackPieces)) {
        const float s = contentScale();
        const Size left = pictureSize(m_trackPieces[Left]);
        const float rightWidth = pictureSize(m_trackPieces[Right]).width;
        // The middle stretches to what the caps leave, whatever its picture's width.
        float mid = size.width * s - (left.width + rightWidth);
        if (mid <= 0)
            mid = pictureSize(m_trackPieces[Mid]).width;
        stretch(m_trackPieces[Mid], mid);
        m_trackPieces[Right]->setPosition(Point(left.width + mid, 0));
        const Size laidOut((left.width + mid + rightWidth) / s, left.height / s);
        // The corrected size goes to the base directly; calling this override would start the
        // layout again.
        if (laidOut.width != size.width || laidOut.height != size.height)
            TQNode::setContentSize(laidOut);
    }
    setValue(m_value);
}

void TQProgressBar::setMaxValue(unsigned int maxValue)
{
    m_maxValue = maxValue;
    setValue(m_value);
}

void TQProgressBar::setValue(unsigned int value)
{
    // The value is stored even without pictures, and a later picture call lays it out.
    m_value = value;
    if (!allPieces(m_trackPieces) || !allPieces(m_valuePieces))
        return;
    // For 30 of 120 on a track of 400 pixels the fill is 100; caps of 20 each leave a middle of 60
    // and put the right cap at 80. A maximum of 0 must not reach the division.
    const float filled = m_maxValue == 0 ? 0.0f
                                         : getContentSize().width * contentScale() * static_cast<float>(value) /
                                               static_cast<float>(m_maxValue);
    const Size left = pictureSize(m_valuePieces[Left]);
    float mid = filled - (left.width + pictureSize(m_valuePieces[Right]).width);
    // A fill too short for the caps shows the middle at its picture's width, so a small value
    // draws longer than its share.
    if (mid <= 0)
        mid = pictureSize(m_valuePieces[Mid]).width;
    // Centred on the track: positions run downwards from the top of each piece's own box.
    const float y = (left.height - pictureSize(m_trackPieces[Left]).height) * 0.5f;
    m_valuePieces[Left]->setPosition(Point(0, y));
    stretch(m_valuePieces[Mid], mid);
    m_valuePieces[Mid]->setPosition(Point(left.width, y));
    m_valuePieces[Right]->setPosition(Point(left.width + mid, y));
}

void TQProgressBar::draw()
{
    TQNode::draw();
    if (m_maxValue == 0)
        return;
    // The track is painted first so that the value bar lies over it.
    if (allPieces(m_trackPieces))
        for (const TQTile* piece : m_trackPieces)
            piece->draw();
    if (m_value != 0 && allPieces(m_valuePieces))
        for (const TQTile* piece : m_valuePieces)
            piece->draw();
}

} // namespace TQEngine
