#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Scene.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Scene;
class Scheduler;
class TextureCache;
class TransitionScene;

// The scene stack and the frame.
//
// One frame, mainLoop(dt), in order: (1) run the main-thread queue; (2) run schedules and actions
// with dt (the action manager first); (3) apply a pending scene change; (4) visit the running
// scene, through the scene drawer when one is set, else a visit with no renderer; (5) release the
// autorelease pool. Nothing happens while the animation is stopped or after end().
//
// Scene changes (replaceScene, pushScene, popScene, popToRootScene) only change the stack; the new
// running scene is switched in at step (3) of the frame they were asked in, or of the next frame
// when asked between frames: the outgoing scene gets onExitTransitionDidStart then onExit (and
// cleanup when it left the stack), then the incoming scene gets onEnter then
// onEnterTransitionDidFinish. runWithScene between frames starts the first scene at once (so it
// can take keys before the first frame); inside a frame it waits for step (3) like the others.
// When either side is a transition scene, the transition itself drives the inner scenes'
// callbacks (see TransitionScene). A scene that stays on the stack below a pushed scene keeps its
// nodes and schedules, paused while it is not running.
//
// The services it hands out belong to the folders below (the Runtime's scheduler and view, the
// nodes' action manager and event dispatcher, the texture cache), so that the engine under the
// Director reaches them without it.
class Director {
public:
    static Director* getInstance();

    // --- scene stack ---
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene ends the application (end()).
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    Scene* getRunningScene() const { return _runningScene; }
    // The scene at the top of the stack (the one to run next when a change is pending).
    Scene* getTopScene() const;
    size_t getSceneCount() const { return _scenesStack.size(); }
    // Whether the running scene is cleaned up when it exits (it is no longer on the stack).
    bool isSendCleanupToScene() const;

    // Stops the frames: mainLoop does nothing afterwards. The running scene exits at the next frame.
    void end();
    bool isEnded() const { return _ended; }

    // --- the frame ---
    void mainLoop(float dt);
    void mainLoop();  // one frame of getAnimationInterval()
    // Replaces the default headless visit (the renderer plugs in here).
    void setSceneDrawer(std::function<void(Scene*)> drawer) { _sceneDrawer = std::move(drawer); }
    bool hasSceneDrawer() const { return static_cast<bool>(_sceneDrawer); }
    void startAnimation() { _animating = true; }
    void stopAnimation() { _animating = false; }
    bool isAnimating() const { return _animating; }
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    // Seconds per frame; the run loops pace frames by it. Kept as given (a double).
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    // Virtual time: the sum of the dt of every frame run.
    double getTotalTime() const { return _totalTime; }
    float getDeltaTime() const { return _deltaTime; }

    // --- view (the Runtime's) ---
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const;
    // The view's visible size and origin (the design size, or 1920 × 1080 before a view is set).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const;
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    // --- services ---
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // Created on first use.
    TextureCache* getTextureCache() const;

    // Called by a transition: it ended (its incoming scene takes its stack slot and, at the top,
    // runs at this frame's scene-change step), or it was left before it ended (the incoming scene
    // takes its slot, not running).
    void transitionFinished(TransitionScene* transition);
    void transitionLeft(TransitionScene* transition);

    // For tests: drops every scene (running ones exit), queued task, schedule, action, listener
    // and the scene drawer, releases the pool, and starts afresh (animating, not ended, time 0).
    // The view, the content scale factor and the texture cache stay.
    void reset();

private:
    Director();
    ~Director() = delete;
    void setNextScene();
    void visitRunningScene();
    void purge();
    void dropScenes();

    Vector<Scene*> _scenesStack;
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // not retained (on the stack)
    bool _sceneChangePending = false;
    bool _inFrame = false;
    bool _ended = false;
    bool _purgePending = false;
    bool _animating = true;
    bool _paused = false;

    std::function<void(Scene*)> _sceneDrawer;
    double _animationInterval = 1.0 / 60.0;
    unsigned int _totalFrames = 0;
    double _totalTime = 0;
    float _deltaTime = 0;

    bool _displayStats = false;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
};

}  // namespace engine
