/*
 * Eases progress with a power curve in the first half and its mirror image in the second.
 */
#include "engine/action/EaseInOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return Factory::create<EaseInOut>(&EaseInOut::initWithAction, action, rate);
}

float EaseInOut::ease(float t) const {
    // With a rate of 2, t = 0.25 becomes 0.5 and gives 0.125, and t = 0.75 becomes 1.5 and gives
    // 0.875.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, _rate);
}

}  // namespace engine
