package com.quillon.nimbus;

/** The library's entries for the host's rendering view: call them on its GL thread. */
public final class NimbusNative {
    private NimbusNative() {}

    /** Once, when the library is loaded: creates the native application. */
    public static native void nativeInit();

    public static native boolean nativeKeyEvent(int androidKeyCode, boolean pressed);

    public static native void nativeSurfaceCreated(int width, int height);

    public static native void nativeSurfaceChanged(int width, int height);

    public static native void nativeDrawFrame();

    /** Off by default: frames that would draw what the surface shows leave it alone. */
    public static native void nativeSetSkipUnchangedFrames(boolean skip);

    /** Whether the last nativeDrawFrame drew into the surface: swap only then. */
    public static native boolean nativeLastFrameDrawn();

    /** The surface lost its picture: the next frame draws. */
    public static native void nativeInvalidateLastFrame();

    public static native void nativePause();

    public static native void nativeResume();
}
