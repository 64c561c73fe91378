// The device manager. Each fact is asked of the Android side until it first gives a useful answer (not 0, not
// empty), then kept for the whole process, also across a purge of the manager.
#include "DeviceManager.h"

#include "JavaBridge.h"
#include "SharedInstance.h"

namespace {
constexpr const char* kDeviceClass = "com/qel/util/DeviceManager";
constexpr const char* kTextSignature = "()Ljava/lang/String;";

int s_versionCode = 0;

TQString& udidCache()
{
    static TQString* cache = new TQString(); // lives for the process, like the answer it keeps
    return *cache;
}

TQString& osVersionCache()
{
    static TQString* cache = new TQString();
    return *cache;
}

TQString cachedText(TQString& cache, const char* method)
{
    if (cache.isEmpty()) {
        if (std::optional<std::string> answer = JavaBridge::callStaticStringMethod(kDeviceClass, method, kTextSignature))
            cache = *answer;
    }
    return cache;
}
} // namespace

DeviceManager* DeviceManager::_singleton = nullptr;

namespace {
using Singleton = SharedInstance<DeviceManager, SharedInstancePolicy<DeviceManager>, &DeviceManager::_singleton>;
}

DeviceManager* DeviceManager::getSingleton() { return Singleton::get(); }

void DeviceManager::purgeSingleton() { Singleton::purge(); }

DeviceManager::DeviceManager() = default;

DeviceManager::~DeviceManager() = default;

int DeviceManager::getVersionCode()
{
    if (s_versionCode != 0)
        return s_versionCode;
    if (std::optional<int> answer = JavaBridge::callStaticIntMethod(kDeviceClass, "getVersionCode", "()I"))
        s_versionCode = *answer;
    return s_versionCode;
}

void DeviceManager::openURL(const char* address)
{
    if (!address || !*address)
        return;
    JavaBridge::callStaticVoidMethod(kDeviceClass, "openURL", "(Ljava/lang/String;)V", address);
}

TQString DeviceManager::getOpenUDID() { return cachedText(udidCache(), "getOpenUDID"); }

int DeviceManager::getDeviceType() { return 4; }

TQString DeviceManager::getOsVersion() { return cachedText(osVersionCache(), "getOsVersion"); }
