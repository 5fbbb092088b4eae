#include "engine/action/EaseBackIn.h"

#include <cmath>

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    auto* ease = new EaseBackIn();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseBackIn::ease(float t) const {
    const float overshoot = 1.70158f;
    return t * t * ((overshoot + 1) * t - overshoot);
}

}  // namespace engine
