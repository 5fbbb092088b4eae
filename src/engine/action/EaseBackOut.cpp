#include "engine/action/EaseBackOut.h"

#include <cmath>

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    auto* ease = new EaseBackOut();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseBackOut::ease(float t) const {
    const float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

}  // namespace engine
