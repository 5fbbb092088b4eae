/*
 * Eases progress with a cubic that rises above 1 before the end.
 */
#include "engine/action/EaseBackOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return Factory::create<EaseBackOut>(&EaseBackOut::initWithAction, action);
}

float EaseBackOut::ease(float t) const {
    const float overshoot = 1.70158f;
    // Shifted to run from -1 to 0: t = 0.5 becomes -0.5 and yields about 1.088, while t = 1 yields
    // exactly 1.
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

}  // namespace engine
