/*
 * Eases progress along the first quarter of a sine wave.
 */
#include "engine/action/EaseSineOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

}  // namespace

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return Factory::create<EaseSineOut>(&EaseSineOut::initWithAction, action);
}

float EaseSineOut::ease(float t) const {
    // The slope is steepest at 0 and flat at a right angle, so t = 0.5 already gives about 0.707.
    return std::sin(t * kHalfPi);
}

}  // namespace engine
