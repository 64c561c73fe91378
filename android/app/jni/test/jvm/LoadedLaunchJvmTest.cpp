// Launch of the shared object as the host loads it: the activity stand-in loads libqelclient.so, the renderer
// stand-in's native method binds to its export by JNI name, and the loaded copy is driven through its C interface.
#include "HeadlessHost.h"

#include "DataFileFixture.h"
#include "EngineLog.h"
#include "Image.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "LoadedLibrary.h"
#include "PoolDrainingTest.h"
#include "TQInputStream.h"
#include "TempDir.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const std::string kAnalytics = "com/qel/platform/PlatformManager.platformAnalytics";

void callStatic(const char* className, const char* method, const char* signature, int width, int height)
{
    JNIEnv* env = TestJvm::env();
    jclass owner = TestJvm::findClass(className);
    jmethodID id = env->GetStaticMethodID(owner, method, signature);
    TestJvm::expectNoException(method);
    env->CallStaticVoidMethod(owner, id, width, height);
    TestJvm::expectNoException(method);
    env->DeleteLocalRef(owner);
}

void createActivity()
{
    JNIEnv* env = TestJvm::env();
    jclass activity = TestJvm::findClass(JavaBridge::kActivityClassName);
    jmethodID create = env->GetStaticMethodID(activity, "create", "()Lcom/qel/engine/EngineActivity;");
    TestJvm::expectNoException("looking up EngineActivity.create");
    env->DeleteLocalRef(env->CallStaticObjectMethod(activity, create));
    TestJvm::expectNoException("creating the activity");
    env->DeleteLocalRef(activity);
}

int markerIn(const std::string& storeDir, const std::string& event)
{
    TQInputStream* stream = TQInputStream::streamWithFile((storeDir + event).c_str());
    return stream ? stream->readInt() : -1;
}

class LoadedLaunchJvmTest : public PoolDrainingTest {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        JavaRecorder::clear();
        TestJvm::loadLibrary(QEL_CLIENT_LIBRARY);
        ASSERT_TRUE(library.find(QEL_CLIENT_LIBRARY, [](const std::string& line) { ADD_FAILURE() << line; }));
        library.setRoots(roots.resourceDir().c_str(), roots.storeDir().c_str(), roots.downloadDir().c_str());
        createActivity();
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
        PoolDrainingTest::TearDown();
    }

    static void surfaceCreated()
    {
        callStatic("com/qel/engine/EngineRenderer", "onSurfaceCreated", "(II)V", 1334, 750);
    }

    TempResourceRoots roots;
    LoadedLibrary library;
};

TEST_F(LoadedLaunchJvmTest, TheRenderersSurfaceLaunchesTheLoadedCopyOnce)
{
    roots.writePng("img/loading.png", 64, 32, [](int, int) { return 0x3060c0ffu; });
    // The update road asks for its list at a closed loopback port, never beyond this machine.
    writeInstalledDataFile(roots, "network_config", "\"UpdateUrl\" = \"http://127.0.0.1:1\";\n");
    EXPECT_EQ(library.hasRunningScene(), 0);
    surfaceCreated();
    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 1);
    EXPECT_EQ(markerIn(roots.storeDir(), "app_start"), 1);
    EXPECT_EQ(library.step(1.0f / 60), 1);
    EXPECT_EQ(library.hasRunningScene(), 1);

    // A recreated surface launches nothing again: "app_start" and the hand-over's "loading_begin" stay the only
    // reports.
    surfaceCreated();
    EXPECT_EQ(library.step(1.0f / 60), 1);
    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 2);

    // Away, no frame is drawn; back, frames come again.
    library.enterBackground();
    EXPECT_EQ(library.step(1.0f / 60), 0);
    library.enterForeground();
    EXPECT_EQ(library.step(1.0f / 60), 1);

    // Without logos the background shows at once: the frame is its colour.
    TempDir dir;
    const std::string file = dir.file("shot.png");
    ASSERT_EQ(library.saveScreenshot(file.c_str()), 1);
    const std::string bytes = readWholeFile(file);
    Image shot;
    ASSERT_TRUE(shot.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng));
    EXPECT_EQ(shot.getWidth(), 1334);
    EXPECT_EQ(shot.getHeight(), 750);
    const uint8_t* centre = shot.pixelAt(667, 375);
    EXPECT_EQ(centre[0], 0x30);
    EXPECT_EQ(centre[1], 0x60);
    EXPECT_EQ(centre[2], 0xc0);
}

TEST_F(LoadedLaunchJvmTest, WithoutTheBackgroundPictureNoSceneRunsAndJavaHearsNothing)
{
    surfaceCreated();
    EXPECT_EQ(library.step(1.0f / 60), 1);
    EXPECT_EQ(library.hasRunningScene(), 0);
    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 0);
    EXPECT_EQ(markerIn(roots.storeDir(), "app_start"), -1);
}
} // namespace
