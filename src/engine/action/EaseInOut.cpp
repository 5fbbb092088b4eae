#include "engine/action/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    if (ease->initWithAction(action, rate)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, _rate);
}

}  // namespace engine
