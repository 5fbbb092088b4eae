/*
 * A FadeTo whose end opacity is fixed at 255.
 */
#include "engine/action/FadeIn.h"

#include "engine/base/Factory.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    return Factory::create<FadeIn>(&FadeIn::init, duration, 255);
}

}  // namespace engine
