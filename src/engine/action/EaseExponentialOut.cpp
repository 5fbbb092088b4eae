#include "engine/action/EaseExponentialOut.h"

#include <cmath>

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    auto* ease = new EaseExponentialOut();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseExponentialOut::ease(float t) const {
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

}  // namespace engine
