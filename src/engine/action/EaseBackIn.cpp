/*
 * Eases progress with a cubic that first dips below 0.
 */
#include "engine/action/EaseBackIn.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return Factory::create<EaseBackIn>(&EaseBackIn::initWithAction, action);
}

float EaseBackIn::ease(float t) const {
    const float overshoot = 1.70158f;
    // Halfway this is 0.25 * (1.35079 - 1.70158), about -0.088; t = 0 gives 0 and t = 1 gives 1.
    return t * t * ((overshoot + 1) * t - overshoot);
}

}  // namespace engine
