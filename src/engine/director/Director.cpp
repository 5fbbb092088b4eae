/*
 * Keeps a stack of scenes and drives one frame at a time: queued functions, scheduler, pending
 * scene change, drawing, then the autorelease pool. Push, replace and pop change the stack at once
 * but only note the scene to show; setNextScene makes the switch later in the frame, or at once
 * for a first scene run between frames. _runningScene holds its own reference, so a scene already
 * off the stack lives until it has exited. Ending is deferred as well: the next mainLoop call
 * drops the scenes.
 */
#include "engine/director/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/director/TransitionScene.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Director* instance = new Director();
    return instance;
}

// The action manager is stepped as an ordinary scheduler update at the lowest priority value, so
// actions move before other updates and timers run. reset() has to add it again.
Director::Director()
    : _scheduler(Runtime::getInstance()->getScheduler()),
      _actionManager(ActionManager::getInstance()),
      _eventDispatcher(EventDispatcher::getInstance()) {
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::PRIORITY_SYSTEM, false);
    // Never destroyed, so the dispatcher may keep asking.
    _eventDispatcher->setRoot([this]() -> Node* { return _runningScene; });
}

// --- scene stack ---

Scene* Director::getTopScene() const {
    return _scenesStack.empty() ? nullptr : _scenesStack.back();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: the scene is null; nothing runs");
        return;
    }
    // The stack alone is not enough: after the last scene is popped, the running one stays until
    // the purge.
    if (!_scenesStack.empty() || _runningScene) {
        log("Director::runWithScene: a scene is already running; use replaceScene or pushScene");
        return;
    }
    _ended = false;
    _purgePending = false;
    pushScene(scene);
    // Outside a frame the first scene starts at once, so it can take keys before the first frame.
    if (!_inFrame)
        setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: the scene is null; nothing changes");
        return;
    }
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _scenesStack.back())
        return;
    // The slot changes now while the old scene still runs. With several calls in one frame the
    // last scene wins, and the ones between are not entered.
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
    _sceneChangePending = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: the scene is null; nothing changes");
        return;
    }
    if (_scenesStack.contains(scene)) {
        log("Director::pushScene: the scene is already on the stack; nothing changes");
        return;
    }
    _scenesStack.pushBack(scene);
    _nextScene = scene;
    _sceneChangePending = true;
}

void Director::popScene() {
    if (_scenesStack.empty())
        return;
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _nextScene = _scenesStack.back();
    _sceneChangePending = true;
}

void Director::popToRootScene() {
    popToSceneStackLevel(1);
}

// Keeps the lowest scenes up to the level: four scenes and level 2 drop two, level 1 leaves the
// root, and 0 or less ends the run.
void Director::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    if (static_cast<size_t>(level) >= _scenesStack.size())
        return;
    while (_scenesStack.size() > static_cast<size_t>(level)) {
        Scene* top = _scenesStack.back();
        // Scenes under the running one are not running; the running one exits at the scene change.
        if (top != _runningScene) {
            if (top->isRunning()) {
                top->onExitTransitionDidStart();
                top->onExit();
            }
            // The scene change cleans up only the scene that was running, so any other dropped
            // scene gets its cleanup here.
            top->cleanup();
        }
        _scenesStack.popBack();
    }
    _nextScene = _scenesStack.back();
    _sceneChangePending = true;
}

void Director::transitionFinished(TransitionScene* transition) {
    const long index = _scenesStack.getIndex(transition);
    if (index < 0)
        return;
    _scenesStack.replace(static_cast<size_t>(index), transition->getInScene());
    // Only the top of the stack runs next; a scene asked for above the transition keeps its turn.
    if (static_cast<size_t>(index) + 1 == _scenesStack.size() && transition == _runningScene) {
        // Still valid after the slot was replaced, because _runningScene holds a reference to the
        // transition.
        _nextScene = transition->getInScene();
        _sceneChangePending = true;
    }
}

// Same slot swap as transitionFinished, but with no scene change asked for.
void Director::transitionLeft(TransitionScene* transition) {
    const long index = _scenesStack.getIndex(transition);
    if (index >= 0)
        _scenesStack.replace(static_cast<size_t>(index), transition->getInScene());
}

bool Director::isSendCleanupToScene() const {
    return _runningScene && !_scenesStack.contains(_runningScene);
}

void Director::setNextScene() {
    // Cleared before any callback, so a scene asked for in onEnter or onExit stays pending for a
    // later call.
    _sceneChangePending = false;
    Scene* next = _nextScene;
    _nextScene = nullptr;
    if (!next || next == _runningScene)
        return;

    Scene* previous = _runningScene;  // our reference moves to the local
    const bool previousIsTransition = previous && previous->isTransition();
    const bool nextIsTransition = next->isTransition();
    // Read before the callbacks below can alter the stack. After a push the old scene is still
    // there and is not cleaned up; after a pop or replace it is gone and gets cleanup.
    const bool cleanupPrevious = previous && !_scenesStack.contains(previous);

    // A new transition drives the outgoing scene itself; every other change exits it here. A
    // transition left for anything but its own incoming scene exits its inner scenes (and stays
    // in view, frozen, as the outgoing picture of a transition that follows it).
    bool handedOver = false;
    if (previous && (!nextIsTransition || previousIsTransition)) {
        if (previousIsTransition) {
            auto* transition = static_cast<TransitionScene*>(previous);
            transition->handOverTo(next);
            // If the incoming scene is already running, onEnter must not come a second time; it
            // then gets onEnterTransitionDidFinish alone.
            handedOver = transition->getInScene() == next && next->isRunning();
        }
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (cleanupPrevious)
            previous->cleanup();
    }

    next->retain();
    _runningScene = next;

    if (nextIsTransition) {
        // Set before onEnter, so the transition has its outgoing scene when it starts. A previous
        // transition was already exited above, and cleaned up if needed, so no cleanup is passed
        // on for it.
        static_cast<TransitionScene*>(next)->setOutScene(previous, cleanupPrevious && !previousIsTransition,
                                                         _inFrame ? _deltaTime : 0.0f);
        next->onEnter();
        next->onEnterTransitionDidFinish();
    } else if (handedOver) {
        next->onEnterTransitionDidFinish();
    } else {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }

    if (previous)
        previous->release();
}

// Only sets flags, so a scene may call this from its own callback; the scenes go at the next
// mainLoop call, and the current frame still draws.
void Director::end() {
    _ended = true;
    _purgePending = true;
    // A change asked for earlier may name a scene the stack has let go of; the end wins.
    _sceneChangePending = false;
    _nextScene = nullptr;
}

// --- the frame ---

void Director::mainLoop() {
    mainLoop(_animationInterval);
}

// A call with a purge pending does only the purge. While paused, queued functions, scene changes
// and drawing go on; only the scheduler stops.
void Director::mainLoop(float dt) {
    if (_purgePending) {
        purge();
        return;
    }
    if (_ended || !_animating)
        return;

    _inFrame = true;
    _deltaTime = dt;
    _totalTime += dt;
    ++_totalFrames;

    _scheduler->runFunctionsFromMainThread();
    if (!_paused)
        _scheduler->update(dt);
    // After the scheduler, so a change asked for by a timer is entered and drawn in this same
    // frame.
    if (_sceneChangePending)
        setNextScene();
    visitRunningScene();

    _inFrame = false;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::visitRunningScene() {
    if (!_runningScene)
        return;
    if (_sceneDrawer) {
        _sceneDrawer(_runningScene);
    } else {
        _runningScene->visit(nullptr, Mat4(), 0);
    }
}

// _ended stays true, so later mainLoop calls do nothing until runWithScene or reset() clears it.
void Director::purge() {
    _purgePending = false;
    dropScenes();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::dropScenes() {
    _sceneChangePending = false;
    _nextScene = nullptr;
    Scene* running = _runningScene;
    // Cleared first, so the event dispatcher's root is already null while the exit callbacks run.
    _runningScene = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    for (Scene* scene : _scenesStack) {
        if (scene != running)
            scene->cleanup();
    }
    _scenesStack.clear();
    if (running)
        running->release();
}

void Director::reset() {
    _inFrame = false;
    // Scenes go first: their exit callbacks may still queue functions or schedule timers, which
    // the calls below then drop.
    dropScenes();
    _scheduler->removeAllFunctionsToBePerformedInMainThread();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _scheduler->unscheduleAll();
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::PRIORITY_SYSTEM, false);
    _scheduler->setTimeScale(1.0f);
    // A drawer usually captures its test's objects; it must not outlive them.
    _sceneDrawer = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    _ended = false;
    _purgePending = false;
    _animating = true;
    _paused = false;
    _totalFrames = 0;
    _totalTime = 0;
    _deltaTime = 0;
}

// --- view ---

void Director::setOpenGLView(GLView* view) {
    // The view, its sizes and the scale factor are kept by Runtime, so reset() leaves them as they
    // are.
    Runtime::getInstance()->setOpenGLView(view);
}

GLView* Director::getOpenGLView() const {
    return Runtime::getInstance()->getOpenGLView();
}

Size Director::getVisibleSize() const {
    return Runtime::getInstance()->getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    return Runtime::getInstance()->getVisibleOrigin();
}

Size Director::getWinSize() const {
    return Runtime::getInstance()->getWinSize();
}

Size Director::getWinSizeInPixels() const {
    return Runtime::getInstance()->getWinSizeInPixels();
}

void Director::setContentScaleFactor(float factor) {
    Runtime::getInstance()->setContentScaleFactor(factor);
}

float Director::getContentScaleFactor() const {
    return Runtime::getInstance()->getContentScaleFactor();
}

TextureCache* Director::getTextureCache() const {
    return TextureCache::getInstance();
}

}  // namespace engine
