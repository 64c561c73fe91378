// Texture sharing through the resolver, unused-texture removal and reloading.
#include "AutoreleasePool.h"
#include "Image.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

namespace {
// Writes small pictures into temporary resource roots and loads them through the shared cache,
// using the picture's size or colour to tell which file a texture came from. Names are resolved to
// a file first, so different spellings can meet in one entry, and names that are refused leave
// none. The cache hands out plain pointers; a test that needs a texture to survive a clean-up has
// to retain it.
struct TextureCacheTest : ::testing::Test {
    void TearDown() override
    {
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    TextureCache* cache() { return TextureCache::sharedTextureCache(); }
    static uint32_t red(int, int) { return 0xff0000ff; }
    TempResourceRoots roots;
};
} // namespace

TEST_F(TextureCacheTest, RelativeAndFullNamesShareOneTextureAndTheDownloadWins)
{
    // writePng returns the full path, which serves below as a second name for the same file.
    std::string installed = roots.writePng("img/a.png", 4, 2, red);
    Texture* a = cache()->addImage("img/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getContentSize(), Size(4, 2));
    EXPECT_EQ(a->getSourcePath(), installed);
    EXPECT_EQ(cache()->addImage(installed), a);
    EXPECT_EQ(cache()->textureForKey("img/a.png"), a);

    // The two files differ in size, so a width of 1 shows that the downloaded one was read and a
    // width of 8 would mean the installed one.
    roots.writeDownload("img/b.png", pngBytes(1, 1, red));
    roots.writePng("img/b.png", 8, 8, red);
    Texture* b = cache()->addImage("img/b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPixelsWide(), 1);
}

TEST_F(TextureCacheTest, NamesEscapingTheRootsAndDamagedFilesAreRefused)
{
    TempDir outside;
    // This is a valid picture, so its refusal below can come only from where it lies.
    outside.write("x.png", pngBytes(1, 1, red));
    roots.writePng("img/ok.png", 1, 1, red);
    roots.writeResource("img/bad.png", "not a png");
    // The ".." is refused even though the path leads back to a picture inside the root.
    EXPECT_EQ(cache()->addImage("img/../img/ok.png"), nullptr);
    EXPECT_EQ(cache()->addImage("../res/img/ok.png"), nullptr);
    EXPECT_EQ(cache()->addImage(outside.file("x.png")), nullptr);
    EXPECT_EQ(cache()->addImage("img/bad.png"), nullptr);
    EXPECT_EQ(cache()->addImage("img/none.png"), nullptr);
    EXPECT_EQ(cache()->addImage(""), nullptr);
    EXPECT_EQ(cache()->textureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomeoneHolds)
{
    roots.writePng("a.png", 1, 1, red);
    roots.writePng("b.png", 1, 1, red);
    Texture* held = cache()->addImage("a.png");
    // The second reference marks the texture as in use; b.png has no such holder and is dropped.
    held->retain();
    cache()->addImage("b.png");
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureCount(), 1u);
    EXPECT_EQ(cache()->textureForKey("a.png"), held);
    EXPECT_EQ(cache()->textureForKey("b.png"), nullptr);
    held->release();
}

TEST_F(TextureCacheTest, ReloadReadsFilesAgainAndKeepsDataTextures)
{
    roots.writePng("a.png", 2, 2, red);
    Texture* file = cache()->addImage("a.png");
    Image raw(3, 3);
    Texture* data = cache()->addUIImage(&raw, "generated");
    ASSERT_NE(data, nullptr);
    // A key already present returns its texture instead of making another. An empty key is
    // refused.
    EXPECT_EQ(cache()->addUIImage(&raw, "generated"), data);
    EXPECT_EQ(cache()->addUIImage(&raw, ""), nullptr);

    // The new file differs from the first in both size and colour, so stale pixels would be
    // noticed.
    roots.writePng("a.png", 5, 1, [](int, int) { return 0x00ff00ffu; });
    cache()->reloadAllTextures();
    // Reloading replaces the contents inside the same object, so pointers held elsewhere stay
    // valid.
    EXPECT_EQ(cache()->textureForKey("a.png"), file);
    EXPECT_EQ(file->getPixelsWide(), 5);
    // Byte 1 of the first pixel is green: 0 in the red picture, 255 in the new one.
    EXPECT_EQ(file->pixels()[1], 255);
    // This texture came from an image in memory and has no file to read again, so it keeps its
    // size.
    EXPECT_EQ(data->getPixelsWide(), 3);
}
