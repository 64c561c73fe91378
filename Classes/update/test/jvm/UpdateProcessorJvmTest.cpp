// The game's start against the Java stand-ins: the installed version code in the store and the "loading_end"
// event of the hand-over.
#include "UpdateProcessor.h"

#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "LuaEngine.h"
#include "PoolDrainingTest.h"
#include "TQInputStream.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

namespace {
const std::string kVersionCode = "com/qel/util/DeviceManager.getVersionCode";
const std::string kAnalytics = "com/qel/platform/PlatformManager.platformAnalytics";

// Each test starts with a fresh recorder and its own temporary directories, and drives the real
// UpdateProcessor singleton. Results are read back from the store file or from the recorder's
// tally of Java calls.
class UpdateProcessorJvmTest : public PoolDrainingTest {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        JavaBridge::setJavaVM(TestJvm::vm());
        // Counts are tallied across the whole process, so an earlier test's calls would otherwise
        // spoil countOf.
        JavaRecorder::clear();
    }
    void TearDown() override
    {
        // The singletons outlive a test unless purged here; the base's own tear-down comes last.
        UpdateProcessor::purgeSingleton();
        Global::finalization();
        LuaEngine::purgeDefaultEngine();
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
        PoolDrainingTest::TearDown();
    }

    int storedVersionCode()
    {
        TQInputStream* stored = TQInputStream::streamWithFile((roots.storeDir() + "versionCode").c_str());
        // A missing file gives -1, which differs from the codes the tests set.
        return stored ? stored->readInt() : -1;
    }

    TempResourceRoots roots;
    HeadlessDirector headless;
};

TEST_F(UpdateProcessorJvmTest, TheStoreFileHoldsTheInstalledVersionCode)
{
    JavaRecorder::setInt(kVersionCode, 27);
    UpdateProcessor::getSingleton()->saveVersionCode();
    EXPECT_EQ(storedVersionCode(), 27);
    JavaRecorder::setInt(kVersionCode, 31);
    // The new processor still stores 27 although Java now answers 31, so the remembered code does
    // not live in the processor.
    UpdateProcessor::purgeSingleton();
    UpdateProcessor::getSingleton()->saveVersionCode();
    EXPECT_EQ(storedVersionCode(), 27) << "the device manager keeps the code it was given";
}

TEST_F(UpdateProcessorJvmTest, TheStartRecordsTheVersionCodeAndTheHandOverReportsLoadingEndOnce)
{
    JavaRecorder::setInt(kVersionCode, 42);
    roots.writeResource("common/config/load_cfg.ini", "");
    headless.runScene();
    UpdateProcessor::getSingleton()->startGame();
    EXPECT_EQ(storedVersionCode(), 42);
    ASSERT_TRUE(headless.runUntil([] { return Global::getSingleton()->getisInitLua(); }, "the hand-over"));
    // Three further frames give a repeated report the chance to show up in the count.
    headless.step(3);
    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 1);
}
} // namespace
