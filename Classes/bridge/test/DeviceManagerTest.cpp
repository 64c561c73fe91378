// The device manager when the Android side cannot be reached.
#include "DeviceManager.h"

#include "EngineLog.h"

#include <gtest/gtest.h>

// These tests call the manager with no Java VM set up here, then check its singleton's life. Both
// end with a purge, so neither leaves an instance to the next test.
TEST(DeviceManagerTest, WithoutTheAndroidSideEveryFactIsEmptyAndTheTypeIsFour)
{
    DeviceManager* manager = DeviceManager::getSingleton();
    EXPECT_EQ(manager->getVersionCode(), 0);
    EXPECT_TRUE(manager->getOpenUDID().isEmpty());
    EXPECT_TRUE(manager->getOsVersion().isEmpty());
    EXPECT_EQ(manager->getDeviceType(), 4);
    manager->openURL("http://example.com/app");
    // Nothing is asserted for either URL; the calls only have to return, a null one included.
    manager->openURL(nullptr);
    DeviceManager::purgeSingleton();
}

TEST(DeviceManagerTest, SingletonIsMadeOnceUntilPurged)
{
    DeviceManager* first = DeviceManager::getSingleton();
    EXPECT_EQ(DeviceManager::getSingleton(), first);
    EXPECT_EQ(DeviceManager::_singleton, first);
    DeviceManager::purgeSingleton();
    EXPECT_EQ(DeviceManager::_singleton, nullptr);
    DeviceManager::purgeSingleton(); // nothing left to delete
    // A purge is not final: the next request makes a new manager, which needs its own purge.
    EXPECT_NE(DeviceManager::getSingleton(), nullptr);
    DeviceManager::purgeSingleton();
}
