/*
 * Eases progress with a power of two that doubles for each tenth of t.
 */
#include "engine/action/EaseExponentialIn.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return Factory::create<EaseExponentialIn>(&EaseExponentialIn::initWithAction, action);
}

float EaseExponentialIn::ease(float t) const {
    // At t = 0.5 this is 2^-5 = 0.03125, and at t = 1 it is 1.
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

}  // namespace engine
