#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    if (action->init(duration)) {
        action->autorelease();
        return action;
    }
    action->release();
    return nullptr;
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

void DelayTime::update(float /*t*/) {}

}  // namespace engine
