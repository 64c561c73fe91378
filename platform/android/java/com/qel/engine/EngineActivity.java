// Stands in for the engine's activity: it loads the library, hands it the context and offers the static exit.
package com.qel.engine;

import com.qel.support.NativeThreads;
import com.qel.support.Recorder;

public class EngineActivity {
    private static native void nativeSetContext(Object context);

    // Loads the library from this class, so its native methods bind to it; its JNI_OnLoad runs here.
    public static void loadLibrary(String path) {
        System.load(path);
    }

    // Creates the activity on a thread of its own, the activity's thread, which hands the library its context.
    public static EngineActivity create() {
        EngineActivity activity = new EngineActivity();
        NativeThreads.runAndWait(activity::onCreate);
        return activity;
    }

    protected void onCreate() {
        nativeSetContext(this);
    }

    // The context's class loader, from which the library finds the game's classes.
    public ClassLoader getClassLoader() {
        Recorder.record();
        return EngineActivity.class.getClassLoader();
    }

    public static void exit() {
        Recorder.record();
    }
}
