#include "engine/action/FadeIn.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    if (action->init(duration, 255)) {
        action->autorelease();
        return action;
    }
    action->release();
    return nullptr;
}

}  // namespace engine
