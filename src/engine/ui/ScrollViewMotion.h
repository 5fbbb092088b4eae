#pragma once

#include "engine/base/Geometry.h"

namespace engine {
namespace ui {

// One automatic scroll of a scroll view's inner container: where it is at a given time on its way
// from a start to a destination over a duration. Pure arithmetic, so the timing is testable without
// a scene.
//
// Without attenuation the motion is linear. With attenuation it decelerates along the cubic
// ease-out curve p(f) = 1 - (1 - f)^3 (f = elapsed / duration): it leaves at three times the mean
// speed and arrives at rest. Both curves end exactly on the destination when the elapsed time
// reaches the duration.
class ScrollViewMotion {
public:
    // Frame steps of 1/60 s summed in float land a hair before or after a duration such as 0.35 s;
    // a motion this close to its end counts as ended, so it ends on the frame that reaches it.
    static constexpr double kEndTolerance = 1e-4;

    ScrollViewMotion() = default;

    // A duration that is not positive ends the motion on its first step.
    void start(const Vec2& from, const Vec2& to, float duration, bool attenuated);
    void stop() { _running = false; }

    // Moves the clock on by dt seconds and returns the position there; the motion stops when it
    // arrives. Returns the destination once the motion has ended.
    Vec2 advance(float dt);

    // The position elapsed seconds after the start (clamped to the motion's time span).
    Vec2 positionAt(double elapsed) const;

    // The share of the way covered after the given fraction of the duration (0 … 1 → 0 … 1).
    static float progress(float fraction, bool attenuated);

    bool isRunning() const { return _running; }
    const Vec2& getStart() const { return _start; }
    const Vec2& getDestination() const { return _destination; }
    float getDuration() const { return _duration; }
    bool isAttenuated() const { return _attenuated; }
    double getElapsed() const { return _elapsed; }

private:
    Vec2 _start;
    Vec2 _destination;
    float _duration = 0;
    bool _attenuated = false;
    double _elapsed = 0;
    bool _running = false;
};

}  // namespace ui
}  // namespace engine
