/*
 * Gives native code a JNI environment on whichever thread it runs, cached class and method
 * handles, and string conversion between UTF-8 and Java. currentEnv returns null until setJavaVM
 * has stored a VM. A typical call goes from currentEnv to findClassGlobal to a method lookup, with
 * both caches behind cacheMutex. Failed lookups clear the Java exception and return null, so
 * callers test the result. Strings are converted one code point at a time in both directions.
 */
#include "bridge/jni/JniEnvironment.h"
#include "bridge/jni/Utf16.h"

#include <pthread.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"

namespace jni {
namespace {

std::atomic<JavaVM*> javaVM{nullptr};

// Caches are shared by the host's threads (the rendering thread, the image threads): a lock here is
// the JNI layer's own business and never held while calling into Java.
std::mutex cacheMutex;
std::map<std::string, jclass>& classCache() {
    static std::map<std::string, jclass> cache;
    return cache;
}
// The jclass is compared as a handle, not by the class it names, so pass the lasting handle from
// findClassGlobal. The bool keeps static and instance lookups apart.
std::map<std::tuple<jclass, std::string, std::string, bool>, jmethodID>& methodCache() {
    static std::map<std::tuple<jclass, std::string, std::string, bool>, jmethodID> cache;
    return cache;
}

pthread_key_t detachKey;
pthread_once_t detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs as the key's destructor when a thread ends. pthreads skips it where the key's value is
// null, so threads that currentEnv did not attach are left alone.
void detachThread(void*) {
    if (JavaVM* vm = javaVM.load()) vm->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&detachKey, detachThread); }

void appendUtf16(std::u16string& out, uint32_t cp) {
    if (cp >= 0x10000) {
        // Beyond 16 bits the value is split into a surrogate pair: U+1F600 leaves 0xF600, whose
        // top ten bits give 0xD83D and low ten bits 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

}  // namespace

namespace {

// The code point of the UTF-8 sequence at `i` and its length; U+FFFD and 1 for a byte that starts
// no well-formed sequence (overlong forms, surrogates and values past U+10FFFF included).
uint32_t decodeAt(const std::string& in, size_t i, size_t& length) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    length = 1;
    if (c < 0x80) return c;
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could start only overlong forms, and
    // leads above 0xF4 would pass U+10FFFF.
    if (c < 0xC2 || c > 0xF4) return 0xFFFD;
    const size_t size = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + size > in.size()) return 0xFFFD;
    // Keeps the lead byte's payload: five, four or three bits for sizes 2, 3 and 4. E2 82 AC
    // starts at 2, grows to 0x82 and ends as 0x20AC.
    uint32_t value = c & (0x3F >> (size - 1));
    for (size_t k = 1; k < size; ++k) {
        const unsigned char next = static_cast<unsigned char>(in[i + k]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (next & 0x3F);
    }
    // Smallest value that needs each size, indexed by size; E0 80 80 decodes to 0, below 0x800,
    // and is refused as overlong.
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < minimum[size] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    // Set only on success, so after a failure the caller moves one byte and can pick up a valid
    // sequence right behind the bad byte.
    length = size;
    return value;
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& in) {
    std::u16string out;
    // Enough for any input: sequences of one to three bytes give one unit, and four bytes give
    // two.
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        size_t length = 1;
        appendUtf16(out, decodeAt(in, i, length));
        i += length;
    }
    return out;
}

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC: four bits in the lead byte, then six in
        // each continuation byte.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void setJavaVM(JavaVM* vm) { javaVM.store(vm); }

JavaVM* getJavaVM() { return javaVM.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // A thread that is already attached returns here without setting the key, so its detaching
    // stays with whoever attached it.
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    pthread_once(&detachKeyOnce, makeDetachKey);
    // The value just has to be non-null for detachThread to run at thread exit; a thread must not
    // end while still attached.
    pthread_setspecific(detachKey, env);
    return env;
}

// Most JNI calls are not allowed while an exception is pending, so the lookups here call this
// before they return null.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jclass findClassGlobal(JNIEnv* env, const char* path) {
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto found = classCache().find(path);
        if (found != classCache().end()) return found->second;
    }
    jclass local = env->FindClass(path);
    if (!local) {
        clearException(env);
        return nullptr;
    }
    // FindClass returns a local reference, valid only on this thread and until the native call
    // returns; the cache needs one that outlives both.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto inserted = classCache().emplace(path, global);
    // The lock was released during FindClass, so the same path may have been added meanwhile. The
    // first entry stays, since its handle may already be in use and in method keys.
    if (!inserted.second) {
        env->DeleteGlobalRef(global);  // another thread won the race
    }
    return inserted.first->second;
}

static jmethodID findMethodImpl(JNIEnv* env, jclass cls, const char* name, const char* signature, bool isStatic) {
    if (!cls) return nullptr;
    auto key = std::make_tuple(cls, std::string(name), std::string(signature), isStatic);
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto found = methodCache().find(key);
        if (found != methodCache().end()) return found->second;
    }
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, signature) : env->GetMethodID(cls, name, signature);
    // Failures are not cached, so a missing method is looked up again on the next call.
    if (!id) {
        clearException(env);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(cacheMutex);
    methodCache().emplace(key, id);
    return id;
}

jmethodID findStaticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    return findMethodImpl(env, cls, name, signature, true);
}

jmethodID findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    return findMethodImpl(env, cls, name, signature, false);
}

// Handles handed out earlier by findClassGlobal are dead after this. The method ids go too,
// because their keys contain the deleted handles.
void clearCaches(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (auto& entry : classCache()) env->DeleteGlobalRef(entry.second);
    classCache().clear();
    methodCache().clear();
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    std::u16string utf16 = utf8ToUtf16(utf8);
    // The length is passed explicitly, so a zero character inside the text does not end the
    // string.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (!result) clearException(env);
    return result;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t unit = chars[i];
        // Joins a high and a low surrogate, checking the length before reading ahead: 0xD83D,
        // 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment skips the low half.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, unit);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

}  // namespace jni
