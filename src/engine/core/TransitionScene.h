#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// Base of scene transitions: a scene that shows the outgoing scene (the one running when the
// transition starts) and the incoming one over `duration` seconds of frames, then hands the stack
// slot to the incoming scene. The inner scenes are not children: they are visited by the
// transition, so keyboard listeners under them hear nothing while it runs.
//
// Lifecycle, on the virtual clock. Frame 1 is the frame whose scene-change step starts the
// transition; that frame's dt already counts, so after n frames the transition has run n × dt
// (the time since it was asked for between frames, as for timers and actions):
//   frame 1, scene change:   transition onEnter → outgoing onExitTransitionDidStart
//   first frame at which the elapsed time reaches half the duration (frame 12 of a 0.4 s fade
//   at 1/60 s):              outgoing onExit (and cleanup when it left the scene stack) →
//                            incoming onEnter; from now on the incoming scene is shown
//   first frame at which it reaches the duration (frame 24 of 0.4 s): the transition replaces
//   itself by the incoming scene, and at that frame's scene-change step: transition onExit →
//                            incoming onEnterTransitionDidFinish; the incoming scene is the
//                            running scene (24 frames = 0.4 s after the request)
// A transition that is itself replaced before it ends exits whichever inner scene it entered.
class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    float getElapsed() const { return _elapsed; }
    bool isFinished() const { return _finished; }
    // True once the incoming scene has been entered (the half-way point).
    bool isSwapped() const { return _swapped; }

    // Called by the Director when it switches to this transition: the scene it replaces, whether
    // that scene left the stack, and the dt of the frame it starts in (0 between frames).
    void setOutScene(Scene* outScene, bool cleanupOutScene);
    void setOutScene(Scene* outScene, bool cleanupOutScene, float startTime);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

protected:
    // Draws scenes that are not its children.
    TransitionScene() { _canRetainDrawing = false; }
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* inScene);
    // progress in [0, 1]: how far the transition is.
    virtual void onProgress(float progress);

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    float _startTime = 0;
    double _elapsed = 0;
    bool _cleanupOutScene = false;
    bool _outExited = false;
    bool _inEntered = false;
    bool _swapped = false;
    bool _finished = false;

private:
    void swapScenes();
    void finish();
};

}  // namespace engine
