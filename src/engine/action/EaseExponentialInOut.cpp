#include "engine/action/EaseExponentialInOut.h"

#include <cmath>

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    auto* ease = new EaseExponentialInOut();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseExponentialInOut::ease(float t) const {
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

}  // namespace engine
