/*
 * Interpolates from the position found at start to a fixed end. Each update computes the position
 * afresh, so changes made by others in between are overwritten.
 */
#include "engine/action/MoveTo.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return Factory::create<MoveTo>(&MoveTo::init, duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    if (!initWithDuration(duration))
        return false;
    _endPosition = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target)
        return;
    // Using _endPosition itself at the end avoids float rounding; from x = 10 to 30, t = 0.25
    // gives 15.
    _target->setPosition(t >= 1.0f ? _endPosition : _startPosition + (_endPosition - _startPosition) * t);
}

}  // namespace engine
