// The skeletal animation widget with the loader under manual control: requests kept until the skeleton arrives,
// arrivals for other names ignored, the box in points, and its handlers.
#include "AutoreleasePool.h"
#include "Director.h"
#include "EngineLog.h"
#include "FigureArt.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQAsyncLoadSpine.h"
#include "TQAsyncLoader.h"
#include "TQSpine.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// Records the code-side listeners.
struct Recorder : EngineObject {
    // The user data of a skeleton is its name as a C string, which lets the log tell which
    // skeleton arrived.
    void onLoadEnd(SceneNode* skeleton) { log.push_back(std::string("load end ") + static_cast<const char*>(skeleton->getUserData())); }
    void onComplete(SkeletalTrackEntry* entry) { log.push_back("complete " + entry->getAnimationName()); }
    void onEvent(SkeletalTrackEntry*, const SkeletalEvent* event) { log.push_back("event " + event->name); }
    std::vector<std::string> log;
};

struct TQSpineTest : ::testing::Test {
    // The content scale must be known when the director is built, so it comes in as a constructor
    // argument. The files are written here because TQSpine::create refuses a name without them,
    // and manual mode holds each load until a test asks for it.
    explicit TQSpineTest(float contentScale = 1) : director(contentScale)
    {
        writeSkeleton(roots, "hero");
        writeSkeleton(roots, "ogre");
        TQAsyncLoader::shared()->setManual(true);
    }
    void TearDown() override
    {
        // Gives up the reference that new created. The shared loaders and the texture cache are
        // purged next, and the pool is drained last, so that objects released on the way can go
        // while the director still exists.
        recorder.release();
        TQAsyncLoader::purgeShared();
        TQAsyncLoadSpine::purgeShared();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    TQSpine* attached(const char* name)
    {
        TQSpine* spine = TQSpine::create(name);
        if (spine) {
            // The tag is what the script handlers receive as their argument, hence the 7 in the
            // expected calls.
            spine->setTag(7);
            scene->addChild(spine);
        }
        return spine;
    }
    // Loads what waits and steps the frame that delivers it.
    void arrive()
    {
        // Loading alone does not reach the widget: the result is handed over in the next frame, so
        // both steps are needed.
        loadAllWaiting();
        director.step();
    }
    const char* shownName(TQSpine* spine)
    {
        SkeletalAnimation* skeleton = spine->getSkeletonAnimation();
        // A null skeleton becomes a word, so that tests can compare strings without a null check.
        return skeleton ? static_cast<const char*>(skeleton->getUserData()) : "none";
    }

    HeadlessDirector director;
    TempResourceRoots roots;
    RecordingScriptEngine scripts;
    Scene* scene = director.runScene();
    // Reference counted like other engine objects, so it lives on the heap and is let go with
    // release in TearDown, not with delete.
    Recorder& recorder = *new Recorder();
};

struct TQSpineAtContentScaleTwoTest : TQSpineTest {
    TQSpineAtContentScaleTwoTest() : TQSpineTest(2) {}
};
} // namespace

TEST_F(TQSpineTest, RequestsMadeBeforeTheSkeletonArrivesAreAppliedWhenItDoes)
{
    TQSpine* spine = attached("hero");
    ASSERT_NE(spine, nullptr);
    spine->playAnimation(0, "walk", true);
    spine->setFlipX(true);
    spine->setColor(Color3B(200, 100, 50));
    spine->setTimeScale(2);
    spine->setEventListener(&recorder, skeletalEventSelector(&Recorder::onEvent));
    spine->setSelectorOnLoadEnd(&recorder, nodeCallbackSelector(&Recorder::onLoadEnd));
    const int loadEnd = scripts.newHandler();
    spine->luaSetSelectorOnLoadEnd(loadEnd);
    // Until the skeleton exists, the getters answer with the requested values.
    EXPECT_TRUE(spine->getFlipX());
    EXPECT_EQ(spine->getTimeScale(), 2);
    EXPECT_EQ(spine->getSkeletonAnimation(), nullptr);
    ASSERT_EQ(waitingCount(), 1u);
    arrive();

    SkeletalAnimation* skeleton = spine->getSkeletonAnimation();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getParent(), spine);
    // At -1 the skeleton is drawn behind children added with the default order of 0.
    EXPECT_EQ(skeleton->getZOrder(), -1);
    EXPECT_EQ(skeleton->getScale(), 0.5f); // uiScale 1 × 0.5 × content scale 1
    ASSERT_NE(skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "walk");
    EXPECT_EQ(skeleton->getFlipX(), 1);
    EXPECT_EQ(skeleton->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(skeleton->getTimeScale(), 2);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"load end hero"});
    EXPECT_EQ(scripts.calls(), std::vector<std::string>{"callHandlerWithInt(" + std::to_string(loadEnd) + ",7)"});
    director.step(6); // 0.1 s, played at 2
    // Six frames of 1/60 s at double speed give 0.2, so the frame that delivered the skeleton has
    // not advanced the track.
    EXPECT_NEAR(skeleton->getCurrent(0)->getTime(), 0.2, 1e-5);
}

TEST_F(TQSpineTest, AnArrivalForANameNoLongerWantedIsIgnored)
{
    TQSpine* spine = attached("hero");
    spine->setName("ogre");
    // Renaming does not withdraw the first request. Both stay queued, and the widget has to
    // compare names when a result arrives.
    ASSERT_EQ(waitingCount(), 2u);
    const unsigned int hero = waitingRequest(0), ogre = waitingRequest(1);
    TQAsyncLoader::shared()->loadNow(hero);
    director.step();
    EXPECT_STREQ(shownName(spine), "none");
    TQAsyncLoader::shared()->loadNow(ogre);
    director.step();
    EXPECT_STREQ(shownName(spine), "ogre");
    // One child proves that the hero skeleton was not attached beside the ogre.
    EXPECT_EQ(spine->getChildrenCount(), 1u);
}

TEST_F(TQSpineTest, TheCurrentNameReloadsNothingAndAnEmptyNameKeepsTheSkeleton)
{
    TQSpine* spine = attached("hero");
    arrive();
    SkeletalAnimation* shown = spine->getSkeletonAnimation();
    spine->setName("hero");
    EXPECT_EQ(waitingCount(), 0u);
    spine->setName("");
    spine->setName(nullptr);
    EXPECT_EQ(waitingCount(), 0u);
    EXPECT_EQ(spine->getSkeletonAnimation(), shown);
    // A new name drops the shown skeleton at once; its files are not looked for.
    spine->setName("nobody");
    EXPECT_EQ(spine->getSkeletonAnimation(), nullptr);
    EXPECT_EQ(spine->getChildrenCount(), 0u);
    // Unlike create, setName queues a request even for a name that has no files.
    EXPECT_EQ(waitingCount(), 1u);
}

TEST_F(TQSpineTest, HandlersSetAfterTheArrivalFireAtOnceAndReplacedOnesAreReleased)
{
    TQSpine* spine = attached("hero");
    const int first = scripts.newHandler();
    spine->luaSetSelectorOnLoadEnd(first);
    arrive();
    // Cleared so that the last recorded call can only come from the handler set below.
    scripts.clearCalls();
    const int second = scripts.newHandler();
    spine->luaSetSelectorOnLoadEnd(second);
    EXPECT_FALSE(scripts.isLive(first));
    // No frame is stepped in between: with the skeleton already there, setting the handler calls
    // it immediately. The code listener below behaves the same way.
    EXPECT_EQ(scripts.calls().back(), "callHandlerWithInt(" + std::to_string(second) + ",7)");
    spine->setSelectorOnLoadEnd(&recorder, nodeCallbackSelector(&Recorder::onLoadEnd));
    EXPECT_EQ(recorder.log, std::vector<std::string>{"load end hero"});
}

TEST_F(TQSpineTest, AnUnknownAnimationCompletesAtTheNextTickCodeListenerFirst)
{
    TQSpine* spine = attached("hero");
    arrive();
    spine->setCompleteListener(&recorder, skeletalCompleteSelector(&Recorder::onComplete));
    const int complete = scripts.newHandler();
    spine->luaSetSelectorOnComplete(complete);
    scripts.clearCalls();
    spine->playAnimation(0, "fly", false);
    // Nothing may be called from inside playAnimation; the completion waits for the next frame and
    // still carries the name that was asked for.
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_TRUE(scripts.calls().empty());
    director.step();
    EXPECT_EQ(recorder.log, std::vector<std::string>{"complete fly"});
    EXPECT_EQ(scripts.calls(), std::vector<std::string>{"callHandlerWithInt(" + std::to_string(complete) + ",7)"});
}

TEST_F(TQSpineAtContentScaleTwoTest, TheBoundingBoxIsZeroBeforeTheArrivalAndInPointsAfter)
{
    TQSpine* spine = attached("hero");
    EXPECT_EQ(spine->getBoundingBox(), Rect());
    arrive();
    // Scale 0.5 × content scale 2 = 1: the figure of 64 × 96 pixels centred on the origin.
    EXPECT_EQ(spine->getSkeletonAnimation()->getBoundingBoxInPixels(), Rect(-32, 0, 64, 96));
    // The pixel box divided by the content scale of 2: -32 becomes -16, and 64x96 becomes 32x48.
    EXPECT_EQ(spine->getBoundingBox(), Rect(-16, 0, 32, 48));
}

TEST_F(TQSpineTest, CreateNeedsANameAndBothFiles)
{
    // Writes only one of the two files a skeleton needs, so create has to return null for this
    // name.
    roots.writeResource("common/spine/half/half.json", "{}");
    EXPECT_EQ(TQSpine::create("half"), nullptr);
    EXPECT_EQ(TQSpine::create(""), nullptr);
    EXPECT_EQ(TQSpine::create(nullptr), nullptr);
    EXPECT_EQ(TQSpine::create("../hero"), nullptr);
    // The refused names are turned down before a load is requested, so nothing is left waiting.
    EXPECT_EQ(waitingCount(), 0u);
    TQSpine* spine = TQSpine::create("hero", false);
    ASSERT_NE(spine, nullptr);
    EXPECT_NE(spine->getSkeletonDataPath(), nullptr);
    EXPECT_TRUE(spine->isKindOfClass(&TQSpine::classTQSpine));
    EXPECT_STREQ(spine->getRuntimeClass()->m_name, "TQSpine");
}

TEST_F(TQSpineTest, AMalformedSkeletonDeliversNothing)
{
    // Replaces the good file from the constructor with one cut off in the middle. Both files still
    // exist, so create succeeds and the failure shows only when the load is parsed.
    roots.writeResource("common/spine/hero/hero.json", "{\"width\": 64, \"height\": ");
    TQSpine* spine = attached("hero");
    spine->setSelectorOnLoadEnd(&recorder, nodeCallbackSelector(&Recorder::onLoadEnd));
    // Empties the recent log, so the message checked at the end must come from this load.
    EngineLog::clearRecent();
    arrive();
    EXPECT_EQ(spine->getSkeletonAnimation(), nullptr);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_TRUE(EngineLog::contains("skeleton: the skeleton in common/spine/hero/ cannot be read"));
}

TEST_F(TQSpineTest, AWidgetGoneWithALoadPendingIsNeverCalled)
{
    TQSpine::create("hero"); // nobody attaches it
    director.step(2);
    AutoreleasePool::shared().drain();
    ASSERT_EQ(waitingCount(), 1u);
    // The loader alone holds the widget; dropping the request frees it, uncalled.
    TQAsyncLoader::purgeShared();
    director.step();
    // The purge threw the loader away together with its manual mode, so the new one has to be
    // switched again.
    TQAsyncLoader::shared()->setManual(true);
    TQSpine::create("hero");
    AutoreleasePool::shared().drain();
    // Delivered to the widget the loader kept alive, which then goes.
    arrive();
    // The widget has no owner once the delivery is over. The test has no expectation here: it
    // passes by getting through the drain and one more frame.
    AutoreleasePool::shared().drain();
    director.step();
}

TEST_F(TQSpineTest, PlainEngineNodesAreAddedWithTheirOwnZOrderAndTag)
{
    TQSpine* spine = attached("hero");
    SceneNode* mark = SceneNode::node();
    mark->setTag(3);
    // The short forms keep what the node already has: this one keeps tag 3, and the next sets only
    // the order. The three-argument form sets both.
    spine->addChild(mark);
    SceneNode* behind = SceneNode::node();
    spine->addChild(behind, -2);
    SceneNode* tagged = SceneNode::node();
    spine->addChild(tagged, 1, 9);
    EXPECT_EQ(spine->getChildByTag(3), mark);
    EXPECT_EQ(behind->getZOrder(), -2);
    EXPECT_EQ(spine->getChildByTag(9), tagged);
    // The skeleton has not been loaded in this test, so the three marks are the only children.
    EXPECT_EQ(spine->getChildrenCount(), 3u);
}
