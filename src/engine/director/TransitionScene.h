#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// Base of scene transitions: a scene that shows the incoming scene and, over it, the outgoing one
// (the scene running when the transition starts) for `duration` seconds of frames, then hands its
// stack slot to the incoming scene. Both scenes run for the whole duration, so timers the incoming
// scene set up in init count from the start. The inner scenes are not children: they are visited
// by the transition, so keyboard listeners under them hear nothing while it runs.
//
// Lifecycle, on the virtual clock. Frame 1 is the frame whose scene-change step starts the
// transition; that frame's dt already counts, so after n frames the transition has run n × dt:
//   frame 1, scene change:  transition onEnter → outgoing onExitTransitionDidStart →
//                           incoming onEnter
//   first frame at which the elapsed time reaches the duration (frame 24 of 0.4 s at 1/60 s):
//                           the Director switches to the incoming scene at that frame's
//                           scene-change step: transition onExit → outgoing onExit (and cleanup
//                           when it left the scene stack) → incoming onEnterTransitionDidFinish
// A transition left before it ends (another scene change, the end of the application) exits both
// inner scenes, and the incoming one takes its place on the stack, not running.
class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isFinished() const { return _finished; }
    // Opacity the outgoing scene is drawn with, over the incoming one.
    uint8_t getOutSceneOpacity() const { return _outOpacity; }

    // Called by the Director when it switches to this transition: the scene it replaces, whether
    // that scene left the stack, and the dt of the frame it starts in (0 between frames).
    void setOutScene(Scene* outScene, bool cleanupOutScene, float startTime = 0);
    // Called by the Director just before it switches from this transition to `next`: when that is
    // the incoming scene, it stays running through this transition's onExit.
    void handOverTo(Scene* next) { _handedOver = next == _inScene; }

    void onEnter() override;
    void onExit() override;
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
    Scene* _outScene = nullptr;  // retained until the transition dies: an exited one may still show
    float _duration = 0;
    float _startTime = 0;
    double _elapsed = 0;
    uint8_t _outOpacity = 255;
    bool _cleanupOutScene = false;
    bool _handedOver = false;
    bool _finished = false;

private:
    void finish();
};

// The cross-fade every screen change uses: the outgoing scene's opacity goes from 255 to 0 over
// the incoming one, so each frame blends the two (never through black). Each scene is drawn once
// per frame, the outgoing one under a group opacity, which keeps the retained drawing of both.
// FIXME: the group opacity scales each draw of the outgoing scene, so where its layers overlap the
// lower ones show through the upper ones while it fades; a render target would blend it as one
// picture, at the cost of a full-screen pass per frame.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

protected:
    friend class engine::Factory;
    TransitionCrossFade() = default;
    ~TransitionCrossFade() override = default;
    void onProgress(float progress) override;
};

}  // namespace engine
