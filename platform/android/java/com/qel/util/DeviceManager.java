// Stands in for the game's device class: the facts only the phone knows, and opening a web address.
package com.qel.util;

import com.qel.support.Recorder;

public final class DeviceManager {
    private DeviceManager() {}

    public static int getVersionCode() {
        return Recorder.intResult(Recorder.record());
    }

    public static void openURL(String address) {
        Recorder.record(address);
    }

    public static String getOpenUDID() {
        return Recorder.stringResult(Recorder.record());
    }

    public static String getOsVersion() {
        return Recorder.stringResult(Recorder.record());
    }
}
