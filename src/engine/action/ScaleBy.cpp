/*
 * Reuses the ScaleTo interpolation with an end scale worked out at start.
 */
#include "engine/action/ScaleBy.h"

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* action = Factory::create<ScaleBy>(&ScaleBy::init, duration, scaleX, scaleY);
    if (!action) return nullptr;
    action->_factorX = scaleX;
    action->_factorY = scaleY;
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the absolute end stored by init. The base call must come first, as it reads the
    // start scale: 2 with factor 1.5 ends at 3.
    _endScaleX = _startScaleX * _factorX;
    _endScaleY = _startScaleY * _factorY;
}

}  // namespace engine
