/*
 * Eases progress by raising it to the inverse of _rate.
 */
#include "engine/action/EaseOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return Factory::create<EaseOut>(&EaseOut::initWithAction, action, rate);
}

float EaseOut::ease(float t) const {
    // With a rate of 2 this is the square root: t = 0.25 gives 0.5.
    return std::pow(t, 1.0f / _rate);
}

}  // namespace engine
