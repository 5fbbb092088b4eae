/*
 * Eases progress with two mirrored exponential halves that meet at 0.5.
 */
#include "engine/action/EaseExponentialInOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    return Factory::create<EaseExponentialInOut>(&EaseExponentialInOut::initWithAction, action);
}

float EaseExponentialInOut::ease(float t) const {
    // Doubled so that each half spans one unit: t = 0.25 becomes 0.5 and gives 0.5 * 2^-5 =
    // 0.015625, and t = 0.5 takes the second branch and gives 0.5.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

}  // namespace engine
