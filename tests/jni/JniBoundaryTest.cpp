/*
 * Tests the bridge between the library and its Java host inside a real JVM. Outward calls go
 * through the bridge classes to Java host classes that record them, and takeCalls() fetches the
 * records as text such as "NativeToast.show|x|-1". Inward calls start at a static Java method and
 * come back into the library through its native entries; several of them take effect only when the
 * next frame runs. The tests share one JVM and one JNIEnv, which are set up before the first test
 * and belong to the thread that runs them all.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/ConnectivityManager.h"
#include "bridge/HostBridge.h"
#include "bridge/ImageLoader.h"
#include "bridge/JumpJni.h"
#include "bridge/NativePlayInfo.h"
#include "bridge/SharedPreferences.h"
#include "bridge/Statistics.h"
#include "bridge/Toast.h"
#include "bridge/jni/JniEnvironment.h"
#include "bridge/jni/JniHostBridge.h"
#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "model/VideoList.h"
#include "support/HeadlessApp.h"

namespace {

// Set once by JvmEnvironment and used by the tests that follow.
JavaVM* vm = nullptr;
// A JNIEnv is valid only on its own thread, here the one that created the JVM, so it must not be
// used from another.
JNIEnv* env = nullptr;

// One JVM per process (the JNI allows no second one), started with the host classes and checked JNI,
// with the library loaded into it the way a host loads it (System.load runs JNI_OnLoad).
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The option below points into this string, so it has to live until JNI_CreateJavaVM has
        // returned.
        std::string classPath = std::string("-Djava.class.path=") + NIMBUS_JAVA_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        // Makes the JVM check the arguments and the state of JNI calls, so misuse is reported and
        // does not pass unnoticed.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the JVM does not know makes the creation fail and is not silently skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        // Loaded from an application class, so the natives bind to the application's class loader.
        jclass recorder = env->FindClass("com/quillon/nimbus/testing/Recorder");
        ASSERT_NE(recorder, nullptr);
        jmethodID load = env->GetStaticMethodID(recorder, "loadLibrary", "(Ljava/lang/String;)V");
        jstring library = env->NewStringUTF(NIMBUS_LIBRARY_FILE);
        env->CallStaticVoidMethod(recorder, load, library);
        // A Java exception does not interrupt native code; it stays pending until someone asks, so
        // a failed load would otherwise go unseen here.
        ASSERT_FALSE(env->ExceptionCheck()) << "loading the library failed";
        env->DeleteLocalRef(library);
        env->DeleteLocalRef(recorder);
    }
};

// The calls the Java host classes recorded since the last take.
std::vector<std::string> takeCalls() {
    jclass recorder = env->FindClass("com/quillon/nimbus/testing/Recorder");
    jmethodID take = env->GetStaticMethodID(recorder, "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(recorder, take));
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    std::vector<std::string> out;
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(jni::toUtf8(env, s));
        // This thread never returns to Java between the calls, so the JVM does not free local
        // references by itself; they have to be deleted one by one.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(recorder);
    return out;
}

// Calls a static void Java method and fails the test if it throws. The variable arguments are
// passed on unconverted, so each must already have the type the signature names: a J needs a
// jlong, not an int.
void callStatic(const char* cls, const char* method, const char* signature, ...) {
    jclass c = env->FindClass(cls);
    ASSERT_NE(c, nullptr) << cls;
    jmethodID m = env->GetStaticMethodID(c, method, signature);
    ASSERT_NE(m, nullptr) << method;
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(c, m, args);
    va_end(args);
    if (env->ExceptionCheck()) {
        // Prints the exception and also clears it, so later JNI calls do not run with one pending.
        env->ExceptionDescribe();
        FAIL() << cls << "." << method << " threw";
    }
    env->DeleteLocalRef(c);
}

// Pairs a headless app, which runs the frames, with a list of the lines logged during the test.
class JniBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(vm, nullptr);
        // Empties the recorder of whatever an earlier test left there.
        takeCalls();
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink holds a pointer to this fixture, so it must be removed before `lines` is destroyed.
    void TearDown() override { engine::setLogSink(nullptr); }
    nimbus_test::HeadlessApp app;
    std::vector<std::string> lines;
};

// Nothing in the tests installs a host, so it must have been done while the library was being
// loaded.
TEST_F(JniBoundaryTest, OnLoadInstallsTheJniHost) {
    EXPECT_EQ(HostBridge::getInstance(), JniHostBridge::getInstance());
}

TEST_F(JniBoundaryTest, NativeCallsArriveWithTheRightClassMethodAndValues) {
    Toast::show("数据接加载失败！", Toast::Long);
    // A length outside the enum must still reach Java as a defined value: 5 arrives as -1, while
    // Long arrives as 1.
    Toast::show("x", static_cast<Toast::Length>(5));
    Statistics::onPageStart("MainScene");
    Statistics::onPageEnd("MainScene");
    Statistics::onEvent("rank3");
    JumpJni::jumpActivity("com.quillon.nimbus.module.detail.DetailActivity", "id=123;cat=2;fp=sy");
    JumpJni::startUpgrade();
    // Comparing the whole list also fixes the order and shows that no further call was made.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "NativeToast.show|数据接加载失败！|1",
                               "NativeToast.show|x|-1",
                               "Statistics.onPageStart|MainScene",
                               "Statistics.onPageEnd|MainScene",
                               "Statistics.onEvent|rank3",
                               "AppActivity.startActivityFromNative|com.quillon.nimbus.module.detail.DetailActivity|"
                               "id=123;cat=2;fp=sy",
                               "UpgradeProxy.startUpgrade"}));
}

TEST_F(JniBoundaryTest, TextOutsideTheBasicPlaneSurvivesBothWays) {
    const std::string text = "片名𠀀😀";  // a CJK extension B character and an emoji: surrogate pairs in Java
    Toast::show(text, Toast::Short);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"NativeToast.show|" + text + "|0"}));
    jstring java = jni::newString(env, text);
    // Java counts UTF-16 units: two characters of one unit and two surrogate pairs make 2 + 2 * 2
    // = 6.
    EXPECT_EQ(env->GetStringLength(java), 6);
    EXPECT_EQ(jni::toUtf8(env, java), text);
    env->DeleteLocalRef(java);
    // A null Java string becomes an empty text and not a crash.
    EXPECT_EQ(jni::toUtf8(env, nullptr), "");
}

// Puts the number into each field, so a swapped field or a wrong order shows in the record:
// video(2) is recorded as [短片2,e2,c2,l2,12].
VideoList* video(int i) {
    auto* v = VideoList::create();
    v->setTitle("短片" + std::to_string(i));
    v->setXstmExt("e" + std::to_string(i));
    v->setCover("c" + std::to_string(i));
    v->setLink("l" + std::to_string(i));
    v->setDuration(10 + i);
    return v;
}

// The record must carry its own fields and the three list entries, in the order they were added.
TEST_F(JniBoundaryTest, PlayRecordWithThreeItemsArrivesInOrder) {
    auto* info = NativePlayInfo::create();
    info->setTitle("短片1");
    info->setIsMini(1);
    info->setCate("-1");
    info->setXstm("l1");
    info->setXstmExt("e1");
    info->setCover("c1");
    for (int i = 1; i <= 3; ++i) info->shortList.pushBack(video(i));
    JumpJni::jumpPlayActivity(info);
    EXPECT_TRUE(takeCalls().empty()) << "handed over on the next frame, not at once";
    app.frames(1);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "AppActivity.startPlayActivityFromNative|isMini=1|cate=-1|xstm=l1|xstmExt=e1|cover=c1|"
                               "title=短片1|shortList=3|[短片1,e1,c1,l1,11]|[短片2,e2,c2,l2,12]|[短片3,e3,c3,l3,13]"}));
}

// The recorder writes "unset" when setShortList was never called, which tells that case from a
// call with an empty list.
TEST_F(JniBoundaryTest, EmptyPlaylistNeverCallsSetShortList) {
    auto* info = NativePlayInfo::create();
    info->setTitle("t");
    JumpJni::jumpPlayActivity(info);
    app.frames(1);
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("|shortList=unset"), std::string::npos) << calls[0];
}

// Each entry needs several Java objects. If their local references were kept until the end, they
// would pile up by the tens of thousands, so this passes only if they are freed along the way.
TEST_F(JniBoundaryTest, TenThousandEntryPlaylistDoesNotExhaustLocalReferences) {
    auto* info = NativePlayInfo::create();
    for (int i = 0; i < 10000; ++i) info->shortList.pushBack(video(i));
    JumpJni::jumpPlayActivity(info);
    app.frames(1);
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("|shortList=10000"), std::string::npos);
}

// The second call names an existing class, so that only the method lookup fails. Both failures
// return false and log one line each.
TEST_F(JniBoundaryTest, MissingClassOrMethodLogsTheExactLineAndDoesNothingElse) {
    EXPECT_FALSE(JniHostBridge::callStaticVoid("com/quillon/nimbus/NoSuchClass", "run"));
    EXPECT_FALSE(JniHostBridge::callStaticVoid("com/quillon/nimbus/base/Statistics", "noSuchMethod"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Failed to find class com/quillon/nimbus/NoSuchClass",
                                               "Failed to find static method id of noSuchMethod"}));
    // A failed lookup leaves a Java exception pending; it must have been cleared, or the next JNI
    // call would run into it.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(JniBoundaryTest, HostEntriesCalledThroughJavaTakeEffectOnTheNextFrame) {
    // Network and preferences.
    std::vector<bool> network;
    ConnectivityManager::getInstance()->setOnNetworkStateChangeListener([&](bool c) { network.push_back(c); });
    std::vector<std::string> keys;
    auto* listener = OnSharedPreferenceChangeListener::create();
    listener->setCallback([&](const std::string& key) { keys.push_back(key); });
    SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(listener);

    callStatic("com/quillon/nimbus/base/ConnectManager", "natvieDispatchChange", "(Z)V", JNI_TRUE);
    jstring key = jni::newString(env, "update_version");
    callStatic("com/quillon/nimbus/base/SharedPreferencesManager", "nativeDipatchChange", "(Ljava/lang/String;)V",
               key);
    env->DeleteLocalRef(key);
    // The Java calls have returned by now, yet the listeners hear of them only in the next frame.
    EXPECT_TRUE(network.empty());
    app.frames(1);
    EXPECT_EQ(network, (std::vector<bool>{true}));
    EXPECT_EQ(keys, (std::vector<std::string>{"update_version"}));
    // The callbacks refer to local vectors of this test, so both listeners are removed before
    // those go away.
    SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(listener);
    ConnectivityManager::getInstance()->setOnNetworkStateChangeListener(nullptr);

    // Images: a request the library started, finished and destroyed by the host through Java.
    ImageLoader::getInstance()->ayncLoad("http://service/img/1.jpg");
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The record reads "ImageLoaderHelper.display|<handle>|<url>|0"; the handle is the text
    // between the first two bars.
    std::string handleText = calls[0].substr(std::string("ImageLoaderHelper.display|").size());
    long long handle = std::stoll(handleText.substr(0, handleText.find('|')));
    EXPECT_EQ(calls[0], "ImageLoaderHelper.display|" + std::to_string(handle) + "|http://service/img/1.jpg|0");
    EXPECT_EQ(ImageLoader::getInstance()->getLiveRequestCount(), 1u);
    jstring path = jni::newString(env, "/nonexistent/1.jpg");
    // The handle goes back to Java as a 64-bit number, the way the host received it. Finish and
    // destroy both arrive before a frame runs, so the completion must not be lost to the destroy.
    callStatic("com/quillon/nimbus/imgloader/ImageLoaderHelper", "loaderFinish", "(JLjava/lang/String;)V",
               static_cast<jlong>(handle), path);
    env->DeleteLocalRef(path);
    callStatic("com/quillon/nimbus/imgloader/ImageLoaderHelper", "destory", "(J)V", static_cast<jlong>(handle));
    app.frames(1);
    EXPECT_EQ(ImageLoader::getInstance()->getLiveRequestCount(), 0u);
    // The completion may need more than one frame, so this tries up to 200 with a millisecond
    // between them and stops as soon as the line appears.
    for (int i = 0; i < 200 && std::find(lines.begin(), lines.end(), "ImageLoader NullViewAware::onComplete ") == lines.end(); ++i) {
        app.frames(1);
        usleep(1000);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ImageLoader NullViewAware::onComplete "), lines.end())
        << "the completion reached the request through Java";
}

// An application object for the lifecycle entries (the real one is the library's start-up).
struct RecordingApplication : engine::Application {
    // Records the lifecycle calls in the order they arrive.
    std::vector<std::string> events;
    bool applicationDidFinishLaunching() override {
        events.push_back("launched");
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
};

TEST_F(JniBoundaryTest, LifecycleEntriesThroughJava) {
    // Constructing it is enough to make it the application the entries reach; the test hands it to
    // nobody.
    RecordingApplication application;
    jclass cls = env->FindClass("com/quillon/nimbus/NimbusNative");
    // The arguments go through a C variable argument list, so their types must match the signature
    // exactly.
    auto call = [&](const char* name, const char* signature, auto... args) {
        jmethodID m = env->GetStaticMethodID(cls, name, signature);
        env->CallStaticVoidMethod(cls, m, args...);
        EXPECT_FALSE(env->ExceptionCheck()) << name;
    };
    // Remembered first, so the check counts only the frames this test adds.
    unsigned int frames = engine::Director::getInstance()->getTotalFrames();
    call("nativeSurfaceCreated", "(II)V", 1280, 720);
    call("nativeSurfaceCreated", "(II)V", 1280, 720);  // a recreated surface launches nothing again
    call("nativeDrawFrame", "()V");
    call("nativePause", "()V");
    call("nativeResume", "()V");
    env->DeleteLocalRef(cls);
    EXPECT_EQ(application.events, (std::vector<std::string>{"launched", "background", "foreground"}));
    // One frame for the single nativeDrawFrame; creating the surface, pausing and resuming add
    // none.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames + 1);
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getFrameSize(), engine::Size(1280, 720));
}

// The signatures bind (checked JNI), and without a renderer every frame counts as drawn.
TEST_F(JniBoundaryTest, FrameSkipEntriesThroughJava) {
    jclass cls = env->FindClass("com/quillon/nimbus/NimbusNative");
    jmethodID skip = env->GetStaticMethodID(cls, "nativeSetSkipUnchangedFrames", "(Z)V");
    jmethodID drawn = env->GetStaticMethodID(cls, "nativeLastFrameDrawn", "()Z");
    jmethodID invalidate = env->GetStaticMethodID(cls, "nativeInvalidateLastFrame", "()V");
    jmethodID draw = env->GetStaticMethodID(cls, "nativeDrawFrame", "()V");
    // A lookup gives null when the name or the signature does not match, so this checks the Java
    // side's declarations before any call.
    ASSERT_TRUE(skip && drawn && invalidate && draw);
    env->CallStaticVoidMethod(cls, skip, JNI_TRUE);
    env->CallStaticVoidMethod(cls, draw);
    env->CallStaticVoidMethod(cls, draw);
    // Skipping is on and nothing changed between the two draws, yet the second one still reports
    // as drawn.
    EXPECT_TRUE(env->CallStaticBooleanMethod(cls, drawn));
    env->CallStaticVoidMethod(cls, invalidate);
    // Switched off again so the setting does not carry over into later tests.
    env->CallStaticVoidMethod(cls, skip, JNI_FALSE);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
}

TEST_F(JniBoundaryTest, KeyEntryThroughJavaDispatchesMappedKeysOnly) {
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    std::vector<int> pressed;
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](engine::EventKeyboard::KeyCode code, engine::Event*) {
        pressed.push_back(static_cast<int>(code));
    };
    // The listener is bound to the layer, so the scene holding it has to be running before the key
    // arrives.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    app.runScene(scene);

    jclass cls = env->FindClass("com/quillon/nimbus/NimbusNative");
    jmethodID key = env->GetStaticMethodID(cls, "nativeKeyEvent", "(IZ)Z");
    // The result tells the host whether the library took the key: true for 22, which the listener
    // sees as code 160.
    EXPECT_TRUE(env->CallStaticBooleanMethod(cls, key, 22, JNI_TRUE));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(env->CallStaticBooleanMethod(cls, key, 24, JNI_TRUE)) << "volume stays with the host";
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
    // A single entry shows that the refused key 24 reached no listener.
    EXPECT_EQ(pressed, (std::vector<int>{160}));
}

}  // namespace

// Has its own main because the JVM environment must be registered before the tests run. gtest
// takes ownership of that object, so it is not deleted here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
