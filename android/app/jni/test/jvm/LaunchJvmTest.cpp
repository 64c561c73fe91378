// Launch as a phone starts the game: the renderer's surface hands the library its size through nativeInit, once
// to launch and later only to restore the GL state.
#include "NativeEntry.h"

#include "Application.h"
#include "Director.h"
#include "EngineLog.h"
#include "GameApplication.h"
#include "Global.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "KillTestRunner.h"
#include "ManualWallClock.h"
#include "PlatformRunLock.h"
#include "PoolDrainingTest.h"
#include "Scheduler.h"
#include "SeededRandomSource.h"
#include "TQInputStream.h"
#include "TQPath.h"
#include "TempDir.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"
#include "TextureCache.h"
#include "UpdateScene.h"
#include "UserInfoSnapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The recorder's name for the launch report: the class with slashes, a dot, then the method. A
// different spelling would count nothing.
const std::string kAnalytics = "com/qel/platform/PlatformManager.platformAnalytics";
constexpr const char* kRenderer = "com/qel/engine/EngineRenderer";

// Opaque grey for every pixel, packed red first, because launch needs the picture to exist
// whatever it shows.
uint32_t grey(int, int) { return 0x808080ffu; }

// Returns the integer at the start of an event's marker file, or -1 when no stream opens, which
// the tests take as "not marked". The two names are joined as they stand, so storeDir must end
// with a slash.
int markerIn(const std::string& storeDir, const std::string& event)
{
    TQInputStream* stream = TQInputStream::streamWithFile((storeDir + event).c_str());
    return stream ? stream->readInt() : -1;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own resource and
// store folders, in place before SetUp runs.
class LaunchJvmTest : public PoolDrainingTest {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        // This program links the library in, so no VM load calls JNI_OnLoad. It is called by hand,
        // before anything goes through JavaBridge.
        JNI_OnLoad(TestJvm::vm(), nullptr);
        // Binds the Java method to the function linked into this program, so that launch changes
        // the same singletons the tests read. The signature stands for two ints and no result.
        TestJvm::registerNative(kRenderer, "nativeInit", "(II)V",
            reinterpret_cast<void*>(&Java_com_qel_engine_EngineRenderer_nativeInit));
        // Cleared last, so that calls made while setting up are not counted as launch's.
        JavaRecorder::clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
        PoolDrainingTest::TearDown();
    }

    // The renderer's surface made, as the Java side reports it.
    static void surfaceCreated(int width, int height)
    {
        JNIEnv* env = TestJvm::env();
        jclass renderer = TestJvm::findClass(kRenderer);
        jmethodID created = env->GetStaticMethodID(renderer, "onSurfaceCreated", "(II)V");
        // A failed lookup leaves a Java exception pending, which has to be dealt with before the
        // next JNI call.
        TestJvm::expectNoException("looking up onSurfaceCreated");
        env->CallStaticVoidMethod(renderer, created, width, height);
        TestJvm::expectNoException("making the surface");
        env->DeleteLocalRef(renderer);
    }

    // Launch alone leaves no running scene to look at; the tests run one frame before they ask for
    // it.
    static void frame() { Director::sharedDirector()->mainLoop(1.0f / 60); }

    TempResourceRoots roots;
};

// Follows one launch through its surface, its first frame and a second surface. The application,
// texture count and scene depth must come through the second surface unchanged.
TEST_F(LaunchJvmTest, FirstSurfaceLaunchesOnceAndALaterOneOnlyRestoresTheGlState)
{
    roots.writePng("img/loading.png", 64, 32, grey);
    ManualWallClock clock(1700000123);
    // Seeded with 5, unlike the clock, so a launch that did not reseed would give a different
    // first number below.
    SeededRandomSource random(5);
    RandomSource::install(&random);
    EXPECT_EQ(Application::sharedApplication(), nullptr);

    surfaceCreated(1334, 750);
    Application* application = Application::sharedApplication();
    ASSERT_NE(dynamic_cast<GameApplication*>(application), nullptr);
    EXPECT_TRUE(application->hasStarted());
    Director* director = Director::sharedDirector();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getWinSizeInPixels(), Size(1334, 750));
    EXPECT_EQ(director->getProjection(), Director::Projection::TwoD);
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDepthTestEnabled());
    EXPECT_TRUE(director->isHighResolutionEnabled());
    // The queue launch made drains every frame.
    EXPECT_TRUE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&PlatformRunLock::callBack),
                                                          PlatformRunLock::getSingleton()));
    EXPECT_STREQ(TQPath::getSingleton()->m_language.getData(), "en");
    EXPECT_NE(Global::_singleton, nullptr);
    // The player's facts are there for the Android threads from the start.
    EXPECT_EQ(UserInfoSnapshot::facts().storePath, roots.storeDir());
    // The generator was seeded with the time in seconds.
    SeededRandomSource seeded(1700000123);
    EXPECT_EQ(random.nextUnit(), seeded.nextUnit());
    // The installed source is a local of this test, so it is taken out before it goes out of
    // scope.
    RandomSource::install(nullptr);

    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 1);
    EXPECT_EQ(markerIn(roots.storeDir(), "app_start"), 1);
    frame();
    EXPECT_NE(dynamic_cast<UpdateScene*>(director->getRunningScene()), nullptr);

    // Counted after the first frame, so the update scene's own textures are already in the number.
    const unsigned int textures = TextureCache::sharedTextureCache()->textureCount();
    surfaceCreated(1334, 750);
    EXPECT_EQ(Application::sharedApplication(), application);
    EXPECT_EQ(director->getGLDefaultResets(), 1);
    EXPECT_EQ(TextureCache::sharedTextureCache()->textureCount(), textures);
    // "app_start" of the launch and "loading_begin" of the update scene's hand-over, nothing more.
    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 2);
    frame();
    EXPECT_EQ(director->sceneStackDepth(), 1u);
}

// Starting the application and reaching a scene are separate: hasStarted() is true here although
// launch stopped at the missing picture. With no marker written, the start does not count as
// reported.
TEST_F(LaunchJvmTest, WithoutTheBackgroundPictureLaunchFailsWithoutAJavaCallOrAScene)
{
    surfaceCreated(1334, 750);
    Application* application = Application::sharedApplication();
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(application->hasStarted());
    frame();
    EXPECT_EQ(Director::sharedDirector()->getRunningScene(), nullptr);
    EXPECT_TRUE(JavaRecorder::calls().empty());
    EXPECT_EQ(markerIn(roots.storeDir(), "app_start"), -1);
    // The queue and the language stay set.
    EXPECT_TRUE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&PlatformRunLock::callBack),
                                                          PlatformRunLock::getSingleton()));
    EXPECT_STREQ(TQPath::getSingleton()->m_language.getData(), "en");
}

// Two real processes are needed because the marker has to outlive the first one. They share one
// XDG_DATA_HOME, so the second finds the store the first left: 2 reports, then 0, with the scene
// running both times.
TEST_F(LaunchJvmTest, ASecondProcessOnTheSameStoreReportsNoStart)
{
    TempDir data;
    roots.writePng("img/loading.png", 64, 32, grey);
    KillTestRunner::Options options;
    options.arguments = {roots.resourceDir()};
    options.environment = {"XDG_DATA_HOME=" + data.path()};
    const KillTestRunner::Result first = KillTestRunner::run(QEL_LAUNCH_CHILD, options);
    ASSERT_TRUE(first.exitedWith(0)) << first.describe();
    // "app_start" and the hand-over's "loading_begin".
    EXPECT_NE(first.output.find("analytics reports 2, scene running"), std::string::npos) << first.output;
    EXPECT_EQ(markerIn(data.path() + "/qelclient/store/", "app_start"), 1);

    const KillTestRunner::Result second = KillTestRunner::run(QEL_LAUNCH_CHILD, options);
    ASSERT_TRUE(second.exitedWith(0)) << second.describe();
    EXPECT_NE(second.output.find("analytics reports 0, scene running"), std::string::npos) << second.output;
    // The child's VM runs with -Xcheck:jni, which prints its complaints as text containing
    // WARNING.
    EXPECT_EQ(second.output.find("WARNING"), std::string::npos) << second.output;
}
} // namespace
