/*
 * Interpolates both scale axes linearly from the values read at start to the stored end values.
 */
#include "engine/action/ScaleTo.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return Factory::create<ScaleTo>(&ScaleTo::init, duration, scaleX, scaleY);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    if (!initWithDuration(duration))
        return false;
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so changes made to the scale in between are
    // respected.
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target)
        return;
    // Sets the end directly, because start + (end - start) can miss it by a rounding error.
    if (t >= 1.0f) {
        _target->setScale(_endScaleX, _endScaleY);
        return;
    }
    _target->setScale(_startScaleX + (_endScaleX - _startScaleX) * t,
                      _startScaleY + (_endScaleY - _startScaleY) * t);
}

}  // namespace engine
