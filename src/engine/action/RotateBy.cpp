/*
 * Turns a node by a fixed amount, spread linearly over the duration from the angle it has at
 * start.
 */
#include "engine/action/RotateBy.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return Factory::create<RotateBy>(&RotateBy::init, duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
    if (!initWithDuration(duration))
        return false;
    _deltaAngle = deltaAngle;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float t) {
    if (!_target)
        return;
    // Built on the stored start angle, so rounding does not pile up: start 30, delta 90, t 0.5
    // gives 75.
    _target->setRotation(_startAngle + _deltaAngle * t);
}

}  // namespace engine
