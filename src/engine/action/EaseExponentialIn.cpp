#include "engine/action/EaseExponentialIn.h"

#include <cmath>

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    auto* ease = new EaseExponentialIn();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseExponentialIn::ease(float t) const {
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

}  // namespace engine
