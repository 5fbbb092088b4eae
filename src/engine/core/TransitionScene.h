#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// Base of scene transitions: a scene that shows the outgoing scene (the one running when the
// transition starts) and the incoming one over `duration` seconds of frames, then hands the stack
// slot to the incoming scene. The inner scenes are not children: they are visited by the
// transition, so keyboard listeners under them hear nothing while it runs.
//
// Lifecycle, on the virtual clock (frame k = the frame whose scene-change step runs the transition):
//   frame k, scene change:   transition onEnter → outgoing onExitTransitionDidStart
//   first update at or past half the duration:
//                            outgoing onExit (and cleanup when it left the scene stack) →
//                            incoming onEnter; from now on the incoming scene is shown
//   first update at or past the duration: the transition replaces itself by the incoming scene
//   same frame, scene change: transition onExit → incoming onEnterTransitionDidFinish; the
//                            incoming scene is the running scene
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

    // Called by the Director when it switches to this transition.
    void setOutScene(Scene* outScene, bool cleanupOutScene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* inScene);
    // progress in [0, 1]: how far the transition is.
    virtual void onProgress(float progress);

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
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
