/*
 * Turns a node to an absolute angle, fixing the signed turn at start and interpolating along it.
 */
#include "engine/action/RotateTo.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
    return Factory::create<RotateTo>(&RotateTo::init, duration, angle);
}

bool RotateTo::init(float duration, float angle) {
    if (!initWithDuration(duration))
        return false;
    _endAngle = angle;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = std::fmod(target->getRotation(), 360.0f);
    _diff = std::fmod(_endAngle - _startAngle, 360.0f);
    // fmod keeps the dividend's sign, so one full-turn correction is enough: start 350, end 10
    // gives -340, which becomes 20.
    if (_diff > 180.0f)
        _diff -= 360.0f;
    if (_diff < -180.0f)
        _diff += 360.0f;
}

void RotateTo::update(float t) {
    if (!_target)
        return;
    _target->setRotation(_startAngle + _diff * t);
}

}  // namespace engine
