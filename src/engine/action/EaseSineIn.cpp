#include "engine/action/EaseSineIn.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

}  // namespace

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    auto* ease = new EaseSineIn();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * kHalfPi);
}

}  // namespace engine
