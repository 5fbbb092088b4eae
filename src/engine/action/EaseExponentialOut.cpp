/*
 * Eases progress so that most of the change falls in the first tenths of t.
 */
#include "engine/action/EaseExponentialOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return Factory::create<EaseExponentialOut>(&EaseExponentialOut::initWithAction, action);
}

float EaseExponentialOut::ease(float t) const {
    // At t = 0 this is 0, and at t = 0.5 it is already 1 - 2^-5 = 0.96875.
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

}  // namespace engine
