// The background loaders: delivery at a later tick, held targets, failures, manual order and refused names.
#include "ArmatureDataManager.h"
#include "AutoreleasePool.h"
#include "HeadlessDirector.h"
#include "SceneNode.h"
#include "SpriteFrameCache.h"
#include "TQAsyncLoadArmature.h"
#include "TQAsyncLoadImage.h"
#include "TQAsyncLoadSpine.h"
#include "TQAsyncLoader.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureCache.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// Counts its lives and records what reaches it.
struct Target : EngineObject {
    // Every Target built and not yet destroyed is counted here. TearDown expects zero at the very
    // end, so a reference that a loader forgets to drop fails the test.
    static int alive;
    Target() { ++alive; }
    ~Target() override { --alive; }
    void onImage(EngineObject* object)
    {
        // A null object stays null through the cast, so a failed picture still adds an entry and
        // images.size() counts deliveries, not successes.
        images.push_back(dynamic_cast<Texture*>(object));
        calls.push_back("image");
    }
    void onSkeleton(SceneNode* node)
    {
        skeletons.push_back(node);
        // The builder in SetUp returns a bare node, so the name read here must be put on the node
        // between the builder and this call. For "hero" the entry reads "skeleton hero".
        calls.push_back(std::string("skeleton ") + static_cast<const char*>(node->getUserData()));
    }
    void onArmature() { calls.push_back("armature"); }
    // Both pointer lists hold no reference. Compare an entry freely, but read through it only
    // while something else, such as the texture cache, keeps the object.
    std::vector<Texture*> images;
    std::vector<SceneNode*> skeletons;
    std::vector<std::string> calls;
};
int Target::alive = 0;

uint32_t opaque(int, int) { return 0x336699ffu; }

struct TQAsyncLoaderTest : ::testing::Test {
    void SetUp() override
    {
        roots.writePng("img/a.png", 4, 2, opaque);
        roots.writePng("img/b.png", 2, 2, opaque);
        // The exact text matters: the builder records the name and this JSON, and the failure test
        // compares the result with hero:{"bones":[]}.
        roots.writeResource("common/spine/hero/hero.json", "{\"bones\":[]}");
        roots.writeResource("common/spine/hero/hero.atlas", "hero.png");
        roots.writePng("common/Armature/knight.png", 8, 8, opaque);
        // The frame key arm.png is the same name as the display image in knight.xml below. It
        // covers 4 by 4 of the 8 by 8 sheet, and tests look the frame up by this key.
        roots.writeResource("common/Armature/knight.plist",
                            "<plist><dict><key>frames</key><dict><key>arm.png</key><dict><key>frame</key><string>"
                            "{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>"
                            "2</integer></dict></dict></plist>");
        roots.writeResource("common/Armature/knight.xml",
                            "<armature width=\"8\" height=\"8\"><bone name=\"arm\"><display image=\"arm.png\"/>"
                            "</bone></armature>");
        // Stands in for the real skeleton building, so builtFrom shows which requests got as far
        // as having their files read. The lambda captures the fixture, which is why TearDown
        // purges this loader before the fixture goes.
        TQAsyncLoadSpine::shared()->setBuilder([this](const std::string& name, const std::string& json, const std::string&) {
            builtFrom.push_back(name + ":" + json);
            return SceneNode::node();
        });
        target = new Target();
    }
    void TearDown() override
    {
        // The fixture's own reference goes first, then the purges drop what pending requests still
        // hold, then the pool is drained. The count is checked last because any of these may hold
        // the final reference.
        target->release();
        TQAsyncLoader::purgeShared();
        TQAsyncLoadImage::purgeShared();
        TQAsyncLoadSpine::purgeShared();
        TQAsyncLoadArmature::purgeShared();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        ArmatureDataManager::purgeArmatureDataManager();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
        EXPECT_EQ(Target::alive, 0);
    }
    // Steps frames until the loader has delivered everything (the worker runs on its own time).
    void stepUntilIdle()
    {
        // A time-out here records a failure but leaves only this helper, so the calling test still
        // runs on to its own checks.
        ASSERT_TRUE(waitUntil([this] {
            director.step();
            return TQAsyncLoader::shared()->outstanding() == 0;
        })) << TQAsyncLoader::shared()->outstanding() << " requests still outstanding";
        // One frame more than needed: a callback that came twice or late would show up before the
        // test compares.
        director.step();
    }
    unsigned int loadImage(const char* path)
    {
        return TQAsyncLoadImage::shared()->loadImage(path, target, objectCallbackSelector(&Target::onImage), 0);
    }
    unsigned int loadSkeleton(const char* name)
    {
        return TQAsyncLoadSpine::shared()->loadSkeletonData(name, target, nodeCallbackSelector(&Target::onSkeleton));
    }
    unsigned int loadArmature(const char* name)
    {
        // The joined strings die when this function returns, while the loading happens later, so
        // the paths are valid only during the call. A name such as "../Armature/knight" becomes
        // common/Armature/../Armature/knight.png.
        std::string base = std::string("common/Armature/") + name;
        return TQAsyncLoadArmature::shared()->loadArmature((base + ".png").c_str(), (base + ".plist").c_str(),
                                                           (base + ".xml").c_str(), target,
                                                           callFuncSelector(&Target::onArmature));
    }

    HeadlessDirector director;
    TempResourceRoots roots;
    Target* target = nullptr;
    std::vector<std::string> builtFrom;
};
} // namespace

TEST_F(TQAsyncLoaderTest, PicturesArriveAsCachedTexturesAtALaterTickNeverDuringTheRequest)
{
    ASSERT_NE(loadImage("img/a.png"), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the worker may well be done by now
    EXPECT_TRUE(target->calls.empty());
    stepUntilIdle();
    ASSERT_EQ(target->images.size(), 1u);
    ASSERT_NE(target->images[0], nullptr);
    // a.png is 4 wide and b.png is 2, so the width tells that the right file was decoded.
    EXPECT_EQ(target->images[0]->getPixelsWide(), 4);
    EXPECT_EQ(target->images[0], TextureCache::sharedTextureCache()->textureForKey("img/a.png"));
    // The cached texture is handed over again without reading, still at a later tick.
    loadImage("img/a.png");
    EXPECT_EQ(target->images.size(), 1u);
    stepUntilIdle();
    ASSERT_EQ(target->images.size(), 2u);
    EXPECT_EQ(target->images[1], target->images[0]);
}

TEST_F(TQAsyncLoaderTest, ATargetReleasedBeforeDeliveryStaysAliveIsDeliveredOnceAndFreedAfter)
{
    // In manual mode the requests wait until loadNow or failNow, so the release below surely comes
    // before any loading.
    TQAsyncLoader::shared()->setManual(true);
    auto* owned = new Target();
    TQAsyncLoadImage::shared()->loadImage("img/a.png", owned, objectCallbackSelector(&Target::onImage), 0);
    TQAsyncLoadSpine::shared()->loadSkeletonData("hero", owned, nodeCallbackSelector(&Target::onSkeleton));
    owned->release(); // the owner lets go
    // Two are alive, the fixture's target and this one, although the owner's reference is gone.
    EXPECT_EQ(Target::alive, 2);
    for (unsigned int id : TQAsyncLoader::shared()->waitingRequests())
        TQAsyncLoader::shared()->loadNow(id);
    // Each of the two requests holds one reference, and loading alone drops neither. The pointer
    // is good only up to the next step, which delivers and frees the object.
    EXPECT_EQ(owned->retainCount(), 2u);
    director.step();
    EXPECT_EQ(Target::alive, 1); // delivered both, then freed
    director.step();
    EXPECT_EQ(TQAsyncLoader::shared()->outstanding(), 0u);
}

TEST_F(TQAsyncLoaderTest, FailuresReachTheirTargetsTheWayEachLoaderPromises)
{
    TQAsyncLoader::shared()->setManual(true);
    loadImage("img/missing.png");
    loadImage("img/a.png");
    loadSkeleton("nobody");
    loadSkeleton("hero");
    loadArmature("ghost");
    loadArmature("knight");
    // The ids come in the order of the requests, so ids[1] is img/a.png; the test relies on that
    // below.
    std::vector<unsigned int> ids = TQAsyncLoader::shared()->waitingRequests();
    ASSERT_EQ(ids.size(), 6u);
    for (unsigned int id : ids)
        TQAsyncLoader::shared()->loadNow(id);
    // The request has finished but is not yet delivered. Its picture must still arrive, which the
    // non-null images[1] shows.
    TQAsyncLoader::shared()->failNow(ids[1]); // already loaded: nothing more to fail
    director.step();
    // The missing picture arrives as null; the missing skeleton calls nothing; the missing armature still
    // calls its member.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"image", "image", "skeleton hero", "armature", "armature"}));
    ASSERT_EQ(target->images.size(), 2u);
    EXPECT_EQ(target->images[0], nullptr);
    EXPECT_NE(target->images[1], nullptr);
    // The builder ran for "hero" alone; a skeleton whose files are missing never reaches it.
    EXPECT_EQ(builtFrom, (std::vector<std::string>{"hero:{\"bones\":[]}"}));
    // The armature's display sheet joins the armature runtime's own frames, not the shared ones.
    EXPECT_NE(ArmatureDataManager::sharedArmatureDataManager()->getArmatureData("knight"), nullptr);
    EXPECT_NE(ArmatureDataManager::sharedArmatureDataManager()->spriteFrameByName("arm.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("arm.png"), nullptr);
}

TEST_F(TQAsyncLoaderTest, ManualControlDeliversInTheOrderRequestsFinish)
{
    TQAsyncLoader* loader = TQAsyncLoader::shared();
    loader->setManual(true);
    loadImage("img/a.png");
    loadSkeleton("hero");
    loadArmature("knight");
    std::vector<unsigned int> ids = loader->waitingRequests();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(loader->description(ids[1]), "skeleton hero");
    director.step(3);
    EXPECT_TRUE(target->calls.empty()); // nothing loads by itself
    // The last request finishes first and the first one is failed after it, so one step delivers
    // the armature and then the image, the reverse of the request order.
    loader->loadNow(ids[2]);
    loader->failNow(ids[0]);
    director.step();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"armature", "image"}));
    // img/a.png exists, so the null comes from failNow and not from a missing file.
    EXPECT_EQ(target->images.back(), nullptr);
    loader->setManual(false); // the worker takes the rest
    stepUntilIdle();
    EXPECT_EQ(target->calls.back(), "skeleton hero");
}

TEST_F(TQAsyncLoaderTest, NamesThatEscapeTheRootsAreRefused)
{
    TempDir outside;
    outside.write("x.png", pngBytes(1, 1, opaque));
    // This path leads back to a picture that exists, and the next one names a real file outside
    // the roots. A null result therefore means the name was refused, not that nothing was found.
    loadImage("img/../img/a.png");
    loadImage(outside.file("x.png").c_str());
    loadSkeleton("../hero");
    loadArmature("../Armature/knight");
    EXPECT_NE(loadImage(nullptr), 0u); // a null path is a failed load, not a crash
    stepUntilIdle();
    // Five requests give four calls: two refused pictures, the armature and the null path. The
    // refused skeleton stays silent, as a missing one does.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"image", "image", "armature", "image"}));
    for (Texture* texture : target->images)
        EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(builtFrom.empty());
    // Without a target there is nobody to tell, so no request is made and the id is 0. A bad path,
    // in contrast, gets an id and fails later.
    EXPECT_EQ(TQAsyncLoadImage::shared()->loadImage("img/a.png", nullptr, objectCallbackSelector(&Target::onImage), 0), 0u);
}

TEST_F(TQAsyncLoaderTest, PurgingDropsPendingRequestsAndReleasesTheirTargets)
{
    TQAsyncLoader::shared()->setManual(true);
    auto* owned = new Target();
    TQAsyncLoadImage::shared()->loadImage("img/a.png", owned, objectCallbackSelector(&Target::onImage), 0);
    owned->release();
    TQAsyncLoader::purgeShared();
    // Only the fixture's target is left: the purge dropped the pending request together with its
    // reference.
    EXPECT_EQ(Target::alive, 1);
    // A frame after the purge must find nothing left to call; the freed target would be the
    // receiver.
    director.step();
}
