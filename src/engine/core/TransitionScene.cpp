/*
 * Runs two retained scenes from one accumulated clock: update() adds dt, swaps the scenes at half
 * time, reports progress to the onProgress hook and finally asks the Director to switch.
 * setOutScene has to come before onEnter, which reads the outgoing scene and the start time. The
 * state flags tell onExit which inner scene still has to be exited.
 */
#include "engine/core/TransitionScene.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {

namespace {

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

TransitionScene::~TransitionScene() {
    ENGINE_SAFE_RELEASE_NULL(_inScene);
    ENGINE_SAFE_RELEASE_NULL(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init())
        return false;
    // A negative duration becomes 0, which makes the first update swap and finish at once.
    _duration = std::max(0.0f, duration);
    _inScene = inScene;
    _inScene->retain();
    return true;
}

void TransitionScene::setOutScene(Scene* outScene, bool cleanupOutScene) {
    // A scene that is both outgoing and incoming would be exited and entered again at the swap, so
    // it counts as incoming only.
    if (outScene == _inScene)
        outScene = nullptr;
    // Retaining first keeps the scene alive when it is already the stored one.
    ENGINE_SAFE_RETAIN(outScene);
    ENGINE_SAFE_RELEASE(_outScene);
    _outScene = outScene;
    _cleanupOutScene = cleanupOutScene;
}

void TransitionScene::setOutScene(Scene* outScene, bool cleanupOutScene, float startTime) {
    setOutScene(outScene, cleanupOutScene);
    _startTime = startTime > 0 ? startTime : 0;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _elapsed = 0;
    onProgress(0);
    if (_outScene && _outScene->isRunning())
        _outScene->onExitTransitionDidStart();
    scheduleUpdate();
    // The frame that starts the transition counts towards it (see the header).
    if (_startTime > 0)
        update(_startTime);
}

void TransitionScene::update(float dt) {
    if (_finished)
        return;
    _elapsed += dt;
    const double half = _duration / 2.0;
    if (!_swapped && _elapsed + kTimeEpsilon >= half)
        swapScenes();
    // A 0.5 s frame in a 0.4 s transition swaps and finishes in one call; min caps progress at 1.
    onProgress(_duration > 0 ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f);
    if (_elapsed + kTimeEpsilon >= _duration)
        finish();
}

void TransitionScene::swapScenes() {
    _swapped = true;
    if (_outScene && _outScene->isRunning()) {
        _outScene->onExit();
        if (_cleanupOutScene)
            _outScene->cleanup();
    }
    _outExited = true;
    // Records only an entry made here, so onExit leaves alone an incoming scene that was already
    // running.
    if (!_inScene->isRunning()) {
        _inScene->onEnter();
        _inEntered = true;
    }
}

void TransitionScene::finish() {
    // Set before the switch so that onExit leaves the incoming scene running.
    _finished = true;
    unscheduleUpdate();
    onProgress(1);
    // The stack slot of the transition goes to the incoming scene; the Director switches at this
    // frame's scene-change step and then calls the incoming scene's onEnterTransitionDidFinish.
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!_finished) {
        // Cut short: leave nothing half-entered behind.
        if (_inEntered && _inScene->isRunning()) {
            _inScene->onExitTransitionDidStart();
            _inScene->onExit();
        }
        if (!_outExited && _outScene && _outScene->isRunning()) {
            _outScene->onExit();
            if (_cleanupOutScene)
                _outScene->cleanup();
        }
    }
    ENGINE_SAFE_RELEASE_NULL(_outScene);
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::onProgress(float /*progress*/) {}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible)
        return;
    Scene* shown = _swapped ? _inScene : _outScene;
    if (shown)
        shown->visit(renderer, parentTransform, parentFlags);
    // Own children come last, so they draw over the inner scene.
    Scene::visit(renderer, parentTransform, parentFlags);
}

std::string TransitionScene::getDescription() const {
    return "TransitionScene(" + std::to_string(_tag) + ")";
}

}  // namespace engine
