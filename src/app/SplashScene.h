#pragma once

#include <memory>
#include <string>

#include "engine/base/LifetimeToken.h"
#include "engine/base/RefPtr.h"
#include "ui/focus/UILayer.h"

class FontWarmup;
class MainData;
class OnSharedPreferenceChangeListener;
namespace engine {
class Scene;
class Texture2D;
}  // namespace engine

// The first screen: shows the splash picture while it loads the drawable atlas and takes the home
// data the host stores under "main_data", then cross-fades to the home screen. Meanwhile it warms
// the font caches, a slice a frame, until it leaves.
class SplashScene : public UILayer {
public:
    static constexpr float kResourceDelay = 0.3f;  // "loaderResource"
    static constexpr float kDataDelay = 1.2f;      // "loadMainData"
    static constexpr float kStartDelay = 1.7f;     // "startMain", after a successful data step
    static constexpr float kFadeTime = 0.4f;
    // Covers of the first recommendations fetched ahead, so the home screen opens with pictures.
    static constexpr int kPrefetchCount = 9;

    static engine::Scene* scene();
    static SplashScene* create();
    bool init() override;

    void loaderResource();
    void loadMainData();
    void startMain();
    void OnSharedPreferenceChange(const std::string& key);

    void update(float dt) override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    // Null once the warm-up is complete or stopped.
    FontWarmup* getFontWarmup() const { return fontWarmup.get(); }

    bool isResourceLoaded() const { return resourceLoaded; }
    bool isStartPending() const { return startPending; }
    bool isWaitingForData() const { return waitingForData; }
    MainData* getMainData() const { return mainData.get(); }

protected:
    friend class engine::Factory;
    SplashScene();
    ~SplashScene() override;

private:
    void onAtlasLoaded(engine::Texture2D* texture);
    void stopFontWarmup();

    bool resourceLoaded = false;
    bool startPending = false;
    bool waitingForData = false;
    // The home screen keeps the records it shows on its tiles, not the home data itself.
    engine::RefPtr<MainData> mainData;
    engine::RefPtr<OnSharedPreferenceChangeListener> prefListener;
    // Set once the home screen is on its way: a later data step or atlas completion builds no second one.
    bool handedOver = false;
    std::unique_ptr<FontWarmup> fontWarmup;
    engine::LifetimeToken _lifetime;
};
