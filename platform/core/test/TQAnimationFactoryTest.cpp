// The frame-animation factory: what it answers null for (each with a log line), the groups it keeps, and the
// ones it drops when no animation uses them.
#include "AnimationStage.h"
#include "EngineLog.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string groupFile(int group) { return std::string(TQAnimationFactory::kFolder) + std::to_string(group) + ".plist"; }

// A group file of one animation 1 on strip.png whose frames entry is given.
std::string oneAnimation(const std::string& entries)
{
    // The entries are pasted in unchanged after the frame duration, so an empty string gives an
    // animation with no frames key at all.
    return "<plist><dict><key>animations</key><dict><key>1</key><dict><key>picture</key><string>strip.png</string>"
           "<key>frameDuration</key><real>0.1</real>" +
           entries + "</dict></dict></dict></plist>";
}

std::string framesOf(int count)
{
    // Frame i starts at x = 64 * i and is 64 by 32, so framesOf(3) gives frames at 0, 64 and 128.
    // The tests tell two contents of one group file apart by this count.
    std::string frames;
    for (int i = 0; i < count; ++i)
        frames += "<dict><key>rect</key><string>{{" + std::to_string(i * 64) + ",0},{64,32}}</string></dict>";
    return "<key>frames</key><array>" + frames + "</array>";
}
} // namespace

// The cases fail at different steps, in this order: no group file, no such id, no picture, a file
// of the wrong form, and a frame outside its picture.
TEST(TQAnimationFactory, AnswersNullWithALogLineForWhatItCannotMake)
{
    struct Case {
        int group;
        unsigned int id;
        const char* logged;
    };
    const Case cases[] = {
        {7, 1, "no animation group 7"},
        {1, 99, "the group 1 has no animation 99"},
        {1, 3, "missing.png of animation 3 is missing"},
        {3, 1, "3.plist is not an animation group"},
        {1, 6, "a frame of animation 6 lies outside its picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        AnimationStage stage;
        // The log is emptied just before the call, so a match can only come from this case and not
        // from setting up the stage.
        EngineLog::clearRecent();
        EXPECT_EQ(AnimationStage::make(c.group, c.id), nullptr);
        EXPECT_TRUE(EngineLog::contains(c.logged));
    }
}

TEST(TQAnimationFactory, RefusesAGroupFileThatIsNotOfItsForm)
{
    // A complete animation, so that in the case that uses it twice the repeated id is what gets
    // refused.
    const std::string strip = "<dict><key>picture</key><string>strip.png</string>" + framesOf(1) + "</dict>";
    // The logged text tells which check refused the file. "01" and "1" are different keys but the
    // same number, and 4294967296 is 2^32, one more than a 32-bit unsigned id can hold.
    const struct {
        const char* name;
        std::string text;
        const char* logged;
    } cases[] = {
        {"array root", "<plist><array/></plist>", "is not an animation group"},
        {"no animations", "<plist><dict><key>other</key><dict/></dict></plist>", "is not an animation group"},
        {"id not a number",
         "<plist><dict><key>animations</key><dict><key>one</key><dict/></dict></dict></plist>",
         "animation one: an animation id that is not a whole number"},
        {"negative id", "<plist><dict><key>animations</key><dict><key>-1</key><dict/></dict></dict></plist>",
         "not a whole number"},
        {"id past unsigned", "<plist><dict><key>animations</key><dict><key>4294967296</key><dict/></dict></dict></plist>",
         "not a whole number"},
        {"id twice",
         "<plist><dict><key>animations</key><dict><key>01</key>" + strip + "<key>1</key>" + strip +
             "</dict></dict></plist>",
         "an animation id given twice"},
        {"animation not a dictionary",
         "<plist><dict><key>animations</key><dict><key>1</key><string>x</string></dict></dict></plist>",
         "an animation that is not a dictionary"},
        {"no picture",
         "<plist><dict><key>animations</key><dict><key>1</key><dict>" + framesOf(1) + "</dict></dict></dict></plist>",
         "an animation without a picture"},
        {"no frames", oneAnimation(""), "an animation without frames"},
        {"empty frames", oneAnimation("<key>frames</key><array/>"), "an animation without frames"},
        {"frame not a dictionary", oneAnimation("<key>frames</key><array><string>a</string></array>"),
         "a frame that is not a dictionary"},
        {"frame without a rectangle", oneAnimation("<key>frames</key><array><dict/></array>"),
         "a frame without a rectangle"},
        {"rectangle of no size",
         oneAnimation("<key>frames</key><array><dict><key>rect</key><string>{{0,0},{0,32}}</string></dict></array>"),
         "a frame without a rectangle"},
        {"rectangle left of the picture",
         oneAnimation("<key>frames</key><array><dict><key>rect</key><string>{{-1,0},{8,8}}</string></dict></array>"),
         "a frame without a rectangle"},
        {"rectangle text unreadable",
         oneAnimation("<key>frames</key><array><dict><key>rect</key><string>{{0,0},{nan,8}}</string></dict></array>"),
         "a frame without a rectangle"},
        {"source size not positive",
         oneAnimation("<key>frames</key><array><dict><key>rect</key><string>{{0,0},{8,8}}</string>"
                      "<key>sourceSize</key><string>{0,8}</string></dict></array>"),
         "source size is not positive"},
        {"sheet frame without a name",
         "<plist><dict><key>animations</key><dict><key>1</key><dict><key>picture</key><string>sheet.plist</string>"
         "<key>frames</key><array><dict><key>rect</key><string>{{0,0},{8,4}}</string></dict></array>"
         "</dict></dict></dict></plist>",
         "a frame of a sheet picture without a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationStage stage;
        stage.roots.writeResource(groupFile(8), c.text);
        EngineLog::clearRecent();
        EXPECT_EQ(AnimationStage::make(8, 1), nullptr);
        EXPECT_TRUE(EngineLog::contains(c.logged));
        // One bad animation gets the whole file refused: no group is kept, so nothing half read
        // can be answered later.
        EXPECT_EQ(TQAnimationFactory::getSingleton()->groupCount(), 0u);
    }
}

// The group file itself is well formed here. The missing name can only be noticed once the sheet
// has been looked into.
TEST(TQAnimationFactory, ASheetFrameTheSheetLacksMakesNoAnimation)
{
    AnimationStage stage;
    stage.roots.writeResource(groupFile(8), "<plist><dict><key>animations</key><dict><key>1</key><dict><key>picture"
                                            "</key><string>sheet.plist</string><key>frames</key><array><dict><key>name"
                                            "</key><string>gone.png</string></dict></array></dict></dict></dict></plist>");
    EngineLog::clearRecent();
    EXPECT_EQ(AnimationStage::make(8, 1), nullptr);
    EXPECT_TRUE(EngineLog::contains("has no frame gone.png"));
}

TEST(TQAnimationFactory, KeepsAGroupItHasReadAndReadsAgainOneThatFailed)
{
    AnimationStage stage;
    stage.roots.writeResource(groupFile(8), oneAnimation(framesOf(2)));
    TQAnimation* first = AnimationStage::make(8, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFramesCount(), 2u);
    // The file now holds three frames while the group read before has two, so the count tells
    // whether the factory went back to the file.
    stage.roots.writeResource(groupFile(8), oneAnimation(framesOf(3)));
    EXPECT_EQ(AnimationStage::make(8, 1)->getFramesCount(), 2u) << "the kept group, not the file";

    // Group 9 has no file yet. This failure must not be remembered, or the file written next would
    // never be read.
    EXPECT_EQ(AnimationStage::make(9, 1), nullptr);
    stage.roots.writeResource(groupFile(9), oneAnimation(framesOf(1)));
    TQAnimation* late = AnimationStage::make(9, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getFramesCount(), 1u);
}

// The group file stays the same between the two calls and only the picture is added, so the second
// call shows that a failed picture lookup is not remembered.
TEST(TQAnimationFactory, APictureThatWasMissingIsLookedForAgain)
{
    AnimationStage stage;
    EXPECT_EQ(AnimationStage::make(1, 3), nullptr);
    stage.roots.writeResource(std::string(TQAnimationFactory::kFolder) + "missing.png",
                              pngBytes(64, 32, [](int, int) { return 0xffffffffu; }));
    EXPECT_NE(AnimationStage::make(1, 3), nullptr);
}

TEST(TQAnimationFactory, DropsTheGroupsNoAnimationUsesAndTheirPictures)
{
    AnimationStage stage;
    stage.roots.writeResource(groupFile(8), oneAnimation(framesOf(2)));
    TQAnimation* kept = AnimationStage::make(8, 1);
    ASSERT_NE(kept, nullptr);
    // This reference keeps the animation alive through the drain below, and with it group 8 in
    // use.
    kept->retain();
    ASSERT_NE(AnimationStage::make(2, 1), nullptr);
    // The animation of group 2 has no owner but the pool, so the drain frees it. Without the drain
    // it would still count as using its group, and the group would stay.
    AutoreleasePool::shared().drain();
    const std::string other = stage.roots.resourceDir() + TQAnimationFactory::kFolder + "other.png";
    // The texture is still cached although its animation has gone, so its absence later is due to
    // the group being dropped.
    ASSERT_NE(TextureCache::sharedTextureCache()->textureForKey(other), nullptr);

    TQAnimationFactory::getSingleton()->removeUnusedPlistAnimationGroup();
    EXPECT_EQ(TQAnimationFactory::getSingleton()->groupCount(), 1u);
    // This has to come after the group is dropped: the cache lets go only of textures nothing else
    // uses, and the group was still using this one.
    TextureCache::sharedTextureCache()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::sharedTextureCache()->textureForKey(other), nullptr) << "freed with its group";

    stage.roots.writeResource(groupFile(8), oneAnimation(framesOf(3)));
    EXPECT_EQ(AnimationStage::make(8, 1)->getFramesCount(), 2u) << "in use, so kept";
    kept->release();
    // The make call above created one more animation, which the pool still holds. Both that one
    // and kept must be gone before group 8 counts as unused.
    AutoreleasePool::shared().drain();
    TQAnimationFactory::getSingleton()->removeUnusedPlistAnimationGroup();
    EXPECT_EQ(AnimationStage::make(8, 1)->getFramesCount(), 3u) << "read again";
}
