/*
 * Carries the native side's requests to static Java methods of the host. Each request resolves its
 * environment, class and method through StaticCall, converts its arguments, makes the call, then
 * clears any exception and frees its local references. A play request takes a longer path: it
 * first builds a Java object, with a list of entries when there is a playlist, and fills it
 * through setters. The boolean results tell whether the call was made, not whether the Java code
 * succeeded.
 */
#include "bridge/jni/JniHostBridge.h"

#include "bridge/jni/JniEnvironment.h"
#include "engine/base/Log.h"

namespace {

// Class paths use slashes, as FindClass expects. The signatures in this code must match the Java
// declarations exactly, or the lookup fails and the call is not made.
constexpr const char* kImageLoaderClass = "com/quillon/nimbus/imgloader/ImageLoaderHelper";
constexpr const char* kToastClass = "com/quillon/nimbus/base/NativeToast";
constexpr const char* kStatisticsClass = "com/quillon/nimbus/base/Statistics";
constexpr const char* kActivityClass = "com/quillon/nimbus/AppActivity";
constexpr const char* kUpgradeClass = "com/quillon/nimbus/module/upgrade/UpgradeProxy";
constexpr const char* kPlayInfoClass = "com/quillon/nimbus/model/PlayInfo";
constexpr const char* kShortItemClass = "com/quillon/nimbus/model/VideoShortItem";
constexpr const char* kArrayListClass = "java/util/ArrayList";
constexpr const char* kStringSetter = "(Ljava/lang/String;)V";

// One static call's lookup: environment, class, method, with the failure lines.
struct StaticCall {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID method = nullptr;

    // The steps depend on each other, so the first failure returns and leaves method null.
    StaticCall(const char* classPath, const char* name, const char* signature) {
        env = jni::currentEnv();
        if (!env) {
            engine::log("Failed to get JNIEnv");
            return;
        }
        cls = jni::findClassGlobal(env, classPath);
        if (!cls) {
            engine::log("Failed to find class %s", classPath);
            return;
        }
        method = jni::findStaticMethod(env, cls, name, signature);
        if (!method) engine::log("Failed to find static method id of %s", name);
    }
    // Testing method alone is enough, because it is set last and only after env and cls were
    // found.
    bool ok() const { return method != nullptr; }
};

// Shared by the calls that take one string. An exception thrown by the Java method is cleared and
// the result is still true.
bool callWithString(const char* classPath, const char* name, const std::string& value) {
    StaticCall call(classPath, name, kStringSetter);
    if (!call.ok()) return false;
    jstring text = jni::newString(call.env, value);
    call.env->CallStaticVoidMethod(call.cls, call.method, text);
    jni::clearException(call.env);
    // A natively attached thread has no return to Java that would free local references, so they
    // are deleted by hand.
    if (text) call.env->DeleteLocalRef(text);
    return true;
}

// Calls an instance setter taking a string; a setter the class lacks is skipped.
void setString(JNIEnv* env, jclass cls, jobject object, const char* name, const std::string& value) {
    jmethodID setter = jni::findMethod(env, cls, name, kStringSetter);
    if (!setter) return;
    jstring text = jni::newString(env, value);
    env->CallVoidMethod(object, setter, text);
    jni::clearException(env);
    if (text) env->DeleteLocalRef(text);
}

void setInt(JNIEnv* env, jclass cls, jobject object, const char* name, int value) {
    jmethodID setter = jni::findMethod(env, cls, name, "(I)V");
    if (!setter) return;
    env->CallVoidMethod(object, setter, static_cast<jint>(value));
    jni::clearException(env);
}

// Needs a constructor without arguments. The caller owns the local reference that comes back; null
// means the constructor is missing or object creation failed.
jobject newObject(JNIEnv* env, jclass cls) {
    jmethodID constructor = jni::findMethod(env, cls, "<init>", "()V");
    if (!constructor) return nullptr;
    jobject object = env->NewObject(cls, constructor);
    if (!object) jni::clearException(env);
    return object;
}

// The playlist as a java.util.ArrayList of VideoShortItem; null when it cannot be built.
jobject buildShortList(JNIEnv* env, const std::vector<HostPlayItem>& items) {
    jclass listClass = jni::findClassGlobal(env, kArrayListClass);
    jclass itemClass = jni::findClassGlobal(env, kShortItemClass);
    if (!listClass) {
        engine::log("Failed to find class %s", kArrayListClass);
        return nullptr;
    }
    if (!itemClass) {
        engine::log("Failed to find class %s", kShortItemClass);
        return nullptr;
    }
    jmethodID add = jni::findMethod(env, listClass, "add", "(Ljava/lang/Object;)Z");
    // Created before any local frame is pushed, so the list outlives the frames popped in the
    // loop.
    jobject list = newObject(env, listClass);
    // Without the add method an existing list is returned empty rather than as null.
    if (!list || !add) return list;
    for (const HostPlayItem& item : items) {
        // Each entry's references go at the end of its iteration: thousands of entries must not
        // fill the local reference table.
        if (env->PushLocalFrame(8) != 0) {
            jni::clearException(env);
            // Stops early but keeps the entries added so far, so the caller may get a shorter
            // playlist.
            break;
        }
        // An entry that cannot be created is left out, and the loop goes on with the next one.
        jobject entry = newObject(env, itemClass);
        if (entry) {
            setString(env, itemClass, entry, "setTitle", item.title);
            setString(env, itemClass, entry, "setXstmExt", item.xstmExt);
            setString(env, itemClass, entry, "setCover", item.cover);
            setString(env, itemClass, entry, "setLink", item.link);
            setInt(env, itemClass, entry, "setDuration", item.duration);
            // The list now refers to the entry on the Java side, so dropping the local reference
            // with the frame does not lose it.
            env->CallBooleanMethod(list, add, entry);
            jni::clearException(env);
        }
        // Passing null means that no reference is carried out of the frame.
        env->PopLocalFrame(nullptr);
    }
    return list;
}

}  // namespace

JniHostBridge* JniHostBridge::getInstance() {
    static JniHostBridge* instance = new JniHostBridge();
    return instance;
}

// Results are ignored on purpose of the cache alone: each class found stays there as a global
// reference. It needs the VM to be set first, and does nothing without an environment.
void JniHostBridge::warmClassCache() {
    JNIEnv* env = jni::currentEnv();
    if (!env) return;
    for (const char* path : {kImageLoaderClass, kToastClass, kStatisticsClass, kActivityClass, kUpgradeClass,
                             kPlayInfoClass, kShortItemClass, kArrayListClass}) {
        jni::findClassGlobal(env, path);  // a class missing now is looked up again, and logged, when used
    }
}

bool JniHostBridge::requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) {
    StaticCall call(kImageLoaderClass, "display", "(JLjava/lang/String;J)V");
    if (!call.ok()) return false;
    jstring text = jni::newString(call.env, url);
    // Variadic JNI calls convert nothing to fit the signature, so each argument must already have
    // the matching type: jlong for J, jint for I.
    call.env->CallStaticVoidMethod(call.cls, call.method, static_cast<jlong>(requestHandle), text,
                                   static_cast<jlong>(viewHandle));
    jni::clearException(call.env);
    if (text) call.env->DeleteLocalRef(text);
    return true;
}

bool JniHostBridge::showToast(const std::string& text, int durationCode) {
    StaticCall call(kToastClass, "show", "(Ljava/lang/String;I)V");
    if (!call.ok()) return false;
    jstring message = jni::newString(call.env, text);
    call.env->CallStaticVoidMethod(call.cls, call.method, message, static_cast<jint>(durationCode));
    jni::clearException(call.env);
    if (message) call.env->DeleteLocalRef(message);
    return true;
}

bool JniHostBridge::onPageStart(const std::string& name) { return callWithString(kStatisticsClass, "onPageStart", name); }

bool JniHostBridge::onPageEnd(const std::string& name) { return callWithString(kStatisticsClass, "onPageEnd", name); }

bool JniHostBridge::onEvent(const std::string& name) { return callWithString(kStatisticsClass, "onEvent", name); }

bool JniHostBridge::startActivity(const std::string& activity, const std::string& arguments) {
    StaticCall call(kActivityClass, "startActivityFromNative", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return false;
    jstring name = jni::newString(call.env, activity);
    jstring args = jni::newString(call.env, arguments);
    call.env->CallStaticVoidMethod(call.cls, call.method, name, args);
    jni::clearException(call.env);
    if (name) call.env->DeleteLocalRef(name);
    if (args) call.env->DeleteLocalRef(args);
    return true;
}

// Everything that can make the request fail, meaning the method, the record class and the object,
// is settled before any field is filled. After that, a missing setter or playlist only leaves its
// field unset and the player is still started.
bool JniHostBridge::startPlayActivity(const HostPlayRecord& record) {
    StaticCall call(kActivityClass, "startPlayActivityFromNative", "(Lcom/quillon/nimbus/model/PlayInfo;)V");
    if (!call.ok()) return false;
    JNIEnv* env = call.env;
    jclass infoClass = jni::findClassGlobal(env, kPlayInfoClass);
    if (!infoClass) {
        engine::log("Failed to find class %s", kPlayInfoClass);
        return false;
    }
    jobject info = newObject(env, infoClass);
    if (!info) {
        engine::log("function jumpActivity() was error");
        return false;
    }
    // An empty playlist skips the setter, so the Java object keeps its own initial value instead
    // of receiving an empty list.
    if (!record.shortList.empty()) {
        jobject list = buildShortList(env, record.shortList);
        if (list) {
            jmethodID setShortList = jni::findMethod(env, infoClass, "setShortList", "(Ljava/util/ArrayList;)V");
            if (setShortList) {
                env->CallVoidMethod(info, setShortList, list);
                jni::clearException(env);
            }
            // The record object holds the list once the setter has stored it; this drops only the
            // native reference.
            env->DeleteLocalRef(list);
        }
    }
    setInt(env, infoClass, info, "setIsMini", record.isMini);
    setString(env, infoClass, info, "setCate", record.cate);
    setString(env, infoClass, info, "setXstm", record.xstm);
    setString(env, infoClass, info, "setXstmExt", record.xstmExt);
    setString(env, infoClass, info, "setCover", record.cover);
    setString(env, infoClass, info, "setTitle", record.title);
    // Comes after all the setters, so the host receives a filled record.
    env->CallStaticVoidMethod(call.cls, call.method, info);
    jni::clearException(env);
    env->DeleteLocalRef(info);
    return true;
}

// For host methods without arguments or result; the class path uses slashes here too.
bool JniHostBridge::callStaticVoid(const char* classPath, const char* method) {
    StaticCall call(classPath, method, "()V");
    if (!call.ok()) return false;
    call.env->CallStaticVoidMethod(call.cls, call.method);
    jni::clearException(call.env);
    return true;
}

bool JniHostBridge::startUpgrade() { return callStaticVoid(kUpgradeClass, "startUpgrade"); }
