#include "engine/action/FadeOut.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    if (action->init(duration, 0)) {
        action->autorelease();
        return action;
    }
    action->release();
    return nullptr;
}

}  // namespace engine
