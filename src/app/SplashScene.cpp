/*
 * Shows a picture while the home data and the picture atlas are loaded, then cross-fades to the
 * home screen. Two timers started in init() run the data step and the atlas step independently,
 * and startMain() opens the home screen only when both have delivered. If the stored data is still
 * empty, the preference listener repeats the data step once the host writes it; if the atlas comes
 * last, its callback resumes the pending start. Font warm-up slices fill the frames in between.
 */
#include "app/SplashScene.h"

#include <algorithm>

#include "app/FontWarmup.h"
#include "bridge/ImageLoader.h"
#include "bridge/OnSharedPreferenceChangeListener.h"
#include "bridge/SharedPreferences.h"
#include "bridge/Toast.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "scenes/MainScene.h"
#include "scenes/SceneFactory.h"
#include "scenes/TimeUtil.h"

namespace {

const char* const kSplashPicture = "drawable/splash.png";
const char* const kAtlasTexture = "drawable/drawable.png";
const char* const kAtlasFrames = "drawable/drawable.plist";
const char* const kFailureToast = "数据接加载失败！";

}  // namespace

engine::Scene* SplashScene::scene() {
    return sceneHolding(SplashScene::create());
}

SplashScene* SplashScene::create() {
    return engine::Factory::create<SplashScene>();
}

// The listener is registered before init() runs. Its callback holds a bare this pointer, which is
// why the destructor has to clear it.
SplashScene::SplashScene() {
    prefListener.reset(OnSharedPreferenceChangeListener::create());
    prefListener->setCallback([this](const std::string& key) { OnSharedPreferenceChange(key); });
    SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(prefListener.get());
}

SplashScene::~SplashScene() {
    // A notification already queued may still run this callback; it must find nothing to call.
    prefListener->setCallback(nullptr);
    SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(prefListener.get());
}

bool SplashScene::init() {
    if (!UILayer::init()) return false;

    const engine::Size visibleSize = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();

    engine::UserDefault* store = engine::UserDefault::getInstance();
    engine::Sprite* splash = nullptr;
    const std::string welcomePath = store->getStringForKey(PreferenceKey::MainWelcomePath, "");
    if (!welcomePath.empty()) {
        splash = engine::Sprite::create(welcomePath);
        if (!splash) {
            // Erased so that the next start does not try the same broken picture again.
            engine::log("SplashScene: the welcome picture %s cannot be loaded; using the built-in one",
                        welcomePath.c_str());
            // With the path now empty and splash still null, the built-in picture is tried next.
            store->setStringForKey(PreferenceKey::MainWelcomePath, "");
        }
    }
    if (!splash) splash = engine::Sprite::create(kSplashPicture);
    if (splash) {
        splash->setScale(1.5f);
        // The visible origin is added because the visible area need not start at 0,0. For an
        // origin of 0,0 and a size of 1920 x 1080 the centre is 960,540.
        splash->setPosition(engine::Vec2(origin.x + visibleSize.width / 2, origin.y + visibleSize.height / 2));
        addChild(splash);
    } else {
        engine::log("SplashScene: %s is missing; the splash shows no picture", kSplashPicture);
    }

    scheduleOnce([this](float) { loadMainData(); }, kDataDelay, "loadMainData");
    scheduleOnce([this](float) { loaderResource(); }, kResourceDelay, "loaderResource");
    // An update, not a keyed timer: the warm-up is no timer the trace should list.
    fontWarmup.reset(new FontWarmup());
    scheduleUpdate();
    return true;
}

void SplashScene::update(float /*dt*/) {
    // The warm-up is destroyed only after runSlice() has returned, and the update ends with it, so
    // finished work costs no further frames.
    if (fontWarmup && fontWarmup->runSlice()) stopFontWarmup();
}

void SplashScene::onExitTransitionDidStart() {
    // The frames of the cross-fade are the home screen's; what is not warm yet is done lazily.
    stopFontWarmup();
    UILayer::onExitTransitionDidStart();
}

void SplashScene::onExit() {
    stopFontWarmup();
    UILayer::onExit();
}

// Reached from update() and from both exit callbacks, in whichever order they come; the null check
// makes later calls do nothing.
void SplashScene::stopFontWarmup() {
    if (!fontWarmup) return;
    unscheduleUpdate();
    fontWarmup.reset();
}

void SplashScene::loaderResource() {
    engine::Director::getInstance()->getTextureCache()->addImageAsync(
        kAtlasTexture, _lifetime.guard([this](engine::Texture2D* texture) { onAtlasLoaded(texture); }));
}

void SplashScene::onAtlasLoaded(engine::Texture2D* texture) {
    if (!texture) {
        // Every screen takes its small pictures from the atlas: without it nothing would show right.
        engine::log("SplashScene: the atlas %s cannot be loaded; the home screen is not opened", kAtlasTexture);
        // resourceLoaded stays false, so startMain() can get no further than its toast and the
        // splash remains on screen.
        return;
    }
    resourceLoaded = true;
    // The frames are registered before a pending start is resumed, since the home screen takes its
    // small pictures from them.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlasFrames, texture);
    // startPending is set only when startMain() ran before the atlas was there; otherwise the
    // timer set by loadMainData() is still to come and makes the call.
    if (startPending) startMain();
}

void SplashScene::loadMainData() {
    const std::string text = engine::UserDefault::getInstance()->getStringForKey(PreferenceKey::MainData, "");
    if (text.empty()) {
        // The flag is not cleared afterwards, so each later write of the data key runs this step
        // again.
        waitingForData = true;
        engine::log("watingData");
        return;
    }
    engine::RefPtr<MainData> data = engine::adoptRef(MainDataReader::paserJson(text));
    if (!data) {
        // The reader has logged why. Nothing more is scheduled; the toast at least says the start failed.
        Toast::show(kFailureToast, Toast::Long);
        return;
    }

    engine::Vector<Recommend*> recommend = data->getRecommend();
    // The smaller number wins, so a list shorter than kPrefetchCount is not read past its end and
    // an empty one loads nothing.
    const int count = std::min(static_cast<int>(recommend.size()), kPrefetchCount);
    for (int i = 0; i < count; ++i) ImageLoader::getInstance()->ayncLoad(recommend.at(i)->getCover());

    // The start is delayed, so the record moved into mainData below is in place by the time
    // startMain() reads it.
    scheduleOnce([this](float) { startMain(); }, kStartDelay, "startMain");
    // A repeated data step (the host wrote "main_data" again) replaces the earlier record.
    mainData = std::move(data);
}

void SplashScene::OnSharedPreferenceChange(const std::string& key) {
    // A write that comes before the first data step needs no reaction, because loadMainData()
    // reads the stored text itself.
    if (waitingForData && key == PreferenceKey::MainData) loadMainData();
}

void SplashScene::startMain() {
    // Repeated data writes can schedule another start; once the home scene has been handed to the
    // director, a second one must not replace it.
    if (handedOver) return;
    if (!resourceLoaded) {
        engine::log(" wating load finish");
        startPending = true;
        Toast::show(kFailureToast, Toast::Long);
        return;
    }
    if (!mainData) {
        Toast::show(kFailureToast, Toast::Long);
        return;
    }
    const int64_t begin = TimeUtil::getCurrentTime();
    engine::Scene* home = MainScene::scene(mainData.get());
    if (!home) {
        engine::log("SplashScene: the home screen could not be built");
        Toast::show(kFailureToast, Toast::Long);
        return;
    }
    // Set only after the home scene exists, so a failed build leaves the way open for a later
    // start.
    handedOver = true;
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(kFadeTime, home));
    // The time logged covers building the home scene and requesting the transition; the JSON was
    // parsed earlier, in loadMainData().
    engine::log("parse time : %lld ", static_cast<long long>(TimeUtil::getCurrentTime() - begin));
}
