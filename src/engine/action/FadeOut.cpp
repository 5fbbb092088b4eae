/*
 * A FadeTo whose end opacity is fixed at 0.
 */
#include "engine/action/FadeOut.h"

#include "engine/base/Factory.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    return Factory::create<FadeOut>(&FadeOut::init, duration, 0);
}

}  // namespace engine
