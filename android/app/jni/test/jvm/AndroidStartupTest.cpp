// Start-up of the Android side inside a program that links the library in.
#include "AndroidStartup.h"

#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AndroidStartupTest, KeepsTheVmAndTakesTheClassLoaderOfTheActivityItCreates)
{
    JavaVM* vm = TestJvm::vm();
    JavaRecorder::clear();
    ASSERT_TRUE(AndroidStartup::start(vm));
    EXPECT_EQ(JavaBridge::getJavaVM(), vm);
    EXPECT_TRUE(JavaBridge::hasClassLoader());
    EXPECT_EQ(JavaRecorder::countOf("com/qel/engine/EngineActivity.getClassLoader"), 1);

    // A thread the library starts finds the game's classes through that loader.
    bool called = false;
    std::thread([&] { called = JavaBridge::callStaticVoidMethod(JavaBridge::kActivityClassName, "exit", "()V"); }).join();
    EXPECT_TRUE(called);
    EXPECT_TRUE(TestJvm::jniWarnings().empty());
}

TEST(AndroidStartupTest, WithoutAVmNothingStarts)
{
    EXPECT_FALSE(AndroidStartup::start(nullptr));
    EXPECT_EQ(JavaBridge::getJavaVM(), nullptr);
}
