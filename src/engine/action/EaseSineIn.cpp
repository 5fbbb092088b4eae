/*
 * Eases progress along the first quarter of a cosine, turned upside down.
 */
#include "engine/action/EaseSineIn.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

}  // namespace

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return Factory::create<EaseSineIn>(&EaseSineIn::initWithAction, action);
}

float EaseSineIn::ease(float t) const {
    // The angle runs from 0 to a right angle, so t = 0.5 gives 1 - 0.707, about 0.293.
    return 1.0f - std::cos(t * kHalfPi);
}

}  // namespace engine
