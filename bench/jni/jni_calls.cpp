// The cost of host calls through JNI: a toast, a statistics event, and handing over a 40-entry
// playlist (built into Java objects on the main thread).
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <string>

#include "bridge/HostBridge.h"
#include "bridge/jni/JniHostBridge.h"
#include "engine/base/Log.h"

namespace {

// A process can create just one JVM, so the static keeps the first result for the three
// benchmarks, a null from a failed start included. The returned JNIEnv belongs to the thread that
// made the call and must be used there.
JNIEnv* startJvm() {
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + NIMBUS_JAVA_CLASSES;
        JavaVMOption options[1];
        // The option points into classPath, which therefore has to live until JNI_CreateJavaVM
        // returns.
        options[0].optionString = const_cast<char*>(classPath.c_str());
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 1;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        // The cast gives both returns of the lambda the same type; a bare nullptr would break the
        // deduction.
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        jclass recorder = e->FindClass("com/quillon/nimbus/testing/Recorder");
        jmethodID load = e->GetStaticMethodID(recorder, "loadLibrary", "(Ljava/lang/String;)V");
        jstring library = e->NewStringUTF(NIMBUS_LIBRARY_FILE);
        e->CallStaticVoidMethod(recorder, load, library);
        e->DeleteLocalRef(library);
        e->DeleteLocalRef(recorder);
        return e;
    }();
    return env;
}

// The recorder keeps every call; drop them now and then so the JVM's heap stays small.
void drain(JNIEnv* env) {
    jclass recorder = env->FindClass("com/quillon/nimbus/testing/Recorder");
    jmethodID take = env->GetStaticMethodID(recorder, "takeCalls", "()[Ljava/lang/String;");
    jobject calls = env->CallStaticObjectMethod(recorder, take);
    // No Java method returns here to free local references, so they are deleted by hand or they
    // would pile up over a long run.
    env->DeleteLocalRef(calls);
    jmethodID takeObjects = env->GetStaticMethodID(recorder, "takeObjects", "()[Ljava/lang/Object;");
    jobject objects = env->CallStaticObjectMethod(recorder, takeObjects);
    env->DeleteLocalRef(objects);
    env->DeleteLocalRef(recorder);
}

void BM_ToastThroughJni(benchmark::State& state) {
    JNIEnv* env = startJvm();
    // Checked before anything else, since drain() uses env without a test.
    if (!env) {
        state.SkipWithError("no JVM");
        return;
    }
    HostBridge* host = HostBridge::getInstance();
    int n = 0;
    for (auto _ : state) {
        host->showToast("再按一次退出", 1);
        // The drain falls inside the timed loop, its cost spread over 4096 calls. After 10000
        // iterations it has run twice, and the last 1808 calls are left to the drain below.
        if (++n % 4096 == 0) drain(env);
    }
    drain(env);
}
BENCHMARK(BM_ToastThroughJni);

// Same loop as the toast, with a single string to hand over.
void BM_StatisticsEventThroughJni(benchmark::State& state) {
    JNIEnv* env = startJvm();
    if (!env) {
        state.SkipWithError("no JVM");
        return;
    }
    HostBridge* host = HostBridge::getInstance();
    int n = 0;
    for (auto _ : state) {
        host->onEvent("recommend3");
        if (++n % 4096 == 0) drain(env);
    }
    drain(env);
}
BENCHMARK(BM_StatisticsEventThroughJni);

void BM_PlayRecordWith40EntriesThroughJni(benchmark::State& state) {
    JNIEnv* env = startJvm();
    if (!env) {
        state.SkipWithError("no JVM");
        return;
    }
    // Filled once before the loop, so the timing covers handing the record over and not building
    // it in C++.
    HostPlayRecord record;
    record.title = "短片";
    record.isMini = 1;
    for (int i = 0; i < 40; ++i) {
        // The numbered strings make the entries differ, and the last field runs from 60 to 99.
        record.shortList.push_back({"短片" + std::to_string(i), "ext", "http://127.0.0.1/img/" + std::to_string(i) + ".jpg",
                                    "http://127.0.0.1/v/" + std::to_string(i), 60 + i});
    }
    HostBridge* host = HostBridge::getInstance();
    int n = 0;
    for (auto _ : state) {
        host->startPlayActivity(record);
        // Drained more often than the other two because a call carries 40 entries: 256 calls
        // already hold 10240 of them.
        if (++n % 256 == 0) drain(env);
    }
    drain(env);
}
BENCHMARK(BM_PlayRecordWith40EntriesThroughJni);

}  // namespace

BENCHMARK_MAIN();
