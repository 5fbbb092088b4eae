/*
 * Keeps two scenes running side by side while a clock, advanced by update, counts up to the
 * duration. onEnter resets the clock and starts the scenes; update turns elapsed time into
 * progress for the onProgress hook; finish reports to the Director, and onExit then shuts down
 * whatever was not handed over. The cross-fade's hook stores an opacity that visit reads.
 * setOutScene must come before onEnter, which uses the scene and start time it stores.
 */
#include "engine/director/TransitionScene.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Factory.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Slack for rounding: a sum of dt a hair under the duration still ends the transition in that
// frame, not the next.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

TransitionScene::~TransitionScene() {
    ENGINE_SAFE_RELEASE_NULL(_inScene);
    ENGINE_SAFE_RELEASE_NULL(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    // Later methods use _inScene without a null check, so a null scene must fail here.
    if (!inScene || !Scene::init())
        return false;
    _duration = std::max(0.0f, duration);
    _inScene = inScene;
    _inScene->retain();
    return true;
}

void TransitionScene::setOutScene(Scene* outScene, bool cleanupOutScene, float startTime) {
    // Otherwise onExit would exit, and perhaps clean up, the very scene being handed over.
    if (outScene == _inScene)
        outScene = nullptr;
    // Retaining before releasing keeps the scene alive when the same one is set again.
    ENGINE_SAFE_RETAIN(outScene);
    ENGINE_SAFE_RELEASE(_outScene);
    _outScene = outScene;
    _cleanupOutScene = cleanupOutScene;
    _startTime = startTime > 0 ? startTime : 0;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _elapsed = 0;
    _finished = false;
    _handedOver = false;
    onProgress(0);
    if (_outScene && _outScene->isRunning())
        _outScene->onExitTransitionDidStart();
    if (!_inScene->isRunning())
        _inScene->onEnter();
    scheduleUpdate();
    // The frame that starts the transition counts towards it (see the header).
    if (_startTime > 0)
        update(_startTime);
}

void TransitionScene::update(float dt) {
    if (_finished)
        return;
    _elapsed += dt;
    // A zero duration skips the division and counts as complete.
    onProgress(_duration > 0 ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f);
    if (_elapsed + kTimeEpsilon >= _duration)
        finish();
}

void TransitionScene::finish() {
    _finished = true;
    unscheduleUpdate();
    onProgress(1);
    Director::getInstance()->transitionFinished(this);
}

void TransitionScene::onExit() {
    Scene::onExit();
    unscheduleUpdate();
    if (!_handedOver && _inScene->isRunning()) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
    // Its onExitTransitionDidStart was already sent in onEnter, so just onExit remains.
    if (_outScene && _outScene->isRunning()) {
        _outScene->onExit();
        if (_cleanupOutScene)
            _outScene->cleanup();
    }
    if (!_handedOver)
        Director::getInstance()->transitionLeft(this);
    _handedOver = false;
}

void TransitionScene::onProgress(float /*progress*/) {}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible)
        return;
    _inScene->visit(renderer, parentTransform, parentFlags);
    if (_outScene && _outOpacity > 0) {
        // A group is needed just for opacities 1 to 254.
        if (renderer && _outOpacity < 255) {
            renderer->beginGroupOpacity(_outOpacity);
            _outScene->visit(renderer, parentTransform, parentFlags);
            renderer->endGroupOpacity();
        } else {
            _outScene->visit(renderer, parentTransform, parentFlags);
        }
    }
    Scene::visit(renderer, parentTransform, parentFlags);
}

std::string TransitionScene::getDescription() const {
    return "TransitionScene(" + std::to_string(_tag) + ")";
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return Factory::create<TransitionCrossFade>(&TransitionCrossFade::initWithDuration, duration, scene);
}

void TransitionCrossFade::onProgress(float progress) {
    // Rounds to nearest: progress 0.25 gives 191.25, stored as 191.
    _outOpacity = static_cast<uint8_t>(std::lround((1.0f - progress) * 255.0f));
}

}  // namespace engine
