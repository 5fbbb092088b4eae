/*
 * Eases progress along half a cosine wave, scaled to run from 0 to 1.
 */
#include "engine/action/EaseSineInOut.h"

#include "engine/base/Factory.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return Factory::create<EaseSineInOut>(&EaseSineInOut::initWithAction, action);
}

float EaseSineInOut::ease(float t) const {
    // The cosine falls from 1 to -1, so t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
    return -0.5f * (std::cos(t * kPi) - 1.0f);
}

}  // namespace engine
