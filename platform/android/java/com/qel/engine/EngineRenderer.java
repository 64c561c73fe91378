// Stands in for the engine's renderer: when the GL surface is (re)created it hands the library the surface size.
package com.qel.engine;

public class EngineRenderer {
    private static native void nativeInit(int width, int height);

    // The surface was created (the first time) or recreated after the GL context was lost.
    public static void onSurfaceCreated(int width, int height) {
        nativeInit(width, height);
    }
}
