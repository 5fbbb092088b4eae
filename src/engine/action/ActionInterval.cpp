/*
 * Keeps the clock of a timed action: each step adds dt and turns the elapsed time into a progress
 * value for update.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

namespace {

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    _elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    float t = 1.0f;
    // Same tolerance as isDone, so the step that completes the action also passes exactly 1. A
    // zero duration never reaches the division.
    if (_duration > 0 && _elapsed + kTimeEpsilon < _duration) {
        t = static_cast<float>(std::max(0.0, _elapsed / _duration));
    }
    update(t);
}

bool ActionInterval::isDone() const {
    return _elapsed + kTimeEpsilon >= _duration;
}

}  // namespace engine
