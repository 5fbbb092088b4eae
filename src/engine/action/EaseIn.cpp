/*
 * Eases progress by raising it to the power _rate.
 */
#include "engine/action/EaseIn.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return Factory::create<EaseIn>(&EaseIn::initWithAction, action, rate);
}

float EaseIn::ease(float t) const {
    // With a rate of 2, t = 0.5 gives 0.25; a rate of 1 leaves t unchanged.
    return std::pow(t, _rate);
}

}  // namespace engine
