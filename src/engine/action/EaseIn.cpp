#include "engine/action/EaseIn.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    if (ease->initWithAction(action, rate)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseIn::ease(float t) const {
    return std::pow(t, _rate);
}

}  // namespace engine
