// The splash screen's hand-over to the home screen on the virtual clock: when the data is there,
// when it arrives later, when the atlas is late, and when the data is unusable.

#include "app/SplashScene.h"

#include "app/AppTestSupport.h"
#include "bridge/SharedPreferences.h"
#include "engine/director/TransitionScene.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "entry/HostEntry.h"
#include "model/MainData.h"
#include "scenes/MainScene.h"
#include "support/TestPaths.h"

using app_test::AppTest;
using app_test::homeJson;
using app_test::LogCapture;

namespace {

// The complete record expected of the host, compared character for character. A start ahead of the
// atlas and unusable data both lead to this same toast.
const char* const kFailureToast = "toast|数据接加载失败！|1";

class SplashSceneTest : public AppTest {
protected:
    // Builds and runs the splash scene; the clock then stands one frame after its creation.
    SplashScene* start() {
        // Kept so that splashLeft() can compare it with the running scene. The splash itself is
        // expected as the scene's first child; if that child is of another type the cast gives
        // null, which the tests assert against.
        splashScene = SplashScene::scene();
        if (!splashScene) return nullptr;
        app.runScene(splashScene);
        return dynamic_cast<SplashScene*>(splashScene->getChildren().at(0));
    }
    // True from the first frame of the cross-fade, because the transition is then the running
    // scene. It does not mean that the home screen is up; homeScreen() tells that.
    bool splashLeft() const { return engine::Director::getInstance()->getRunningScene() != splashScene; }
    // The home screen once the cross-fade is over, else null.
    static MainScene* homeScreen() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // While the fade lasts the running scene is the transition, so the answer is null until it
        // has ended.
        if (!running || dynamic_cast<engine::TransitionScene*>(running)) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* home = dynamic_cast<MainScene*>(child)) return home;
        return nullptr;
    }
    std::vector<std::string> imageUrls() const {
        std::vector<std::string> urls;
        for (const auto& request : host.imageRequests) urls.push_back(request.url);
        return urls;
    }

    engine::Scene* splashScene = nullptr;
};

TEST_F(SplashSceneTest, StoredDataHandsOverAfterAboutTwoPointNineSecondsThroughAFade) {
    store()->setStringForKey("main_data", homeJson(5));
    LogCapture log;
    ASSERT_NE(start(), nullptr);

    const double handOver = runUntil([&] { return splashLeft(); }, 5);
    // start() leaves the clock one frame after creation, so that frame is added back: about 2.883
    // s measured plus 1/60 s makes 2.9 s. The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(handOver + 1 / 60.0, 2.9, 0.05) << "the home screen replaced the splash at " << handOver << " s";
    EXPECT_NE(dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()), nullptr)
        << "the hand-over is a cross-fade";
    EXPECT_TRUE(log.contains("parse time : "));

    const double fade = runUntil([] { return homeScreen() != nullptr; }, 2);
    EXPECT_NEAR(fade, 0.4, 0.05);
    EXPECT_TRUE(host.callsOf("toast").empty());
}

TEST_F(SplashSceneTest, DataStoredLaterHandsOverOnePointSevenSecondsAfterTheNotification) {
    LogCapture log;
    SplashScene* splash = start();
    ASSERT_NE(splash, nullptr);
    // Five seconds is well past the 2.9 s at which stored data would have handed over, so staying
    // here shows that the splash really waits.
    app.advance(5);
    EXPECT_TRUE(log.contains("watingData"));
    EXPECT_TRUE(splash->isWaitingForData());
    EXPECT_FALSE(splashLeft());

    // Another key changes nothing; "main_data" runs the data step on the next frame.
    store()->setStringForKey("main_data", homeJson(3));
    hostPreferenceChanged("main_live_program");
    app.advance(2);
    EXPECT_FALSE(splashLeft()) << "a change of another key started the home screen";

    hostPreferenceChanged("main_data");
    const double handOver = runUntil([&] { return splashLeft(); }, 3);
    EXPECT_NEAR(handOver, 1.7, 0.05);
    EXPECT_TRUE(host.callsOf("toast").empty());
}

TEST_F(SplashSceneTest, PrefetchesTheCoversOfTheFirstNineRecommendationsInOrder) {
    struct Case {
        int recommendations;
        int prefetched;
    };
    // The counts lie below, at and above the limit of nine, and at none at all.
    for (Case c : {Case{3, 3}, Case{9, 9}, Case{12, 9}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.recommendations) + " recommendations");
        app.reset();
        // Requests recorded in one case must not count in the next, as the whole list is compared.
        host.imageRequests.clear();
        store()->setStringForKey("main_data", homeJson(c.recommendations));
        ASSERT_NE(start(), nullptr);
        // With the hand-over at 2.9 s and 1.7 s between data and hand-over, the data step falls at
        // about 1.2 s; 1.25 s is just past it.
        app.advance(1.25f);  // the data step ran, the home screen is not built yet
        std::vector<std::string> expected;
        for (int n = 1; n <= c.prefetched; ++n) expected.push_back("http://img/rec" + std::to_string(n) + ".jpg");
        EXPECT_EQ(imageUrls(), expected);
    }
}

TEST_F(SplashSceneTest, WelcomePictureIsUsedWhenItLoadsAndForgottenWhenItDoesNot) {
    struct Case {
        std::string path;
        bool loads;
    };
    const std::string picture = nimbus_test::sourcePath("assets/drawable/loading.png");
    const std::string notAPicture = _dir + "/welcome.png";
    if (FILE* file = std::fopen(notAPicture.c_str(), "w")) {
        // A file that exists and has a picture's name but cannot be decoded, to tell a failed
        // decode from a missing file.
        std::fputs("<html>not a picture</html>", file);
        std::fclose(file);
    }
    for (const Case& c : {Case{picture, true}, Case{"/nonexistent/welcome.png", false}, Case{notAPicture, false},
                          Case{_dir, false}, Case{"", false}}) {
        SCOPED_TRACE("main_welcome_path=" + c.path);
        app.reset();
        store()->setStringForKey("main_welcome_path", c.path);
        SplashScene* splash = start();
        ASSERT_NE(splash, nullptr);
        engine::Sprite* shown = nullptr;
        for (engine::Node* child : splash->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) shown = sprite;
        ASSERT_NE(shown, nullptr) << "no splash picture";
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        const std::string expected = c.loads ? c.path : "drawable/splash.png";
        // Compares texture pointers: the sprite must use the very texture the cache holds under
        // the expected key, which is the stored path or the built-in splash picture.
        EXPECT_EQ(shown->getTexture(), cache->getTextureForKey(expected));
        EXPECT_FLOAT_EQ(shown->getScale(), 1.5f);
        EXPECT_EQ(shown->getPosition(), engine::Vec2(960, 540));
        // The "?" default tells a key that is gone from one that was overwritten.
        EXPECT_EQ(store()->getStringForKey("main_welcome_path", "?"), c.loads ? c.path : "");
    }
}

TEST_F(SplashSceneTest, StartBeforeTheAtlasShowsTheToastAndWaitsForIt) {
    store()->setStringForKey("main_data", homeJson(4));
    LogCapture log;
    SplashScene* splash = start();
    ASSERT_NE(splash, nullptr);
    // The start step ahead of its schedule: the atlas is not in yet.
    splash->loadMainData();
    splash->startMain();
    EXPECT_TRUE(log.contains(" wating load finish"));
    EXPECT_TRUE(splash->isStartPending());
    EXPECT_EQ(host.callsOf("toast"), std::vector<std::string>{kFailureToast});
    EXPECT_FALSE(splashLeft());

    // The atlas load starts at 0.3 s and its completion starts the home screen.
    const double handOver = runUntil([&] { return splashLeft(); }, 1);
    // The start follows the atlas load at 0.3 s plus about one frame, long before the scheduled
    // 2.9 s. This shows that the load's completion triggers it and not the timer.
    EXPECT_NEAR(handOver, 0.3 + 1 / 60.0, 0.05);
    // main_logo.png is one of the atlas frames, so finding it in the cache proves the atlas was in
    // when the home screen was started.
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("main_logo.png"), nullptr);
    // The scheduled data and start steps still run while the fade lasts, but build no second home screen.
    app.advance(4);
    ASSERT_NE(homeScreen(), nullptr);
    // A single scene on the director's stack and still one toast: the late steps neither stacked
    // another screen nor complained again.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(host.callsOf("toast").size(), 1u);
}

TEST_F(SplashSceneTest, UnusableDataShowsTheFailureToastAndStaysOnTheSplash) {
    struct Case {
        const char* name;
        std::string data;
    };
    // Three ways to be unusable: JSON that is cut off, well-formed JSON that reports an error and
    // has no data, and bytes that are no text at all.
    for (const Case& c : {Case{"not JSON", "{\"error\":0,\"data\":"}, Case{"an error reply", "{\"error\":3}"},
                          Case{"binary", std::string("\x01\xff\xfe", 3)}}) {
        SCOPED_TRACE(c.name);
        app.reset();
        // Each case expects exactly one toast, so the host's records from the case before must not
        // carry over.
        host.take();
        host.imageRequests.clear();
        store()->setStringForKey("main_data", c.data);
        SplashScene* splash = start();
        ASSERT_NE(splash, nullptr);
        // Ten seconds covers the data step and the 2.9 s hand-over with time to spare, so a late
        // start or a repeated toast would show.
        app.advance(10);
        EXPECT_FALSE(splashLeft());
        EXPECT_EQ(splash->getMainData(), nullptr);
        EXPECT_FALSE(splash->isWaitingForData()) << "a later write must not restart an unusable start";
        EXPECT_TRUE(host.imageRequests.empty());
        EXPECT_EQ(host.callsOf("toast"), std::vector<std::string>{kFailureToast});
    }
}

TEST_F(SplashSceneTest, EveryLaterWriteWhileWaitingRepeatsTheDataStep) {
    SplashScene* splash = start();
    ASSERT_NE(splash, nullptr);
    // At 1.5 s the data step, due at about 1.2 s, has run and found nothing, so the splash now
    // listens for the write.
    app.advance(1.5f);
    ASSERT_TRUE(splash->isWaitingForData());

    store()->setStringForKey("main_data", homeJson(1));
    hostPreferenceChanged("main_data");
    // One second is less than the 1.7 s delay, so the start set off by the first write is still
    // pending when the second one arrives.
    app.advance(1);
    MainData* first = splash->getMainData();
    ASSERT_NE(first, nullptr);
    // The host writes again before the start: the newer data is the one handed on, 1.7 s after it.
    store()->setStringForKey("main_data", homeJson(2));
    hostPreferenceChanged("main_data");
    app.frames(1);
    EXPECT_NE(splash->getMainData(), first);
    EXPECT_EQ(splash->getMainData()->getRecommend().size(), 2u);
    // Had the first write's delay kept running, the splash would leave about 0.7 s after the
    // second write. The full 1.7 s shows that the delay starts over.
    const double handOver = runUntil([&] { return splashLeft(); }, 3);
    EXPECT_NEAR(handOver, 1.7, 0.05);
}

TEST_F(SplashSceneTest, AGoneSplashHearsNoMorePreferenceChanges) {
    // Taken before the splash exists, so the test counts only the listener the splash adds and
    // does not depend on what else is registered.
    const size_t listeners = SharedPreferences::getInstance()->getListenerCount();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(SharedPreferences::getInstance()->getListenerCount(), listeners + 1);
    app.advance(1.5f);
    app.runScene(engine::Scene::create());
    app.frames(2);
    EXPECT_EQ(SharedPreferences::getInstance()->getListenerCount(), listeners);
    // The change is announced with the splash gone. No expectation follows, because the point is
    // that delivering it and running two more frames goes through without the old screen.
    store()->setStringForKey("main_data", homeJson(2));
    hostPreferenceChanged("main_data");
    app.frames(2);
}

}  // namespace
