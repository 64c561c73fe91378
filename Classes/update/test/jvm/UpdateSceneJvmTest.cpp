// The update scene's hand-over against the Java stand-in of the platform class: only a store's channel is told.
#include "UpdateScene.h"

#include "../RecordingUpdateDoubles.h"

#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "ParamName.h"
#include "PoolDrainingTest.h"
#include "TQImage.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const std::string kPlatform = "com/qel/platform/PlatformManager";

struct ChannelCase {
    const char* name;
    const char* channel;
    int updates;
};

void PrintTo(const ChannelCase& c, std::ostream* out) { *out << c.name; }

class UpdateSceneHandOverTest : public PoolDrainingTest, public ::testing::WithParamInterface<ChannelCase> {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        JavaBridge::setJavaVM(TestJvm::vm());
        JavaRecorder::clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
        PoolDrainingTest::TearDown();
    }
    // The hand-over starts the update road, which stops here at the first-run extraction.
    RecordingExtractor::Installed extractor;
};

TEST_P(UpdateSceneHandOverTest, AStoreChannelIsToldOfTheUpdateWhenTheLogosEnd)
{
    TempResourceRoots roots;
    roots.writePng("img/loading.png", 64, 32, [](int, int) { return 0x808080ffu; });
    JavaRecorder::setString(kPlatform + ".getChannel", std::string(GetParam().channel));
    HeadlessDirector stage;
    auto* scene = new UpdateScene();
    ASSERT_TRUE(scene->init());
    scene->autorelease();
    // Without logos the hand-over comes as the scene starts running.
    stage.runScene(scene);
    EXPECT_TRUE(scene->background()->getIsVisible());
    EXPECT_EQ(JavaRecorder::countOf(kPlatform + ".platformUpDate"), GetParam().updates);
}

INSTANTIATE_TEST_SUITE_P(Channels, UpdateSceneHandOverTest,
    ::testing::Values(ChannelCase {"Store", "shop", 1}, ChannelCase {"OwnChannel", "qel_android", 0},
                      ChannelCase {"NoChannel", "", 0}),
    ParamName<ChannelCase>());
} // namespace
