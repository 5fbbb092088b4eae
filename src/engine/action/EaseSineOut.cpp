#include "engine/action/EaseSineOut.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

}  // namespace

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* ease = new EaseSineOut();
    if (ease->initWithAction(action)) {
        ease->autorelease();
        return ease;
    }
    ease->release();
    return nullptr;
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * kHalfPi);
}

}  // namespace engine
