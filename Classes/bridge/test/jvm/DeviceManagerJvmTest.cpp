// The device manager against the Java stand-in of the Android device class.
#include "DeviceManager.h"

#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

namespace {
// Checks how the device manager asks Java for device facts and keeps them, with a recorder
// answering in place of the Android class. A test sets the answer under one of these keys, calls
// the manager and counts the Java calls noted under the same key. Facts once learnt outlive
// purgeSingleton(), so a test that expects an unknown fact needs a process in which no earlier
// test has learnt it.
const std::string kVersionCode = "com/qel/util/DeviceManager.getVersionCode";
const std::string kOpenUdid = "com/qel/util/DeviceManager.getOpenUDID";
const std::string kOsVersion = "com/qel/util/DeviceManager.getOsVersion";
const std::string kOpenUrl = "com/qel/util/DeviceManager.openURL";

class DeviceManagerJvmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bridge gets its VM before a manager can ask for anything, and the recorder drops the
        // calls of an earlier test so that the counts start at zero.
        JavaBridge::setJavaVM(TestJvm::vm());
        JavaRecorder::clear();
    }
    void TearDown() override
    {
        DeviceManager::purgeSingleton();
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
    }
};

TEST_F(DeviceManagerJvmTest, VersionCodeIsAskedOnceAndKeptAcrossAPurge)
{
    JavaRecorder::setInt(kVersionCode, 27);
    EXPECT_EQ(DeviceManager::getSingleton()->getVersionCode(), 27);
    JavaRecorder::setInt(kVersionCode, 30);
    // Java would now answer 30, so 27 can come only from the kept value.
    EXPECT_EQ(DeviceManager::getSingleton()->getVersionCode(), 27);
    DeviceManager::purgeSingleton();
    EXPECT_EQ(DeviceManager::getSingleton()->getVersionCode(), 27);
    EXPECT_EQ(JavaRecorder::countOf(kVersionCode), 1);
}

TEST_F(DeviceManagerJvmTest, VersionCodeZeroIsAskedAgain)
{
    DeviceManager* manager = DeviceManager::getSingleton();
    // A 0 is returned but not kept, so both of these reads ask Java. The later 5 is kept at once,
    // which makes three calls for four reads.
    EXPECT_EQ(manager->getVersionCode(), 0);
    EXPECT_EQ(manager->getVersionCode(), 0);
    EXPECT_EQ(JavaRecorder::countOf(kVersionCode), 2);
    JavaRecorder::setInt(kVersionCode, 5);
    EXPECT_EQ(manager->getVersionCode(), 5);
    EXPECT_EQ(manager->getVersionCode(), 5);
    EXPECT_EQ(JavaRecorder::countOf(kVersionCode), 3);
}

TEST_F(DeviceManagerJvmTest, VersionCodeStaysZeroWhenJavaThrows)
{
    JavaRecorder::setInt(kVersionCode, 9);
    JavaRecorder::failWith(kVersionCode, "no package manager");
    EXPECT_EQ(DeviceManager::getSingleton()->getVersionCode(), 0);
    // The exception has to be cleared on the way back: with one pending, most further JNI calls on
    // this thread are not allowed.
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
}

TEST_F(DeviceManagerJvmTest, TextFactsAreAskedUntilTheyAreNotEmptyThenKept)
{
    struct Fact {
        const std::string& key;
        TQString (DeviceManager::*get)();
    };
    const Fact facts[] = {{kOpenUdid, &DeviceManager::getOpenUDID}, {kOsVersion, &DeviceManager::getOsVersion}};
    for (const Fact& fact : facts) {
        DeviceManager* manager = DeviceManager::getSingleton();
        EXPECT_EQ((manager->*fact.get)(), ""); // the stand-in answers null
        JavaRecorder::setString(fact.key, std::string(""));
        EXPECT_EQ((manager->*fact.get)(), "");
        JavaRecorder::setString(fact.key, std::string("a1\xC3\xA9"));
        EXPECT_EQ((manager->*fact.get)(), "a1\xC3\xA9");
        JavaRecorder::setString(fact.key, std::string("other"));
        DeviceManager::purgeSingleton();
        EXPECT_EQ((DeviceManager::getSingleton()->*fact.get)(), "a1\xC3\xA9") << fact.key;
        // Null, the empty text and the first real text cost one call each. The fourth read, after
        // the purge, costs none.
        EXPECT_EQ(JavaRecorder::countOf(fact.key), 3) << fact.key;
    }
}

TEST_F(DeviceManagerJvmTest, OpenUrlPassesTheAddressAndIgnoresAnEmptyOne)
{
    DeviceManager* manager = DeviceManager::getSingleton();
    manager->openURL(nullptr);
    manager->openURL("");
    EXPECT_EQ(JavaRecorder::countOf(kOpenUrl), 0);

    // The last four bytes are one character outside the basic plane. Java holds it as two
    // surrogates, so it survives only if the bridge converts the text properly in both directions.
    manager->openURL("https://example.com/app?id=7&x=\xF0\x9F\x98\x80");
    const std::vector<JavaCall> calls = JavaRecorder::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, kOpenUrl + "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"https://example.com/app?id=7&x=\xF0\x9F\x98\x80"});
}
} // namespace
