// The facts of the device that only the Android side knows, and opening a web address in the browser, through
// the Android class com/qel/util/DeviceManager. Main thread only.
#pragma once

#include "TQDevice.h"
#include "TQString.h"

class DeviceManager : public TQDevice {
public:
    static DeviceManager* _singleton;
    // The manager, created when absent.
    static DeviceManager* getSingleton();
    // Deletes the manager; what it learnt from the Android side stays for the process.
    static void purgeSingleton();

    DeviceManager();
    ~DeviceManager() override;

    // The installed application's version code; 0 when the Android side gives none.
    int getVersionCode();
    // Asks the Android side to open the address; a null or empty address does nothing.
    void openURL(const char* address);
    // The device identifier; empty when the Android side gives none.
    TQString getOpenUDID();
    // Always 4.
    int getDeviceType();
    // The operating system's version text; empty when the Android side gives none.
    TQString getOsVersion();
};
