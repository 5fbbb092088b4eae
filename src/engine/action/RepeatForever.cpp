/*
 * Steps an inner interval action directly and restarts it when it is done. Its own elapsed time
 * does not advance, because step bypasses the base class; the inner action's clock is the one that
 * counts.
 */
#include "engine/action/RepeatForever.h"

namespace engine {

RepeatForever::~RepeatForever() {
    ENGINE_SAFE_RELEASE_NULL(_inner);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action)
        return nullptr;
    auto* repeat = new RepeatForever();
    repeat->initWithDuration(action->getDuration());
    repeat->_inner = action;
    action->retain();
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target)
        return;
    _inner->step(dt);
    // The inner step may have stopped this action, in which case nothing must be restarted.
    if (!_target || !_inner->isDone())
        return;
    // At most one restart per frame, so a zero-length inner action cannot spin.
    double overflow = _inner->getElapsed() - _inner->getDuration();
    _inner->stop();
    _inner->startWithTarget(target);
    // The overflow can be slightly negative, as isDone accepts an elapsed time just short of the
    // duration.
    if (overflow > 0 && _inner->getDuration() > 0)
        _inner->step(static_cast<float>(overflow));
}

}  // namespace engine
