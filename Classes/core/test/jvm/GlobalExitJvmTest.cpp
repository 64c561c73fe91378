// Global's exit against the Java stand-in of the engine's activity.
#include "Global.h"

#include "Director.h"
#include "HeadlessDirector.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

namespace {
// Leaving the game has to reach two places, the Java activity through the bridge and the running
// director, so the test counts the recorded Java call and asks the director whether it ended.
TEST(GlobalExitJvm, ExitCallsTheActivitysExitOnceAndEndsTheDirector)
{
    JavaBridge::setJavaVM(TestJvm::vm());
    // Drops calls recorded earlier, which would spoil the count of one.
    JavaRecorder::clear();
    HeadlessDirector headless;
    headless.runScene();

    Global::exitGame();
    EXPECT_EQ(JavaRecorder::countOf("com/qel/engine/EngineActivity.exit"), 1);
    EXPECT_TRUE(headless.director()->hasEnded());
    EXPECT_TRUE(TestJvm::jniWarnings().empty());
}
} // namespace
