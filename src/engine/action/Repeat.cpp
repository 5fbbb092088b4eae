/*
 * Maps its own progress onto consecutive rounds of an inner action. The total duration is the
 * inner one times the count, and update finishes the rounds that progress has passed before it
 * advances the current one. _innerRunning pairs each start of the inner action with one stop.
 */
#include "engine/action/Repeat.h"

namespace engine {

namespace {

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Repeat::~Repeat() {
    ENGINE_SAFE_RELEASE_NULL(_inner);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    // Zero rounds are refused like a null action, so callers must expect a null result.
    if (!action || times == 0)
        return nullptr;
    auto* repeat = new Repeat();
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->_inner = action;
    action->retain();
    repeat->_times = times;
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void Repeat::stop() {
    // Between rounds, and after the last one, the inner action has already been stopped.
    if (_innerRunning)
        _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = _target;
    if (!target)
        return;
    // Progress counted in rounds of the inner action.
    const double rounds = t >= 1.0f ? static_cast<double>(_times) : t * static_cast<double>(_times);
    // A long frame can finish several rounds: with 4 rounds, t = 0.6 means 2.4 rounds, so two end
    // with update(1) and the third gets about 0.4. At t = 1 the remaining rounds all run, whatever
    // the rounding.
    while (_completed < _times && (t >= 1.0f || rounds + kTimeEpsilon >= _completed + 1.0)) {
        if (!_innerRunning) {
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
        _inner->update(1.0f);
        _inner->stop();
        _innerRunning = false;
        ++_completed;
        // The inner action may have led to this action being stopped, so _target is checked before
        // another round starts.
        if (!_target)
            return;
    }
    if (_completed >= _times)
        return;
    if (!_innerRunning) {
        _inner->startWithTarget(target);
        _innerRunning = true;
    }
    _inner->update(static_cast<float>(rounds - _completed));
}

}  // namespace engine
