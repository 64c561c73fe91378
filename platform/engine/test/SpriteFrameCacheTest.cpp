// Sprite sheets of formats 0, 1 and 2 and the removal of their frames.
#include "AutoreleasePool.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

namespace {
// Reads from the source tree through a path set by the build, so the copy in the temporary roots
// can be overwritten without harm to the original.
std::string fixture(const char* name) { return readWholeFile(std::string(QEL_SOURCE_DIR) + "/platform/engine/test/data/" + name); }

// The body goes in as it is and must be well-formed plist XML.
std::string frameEntry(const std::string& name, const std::string& body) { return "<key>" + name + "</key><dict>" + body + "</dict>"; }

// The metadata holds the format and no texture name, so a caller passes the picture's path itself
// or expects the sheet to be refused.
std::string sheet(int format, const std::string& frames)
{
    return "<plist><dict><key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict><key>format</key>"
           "<integer>" + std::to_string(format) + "</integer></dict></dict></plist>";
}

struct SpriteFrameCacheTest : ::testing::Test {
    void SetUp() override
    {
        roots.writeResource("ui/sheet.plist", fixture("sheet.plist"));
        roots.writeResource("ui/sheet.png", fixture("sheet.png"));
    }
    void TearDown() override
    {
        // Frames refer to textures, so their cache goes first. The pool comes last and lets go of
        // what was still autoreleased.
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    // Fetched anew on each call, so no test keeps a pointer to a cache that has been purged.
    SpriteFrameCache* cache() { return SpriteFrameCache::sharedSpriteFrameCache(); }
    TempResourceRoots roots;
};
} // namespace

TEST_F(SpriteFrameCacheTest, FormatTwoSheetGivesRotatedFramesWithTheirSourceGeometry)
{
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.plist"));
    SpriteFrame* hero = cache()->spriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isRotated());
    // The rectangle has the frame's upright size, 30 × 20 as in its source rectangle, although the
    // frame lies rotated in the sheet.
    EXPECT_EQ(hero->getRectInPixels(), Rect(2, 4, 30, 20));
    EXPECT_EQ(hero->getOffsetInPixels(), Point(1, -2));
    EXPECT_EQ(hero->getOriginalSizeInPixels(), Size(34, 24));
    EXPECT_EQ(hero->getSourceColorRectInPixels(), Rect(3, 0, 30, 20));
    EXPECT_EQ(hero->getTexture(), TextureCache::sharedTextureCache()->textureForKey("ui/sheet.png"));
    SpriteFrame* coin = cache()->spriteFrameByName("coin.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->isRotated());
    // Names are matched whole, with their extension.
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FormatsZeroAndOneReadTheirOwnKeysAndNeverRotate)
{
    // Format 0 spells out every number under a key of its own, where format 1 below packs them
    // into strings such as {{8,9},{10,11}}.
    roots.writeResource("ui/zero.plist",
                        sheet(0, frameEntry("z", "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key>"
                                                 "<real>3</real><key>height</key><real>4</real><key>offsetX</key>"
                                                 "<real>0.5</real><key>offsetY</key><real>-1</real><key>originalWidth"
                                                 "</key><integer>5</integer><key>originalHeight</key><integer>6"
                                                 "</integer>")));
    roots.writeResource("ui/one.plist",
                        sheet(1, frameEntry("o", "<key>frame</key><string>{{8,9},{10,11}}</string><key>offset</key>"
                                                 "<string>{1,1}</string><key>rotated</key><true/><key>sourceSize"
                                                 "</key><string>{12,13}</string>")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/zero.plist", "ui/sheet.png"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/one.plist", "ui/sheet.png"));
    SpriteFrame* z = cache()->spriteFrameByName("z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->getRectInPixels(), Rect(1, 2, 3, 4));
    EXPECT_EQ(z->getOffsetInPixels(), Point(0.5f, -1));
    EXPECT_EQ(z->getOriginalSizeInPixels(), Size(5, 6));
    SpriteFrame* o = cache()->spriteFrameByName("o");
    ASSERT_NE(o, nullptr);
    // The sheet does say rotated, but the key has no meaning in format 1.
    EXPECT_FALSE(o->isRotated());
    EXPECT_EQ(o->getRectInPixels(), Rect(8, 9, 10, 11));
    // Format 1 has no source rectangle, so it is the frame's own size at the origin: 10 × 11, not
    // the 12 × 13 of sourceSize.
    EXPECT_EQ(o->getSourceColorRectInPixels(), Rect(0, 0, 10, 11));
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetsAddNothing)
{
    // Names no texture, and no ui/notexture.png lies beside it, so a call without a picture path
    // finds nothing to cut frames from.
    roots.writeResource("ui/notexture.plist", sheet(2, frameEntry("n", "<key>frame</key><string>{{0,0},{1,1}}</string>")));
    roots.writeResource("ui/format9.plist", sheet(9, frameEntry("n", "")));
    roots.writeResource("ui/broken.plist", "<plist><dict><key>frames</key>");
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/notexture.plist"));
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/format9.plist", "ui/sheet.png"));
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/broken.plist", "ui/sheet.png"));
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/missing.plist"));
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("../res/ui/sheet.plist"));
    // A refused sheet leaves no frames behind, not even some of them.
    EXPECT_EQ(cache()->frameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndTheirSheetCanBeReadAgain)
{
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.plist"));
    SpriteFrame* hero = cache()->spriteFrameByName("hero.png");
    // The test's own reference is what marks the frame as used. "coin.png" is held by the cache
    // alone and goes.
    hero->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("coin.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("hero.png"), hero);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/sheet.plist"));
    EXPECT_NE(cache()->spriteFrameByName("coin.png"), nullptr);
    // Reading the sheet again adds the missing frame and keeps the one still there, so pointers to
    // it stay good.
    EXPECT_EQ(cache()->spriteFrameByName("hero.png"), hero);

    // Unlike the purge of unused frames, this drops frames that are still in use. The object lives
    // on through the reference taken above.
    cache()->removeSpriteFramesFromFile("ui/sheet.plist");
    EXPECT_EQ(cache()->frameCount(), 0u);
    // The one reference left is the test's, so the release below ends the frame.
    EXPECT_EQ(hero->retainCount(), 1u);
    hero->release();
}

TEST_F(SpriteFrameCacheTest, ASheetDictionaryIsReadOnceUntilItsSheetGoes)
{
    StringObjectDictionary* first = cache()->sheetDictionary("ui/sheet.plist");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->objectForKey("frames"), nullptr);
    // Kept: a changed file is not read again, and the cache's reference outlives the frame's pool.
    roots.writeResource("ui/sheet.plist", sheet(1, ""));
    // After this the pointer is good only because the cache holds a reference of its own.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(cache()->sheetDictionary("ui/sheet.plist"), first);
    // A full path and a path relative to the resources lead to the same kept dictionary.
    EXPECT_EQ(cache()->sheetDictionary(roots.resourceDir() + "ui/sheet.plist"), first);

    // Drops the kept dictionary along with the frames, so the next call reads the changed file,
    // whose frame list is empty.
    cache()->removeSpriteFramesFromFile("ui/sheet.plist");
    StringObjectDictionary* again = cache()->sheetDictionary("ui/sheet.plist");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<StringObjectDictionary*>(again->objectForKey("frames"))->count(), 0u);
    // The memory purge drops a list nobody else holds.
    AutoreleasePool::shared().drain();
    // The pool had to be drained first, or its reference would count as a use. From here on
    // "again" must not be touched.
    cache()->removeUnusedSpriteFrames();
    roots.writeResource("ui/sheet.plist", fixture("sheet.plist"));
    EXPECT_NE(static_cast<StringObjectDictionary*>(cache()->sheetDictionary("ui/sheet.plist")->objectForKey("frames"))
                  ->count(),
              0u);

    roots.writeResource("ui/broken.plist", "<plist><dict>");
    // Broken, absent and climbing paths give null, so callers must check before they look for a
    // key.
    EXPECT_EQ(cache()->sheetDictionary("ui/broken.plist"), nullptr);
    EXPECT_EQ(cache()->sheetDictionary("ui/absent.plist"), nullptr);
    EXPECT_EQ(cache()->sheetDictionary("../res/ui/sheet.plist"), nullptr);
}
