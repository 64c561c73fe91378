// The purge of unused frame-animation groups, armature sheets, sprite frames and textures.
#include "Global.h"

#include "AnimationStage.h"
#include "Armature.h"
#include "ArmatureDataManager.h"
#include "AutoreleasePool.h"
#include "Image.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

namespace {
// Fills the shared caches with entries whose owners are known, runs Global::updateToClearMemory
// and checks which entries survive. In the first fixture one texture and one frame are retained by
// the test, one texture is held only by a frame, and one by nothing but its cache. A second
// fixture does the same for armature sheets, and a test of its own covers animation groups. What
// uses a texture has to be purged before the textures, or the texture still counts as used. The
// caches are process-wide singletons, so teardown gives back the test's references and then purges
// them.
class UpdateToClearMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three textures come from the same picture, so they differ only in their key and in
        // who holds them.
        Image picture(4, 4);
        kept = textures()->addUIImage(&picture, "kept");
        framed = textures()->addUIImage(&picture, "framed");
        textures()->addUIImage(&picture, "unused");
        // Gives "kept" an owner outside the caches, so the purge must leave it.
        kept->retain();
        // After the drain below, only the frame cache holds this frame, and this frame is the only
        // holder of "framed" besides the texture cache. Dropping the one must therefore free the
        // other.
        frames()->addSpriteFrame(SpriteFrame::createWithTexture(framed, Rect(0, 0, 2, 2), false, Point(), Size(2, 2)),
                                 "frame.png");
        heldFrame = SpriteFrame::createWithTexture(kept, Rect(0, 0, 2, 2), false, Point(), Size(2, 2));
        frames()->addSpriteFrame(heldFrame, "held.png");
        heldFrame->retain();
        // New frames are still held by the autorelease pool. Draining it leaves just the
        // references of the caches and the test; without this "frame.png" would still count as
        // used.
        AutoreleasePool::shared().drain();
    }
    void TearDown() override
    {
        // The test's own references go first, so that the cache purges below can really free the
        // objects.
        heldFrame->release();
        kept->release();
        // Frames hold textures, so their cache is emptied before the texture cache.
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    static TextureCache* textures() { return TextureCache::sharedTextureCache(); }
    static SpriteFrameCache* frames() { return SpriteFrameCache::sharedSpriteFrameCache(); }

    Texture* kept = nullptr;
    // Borrowed: no reference is taken, so the pointer is dead once the purge frees the texture.
    // Only SetUp uses it.
    Texture* framed = nullptr;
    SpriteFrame* heldFrame = nullptr;
};
} // namespace

TEST_F(UpdateToClearMemoryTest, DropsUnusedFramesAndThenTheTexturesOnlyTheyHeld)
{
    Global::updateToClearMemory(true, "", 0);
    EXPECT_EQ(frames()->spriteFrameByName("frame.png"), nullptr);
    EXPECT_EQ(frames()->spriteFrameByName("held.png"), heldFrame);
    EXPECT_EQ(textures()->textureForKey("framed"), nullptr) << "freed with its only frame";
    EXPECT_EQ(textures()->textureForKey("unused"), nullptr);
    EXPECT_EQ(textures()->textureForKey("kept"), kept);
}

TEST_F(UpdateToClearMemoryTest, WithTheFlagOffNothingIsDropped)
{
    // The other two arguments are filled in to show that they start no purge by themselves. Both
    // frames and the three textures of SetUp must still be there.
    Global::updateToClearMemory(false, "ignored", 3.5f);
    EXPECT_EQ(frames()->frameCount(), 2u);
    EXPECT_EQ(textures()->textureCount(), 3u);
}

TEST(UpdateToClearMemory, DropsTheAnimationGroupsNoAnimationUsesWithTheirPictures)
{
    AnimationStage stage;
    const std::string group2 = std::string(TQAnimationFactory::kFolder) + "2.plist";
    const std::string picture = stage.roots.resourceDir() + TQAnimationFactory::kFolder + "other.png";
    // Being started is what sets this animation apart: it outlives the step below, while the one
    // made from group 2 is not started and goes.
    TQAnimation* inUse = AnimationStage::make(1, 1);
    ASSERT_NE(inUse, nullptr);
    inUse->startup();
    ASSERT_NE(AnimationStage::make(2, 1), nullptr);
    stage.director.step(); // the pool lets the unused animation go
    // Without this check the null expected after the purge would also pass if the picture had
    // never been loaded.
    ASSERT_NE(TextureCache::sharedTextureCache()->textureForKey(picture), nullptr);
    // Changed files show which groups are read again.
    const std::string emptyGroup = "<plist><dict><key>animations</key><dict/></dict></plist>";
    // With both files emptied, a group that is read again yields no animation, while a group still
    // in memory yields its old ones.
    stage.roots.writeResource(group2, emptyGroup);
    stage.roots.writeResource(std::string(TQAnimationFactory::kFolder) + "1.plist", emptyGroup);

    Global::updateToClearMemory(true, "", 0);
    EXPECT_EQ(TextureCache::sharedTextureCache()->textureForKey(picture), nullptr) << "freed with its group";
    EXPECT_EQ(AnimationStage::make(2, 1), nullptr) << "the dropped group is read again";
    // Animation 2 was not made before, so it has to come from the kept data of group 1 and not
    // from the animation in use.
    EXPECT_NE(AnimationStage::make(1, 2), nullptr) << "the group in use is kept";
    inUse->cleanup();
}

namespace {
// Two armatures loaded, one of them shown.
class ArmatureSheetPurgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"knight", "ghost"}) {
            const std::string base = std::string("common/Armature/") + name;
            // A white picture of 8 by 8, which the single frame {{0,0},{8,8}} of the plist covers
            // whole.
            roots.writePng(base + ".png", 8, 8, [](int, int) { return 0xffffffffu; });
            roots.writeResource(base + ".plist", "<plist><dict><key>frames</key><dict><key>" + std::string(name) +
                                                     ".png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
                                                     "</dict></dict></dict></plist>");
            // The test looks the texture up later by this same path.
            Texture* texture = TextureCache::sharedTextureCache()->addImage(base + ".png");
            ASSERT_TRUE(armatures()->addArmatureFileInfo(name, base + ".plist", texture,
                                                         std::string("<armature><bone name=\"b\"><display image=\"") +
                                                             name + ".png\"/></bone></armature>"));
        }
        // Only the knight gets an armature. The ghost stays loaded but unused, which makes it the
        // sheet to purge.
        shown = Armature::create("knight");
        // Must come before the drain, which would otherwise free the armature and leave both
        // sheets unused.
        shown->retain();
        AutoreleasePool::shared().drain();
    }
    void TearDown() override
    {
        // The armature goes before the data and textures it was made from.
        shown->release();
        ArmatureDataManager::purgeArmatureDataManager();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    static ArmatureDataManager* armatures() { return ArmatureDataManager::sharedArmatureDataManager(); }

    TempResourceRoots roots;
    Armature* shown = nullptr;
};
} // namespace

TEST_F(ArmatureSheetPurgeTest, AnUnusedSheetGoesWithItsTextureAndAShownOneStays)
{
    Global::updateToClearMemory(true, "", 0);
    EXPECT_EQ(armatures()->spriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(armatures()->getArmatureData("ghost"), nullptr);
    // The sheets go before the textures, so the ghost's picture goes in the same purge.
    EXPECT_EQ(TextureCache::sharedTextureCache()->textureForKey("common/Armature/ghost.png"), nullptr);
    // The shown armature keeps both its sheet and, through it, the texture.
    EXPECT_NE(armatures()->spriteFrameByName("knight.png"), nullptr);
    EXPECT_NE(TextureCache::sharedTextureCache()->textureForKey("common/Armature/knight.png"), nullptr);
}
