/*
 * Adds a share of _delta to a start position that is corrected at each update for moves made by
 * others.
 */
#include "engine/action/MoveBy.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return Factory::create<MoveBy>(&MoveBy::init, duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    if (!initWithDuration(duration))
        return false;
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target)
        return;
    // Fold in whatever else moved the node since our last update.
    Vec2 current = _target->getPosition();
    // With a delta of 10 from 0, t = 0.2 sets 2. If something then moves the node to 5, the start
    // becomes 3, and t = 0.4 sets 3 + 4 = 7.
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _delta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

}  // namespace engine
