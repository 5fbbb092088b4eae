/*
 * Turns elapsed time into a position between two points. start() sets the clock to zero, and
 * advance() adds a frame step and clears the running flag on arrival. positionAt() does the
 * mapping without changing any state.
 */
#include "engine/ui/ScrollViewMotion.h"

#include <cmath>

namespace engine {
namespace ui {

void ScrollViewMotion::start(const Vec2& from, const Vec2& to, float duration, bool attenuated) {
    _start = from;
    _destination = to;
    // NaN compares false both ways: treat it like zero so the motion cannot hang.
    _duration = (duration > 0 && std::isfinite(duration)) ? duration : 0.0f;
    _attenuated = attenuated;
    _elapsed = 0;
    _running = true;
}

// The negated test also sends NaN to 0. Attenuated, half the time covers 1 - 0.5³ = 0.875 of the
// way.
float ScrollViewMotion::progress(float fraction, bool attenuated) {
    if (!(fraction > 0))
        return 0.0f;
    if (fraction >= 1)
        return 1.0f;
    if (!attenuated)
        return fraction;
    const float rest = 1.0f - fraction;
    return 1.0f - rest * rest * rest;
}

Vec2 ScrollViewMotion::positionAt(double elapsed) const {
    // Returning the stored destination keeps interpolation rounding out of the final position, and
    // a zero duration never reaches the division below.
    if (_duration <= 0 || elapsed >= _duration - kEndTolerance)
        return _destination;
    const float share = progress(static_cast<float>(elapsed / _duration), _attenuated);
    return _start + (_destination - _start) * share;
}

Vec2 ScrollViewMotion::advance(float dt) {
    if (!_running)
        return _destination;
    // A negative or non-finite step leaves the clock where it is.
    if (dt > 0 && std::isfinite(dt))
        _elapsed += dt;
    if (_duration <= 0 || _elapsed >= _duration - kEndTolerance) {
        _running = false;
        return _destination;
    }
    return positionAt(_elapsed);
}

}  // namespace ui
}  // namespace engine
