// The library's exported JNI entry points. Each copies its arguments and hands them to the plain
// C++ entry of entry/HostEntry.h; none keeps a Java reference.
#include <jni.h>

#include "app/AppShell.h"
#include "bridge/HostBridge.h"
#include "bridge/jni/JniEnvironment.h"
#include "bridge/jni/JniHostBridge.h"
#include "engine/base/Log.h"
#include "entry/HostEntry.h"

extern "C" {

// The virtual machine runs this once while loading the library, before a native method of it can
// be called. The VM pointer is stored first so that the class lookup and the bridge that follow
// can use it.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    jni::setJavaVM(vm);
    // The application's class loader is reachable here: look the host classes up once.
    JniHostBridge::warmClassCache();
    // From here on, code that asks HostBridge for its instance gets the Java-backed one.
    HostBridge::setInstance(JniHostBridge::getInstance());
    // A version the virtual machine does not support would make the library load fail.
    return JNI_VERSION_1_6;
}

// The virtual machine finds these functions by their exported names, which spell out package,
// class and method. The name must match the Java declaration letter for letter, so rename both
// sides together.
JNIEXPORT void JNICALL Java_com_quillon_nimbus_imgloader_ImageLoaderHelper_loaderFinish(JNIEnv* env, jclass,
                                                                                          jlong request, jstring path) {
    // The jstring is a local reference that ends with this call, while the notification is handled
    // later on the main thread. The text is therefore converted to a std::string first.
    hostImageReady(static_cast<int64_t>(request), jni::toUtf8(env, path));
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_imgloader_ImageLoaderHelper_destory(JNIEnv*, jclass, jlong request) {
    hostImageRequestFinished(static_cast<int64_t>(request));
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_base_ConnectManager_natvieDispatchChange(JNIEnv*, jclass,
                                                                                          jboolean connected) {
    // A jboolean is an 8-bit integer. Comparing with JNI_FALSE turns whatever non-zero value
    // arrives into true.
    hostNetworkChanged(connected != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_base_SharedPreferencesManager_nativeDipatchChange(JNIEnv* env, jclass,
                                                                                                  jstring key) {
    hostPreferenceChanged(jni::toUtf8(env, key));
}

// The rendering view's entries (class com.quillon.nimbus.NimbusNative); called on its GL thread.
JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeInit(JNIEnv*, jclass) { nimbusStart(); }

JNIEXPORT jboolean JNICALL Java_com_quillon_nimbus_NimbusNative_nativeKeyEvent(JNIEnv*, jclass, jint keyCode,
                                                                               jboolean pressed) {
    // JNI_FALSE tells the Java side that the key was not one of ours and is its own to handle.
    return hostKeyEvent(static_cast<int>(keyCode), pressed != JNI_FALSE) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeSurfaceCreated(JNIEnv*, jclass, jint width,
                                                                                 jint height) {
    // The first call on the host's own thread: its class loader sees the host classes.
    JniHostBridge::warmClassCache();
    // The first successful call launches the application, so the class lookup has to come before
    // it. Later calls, for a recreated surface, repeat the lookup and only resize and renew the
    // renderer.
    hostSurfaceCreated(static_cast<int>(width), static_cast<int>(height));
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                                 jint height) {
    hostSurfaceChanged(static_cast<int>(width), static_cast<int>(height));
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeDrawFrame(JNIEnv*, jclass) { hostDrawFrame(); }

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeSetSkipUnchangedFrames(JNIEnv*, jclass,
                                                                                        jboolean skip) {
    hostSetSkipUnchangedFrames(skip != JNI_FALSE);
}

// Ask after nativeDrawFrame and before swapping: JNI_FALSE means the framebuffer was left alone
// and needs no swap.
JNIEXPORT jboolean JNICALL Java_com_quillon_nimbus_NimbusNative_nativeLastFrameDrawn(JNIEnv*, jclass) {
    return hostLastFrameDrawn() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeInvalidateLastFrame(JNIEnv*, jclass) {
    hostInvalidateLastFrame();
}

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativePause(JNIEnv*, jclass) { hostPause(); }

JNIEXPORT void JNICALL Java_com_quillon_nimbus_NimbusNative_nativeResume(JNIEnv*, jclass) { hostResume(); }

}  // extern "C"
