// The demo picture.
#include "DemoPicture.h"

#include "Autoreleased.h"
#include "Director.h"
#include "EngineLog.h"
#include "RepeatForever.h"
#include "RotateBy.h"
#include "Sprite.h"
#include "TQDraw.h"
#include "TQFontTTF.h"
#include "TQPoint9Atlas.h"
#include "TQTile.h"
#include "Texture.h"
#include "TextureCache.h"

namespace {
// Shows a picture built in two ways: the sprites are child nodes that the engine draws and turns,
// while the panel, tiles, text and line are drawn by hand in draw(). The art is loaded once in
// init, and draw() skips any text that is null. Units differ from step to step: the panel, tiles
// and Latin text are placed in pixels, so their points are multiplied by the content scale, while
// the Persian text and the line are placed in points.
const char* const kFont = "ArialRoundedMTBold";
const char* const kLatin = "Quest log: three coins found";
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd8\xaf\xd9\x86\xdb\x8c\xd8\xa7"; // salaam, donya
constexpr float kPanelWidth = 420, kPanelHeight = 220;
} // namespace

DemoPicture* DemoPicture::create()
{
    auto* picture = new DemoPicture();
    if (!picture->init()) {
        picture->release();
        return nullptr;
    }
    return autoreleased(picture);
}

DemoPicture::~DemoPicture()
{
    engineSafeRelease(m_tiles);
    engineSafeRelease(m_panel);
    engineSafeRelease(m_latin);
    engineSafeRelease(m_shadow);
    engineSafeRelease(m_persian);
}

bool DemoPicture::init()
{
    Director* director = Director::sharedDirector();
    float scale = director->getContentScaleFactor();
    Size window = director->getWinSize();
    setContentSize(Size(kPanelWidth, kPanelHeight));
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(Point(window.width / 2, window.height / 2));

    m_panel = new TQPoint9Atlas();
    m_tiles = TextureCache::sharedTextureCache()->addImage("img/tiles.png");
    if (!m_panel->initWithFile("kernal/9Atlas0.png", "kernal/9Atlas0.txt") || !m_tiles) {
        EngineLog::log("demo: the demo art is missing from the resources");
        return false;
    }
    m_tiles->retain();
    // Nearest-pixel sampling keeps a scaled tile from picking up colour from its neighbour in the
    // sheet.
    m_tiles->setAliasTexParameters();

    // The hero between two spinning coins, drawn at the content scale as the widgets draw art.
    const char* pictures[] = {"img/coin.png", "img/hero.png", "img/coin.png"};
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::create(pictures[i]);
        if (!sprite)
            return false;
        sprite->setScale(scale);
        // The centres fall at x 140, 210 and 280, even about the middle of the panel.
        sprite->setPosition(Point(kPanelWidth / 2 + (i - 1) * 70.0f, 150));
        // The hero stands still; the coins turn in opposite directions, one full turn every two
        // seconds.
        if (i != 1)
            sprite->runAction(RepeatForever::create(RotateBy::create(2, i == 0 ? 360.0f : -360.0f)));
        addChild(sprite);
    }

    m_latin = TQFontTTF::newFontTTF(kLatin, kFont, 20 * scale, 0, 0);
    m_shadow = TQFontTTF::newFontTTF(kLatin, kFont, 20 * scale, -1, 0);
    if (m_latin && m_shadow) {
        m_latin->retain();
        m_shadow->retain();
        m_latin->updateFontColor(Color4B(255, 240, 200, 255));
        m_shadow->updateFontColor(Color4B(0, 0, 0, 160));
        float x = (kPanelWidth - m_latin->getContentSize().width) / 2 * scale;
        m_latin->setDrawOffset(Point(x, 60 * scale));
        // The shadow's offset is one pixel at any scale, as the 1 is not multiplied.
        m_shadow->setDrawOffset(Point(x + 1, 60 * scale - 1));
    }
    // Persian cannot be a glyph run: it falls back to a shaped, right-to-left texture.
    m_persian = new Texture();
    // A failure here costs only this line: the pointer is cleared so that draw() passes over it,
    // and init still succeeds.
    if (!m_persian->initWithString(kPersian, kFont, 22 * scale)) {
        m_persian->release();
        m_persian = nullptr;
    }
    return true;
}

void DemoPicture::draw()
{
    float scale = Director::sharedDirector()->getContentScaleFactor();
    Size pixels = getContentSizeInPixels();
    // Set again at every draw, so the panel follows the node's current size in pixels.
    m_panel->setRect(Rect(0, pixels.height, pixels.width, pixels.height));
    m_panel->draw();

    // A row of ground tiles in the eight codes; the grass's dark corner shows each turn and flip.
    TQTile tile;
    // One tile object serves the whole row: texture, scale and box stay, and the loop changes the
    // rest.
    tile.setTexture(m_tiles);
    tile.setScale(Point(scale, scale));
    tile.setContentSize(pixels);
    for (unsigned int code = 0; code < 8; ++code) {
        // Even codes take the left square of the sheet, odd codes the right one.
        tile.setTextureRect(Rect(code % 2 ? 32 : 0, 0, 32, 32));
        tile.setTransform(code);
        // A code that flips y places the tile from the box's bottom; both rows line up at 100 from the top.
        float top = TQTile::flipsY(code) ? kPanelHeight - 100 - 32 : 100;
        // A y-flipping code gets 220 - 100 - 32 = 88 from the bottom, the same band as 100 from
        // the top. The last tile starts at x 344 and ends at 376, within the panel's 420.
        tile.setPosition(Point((50 + code * 42.0f) * scale, top * scale));
        tile.draw();
    }
    // The shadow goes first so that the text lies over it.
    if (m_shadow)
        m_shadow->draw();
    if (m_latin)
        m_latin->draw();
    if (m_persian) {
        Size size = m_persian->getContentSize();
        // No scale here: a texture 100 points wide is put at x 160.
        TQDraw::drawTextureAtPoint(m_persian, Point((kPanelWidth - size.width) / 2, 20), Color4B(160, 230, 255, 255),
                                   false);
    }
    TQDraw::drawLine(Point(30, 52), Point(kPanelWidth - 30, 52), Color4B(230, 190, 90, 255), 1);
}
