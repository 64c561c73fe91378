// The library's JNI entry points, called directly and through the shared object a Java VM loads.
#include "NativeEntry.h"

#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {
void createActivity()
{
    JNIEnv* env = TestJvm::env();
    jclass activity = TestJvm::findClass(JavaBridge::kActivityClassName);
    jmethodID create = env->GetStaticMethodID(activity, "create", "()Lcom/qel/engine/EngineActivity;");
    TestJvm::expectNoException("looking up EngineActivity.create");
    jobject made = env->CallStaticObjectMethod(activity, create);
    TestJvm::expectNoException("creating the activity");
    env->DeleteLocalRef(made);
    env->DeleteLocalRef(activity);
}

TEST(NativeEntryTest, OnLoadKeepsTheVmAndAnswersVersionOnePointFour)
{
    JavaVM* vm = TestJvm::vm();
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(JavaBridge::getJavaVM(), vm);
    EXPECT_EQ(JavaBridge::getEnv(), TestJvm::env());
}

TEST(NativeEntryTest, SharedObjectLoadsIntoTheVmAndBindsTheActivityByJniName)
{
    JavaRecorder::clear();
    TestJvm::loadLibrary(QEL_CLIENT_LIBRARY);
    createActivity(); // nativeSetContext resolves to the shared object's export

    EXPECT_EQ(JavaRecorder::countOf("com/qel/engine/EngineActivity.getClassLoader"), 1);
    EXPECT_TRUE(TestJvm::jniWarnings().empty());

    // The shared object shows its JNI entry points and keeps everything else to itself.
    void* library = dlopen(QEL_CLIENT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
    EXPECT_NE(dlsym(library, "Java_com_qel_engine_EngineActivity_nativeSetContext"), nullptr);
    EXPECT_NE(dlsym(library, "Java_com_qel_engine_EngineRenderer_nativeInit"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN10JavaBridge9setJavaVMEP7JavaVM_"), nullptr);
    dlclose(library);
}
} // namespace
