/*
 * Interpolates the target's opacity between the value found at start and the one given to create.
 */
#include "engine/action/FadeTo.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return Factory::create<FadeTo>(&FadeTo::init, duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    if (!initWithDuration(duration))
        return false;
    _toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so a restarted fade begins from the opacity the node has by
    // then.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target)
        return;
    float value = _fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * t;
    // Rounds instead of truncating: from 255 to 0, t = 0.5 gives 127.5 and sets 128.
    _target->setOpacity(t >= 1.0f ? _toOpacity : static_cast<uint8_t>(std::lround(value)));
}

}  // namespace engine
