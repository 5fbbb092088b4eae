/*
 * Only fills time: the duration set at init drives the inherited clock, and update leaves the
 * target untouched.
 */
#include "engine/action/DelayTime.h"

#include "engine/base/Factory.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return Factory::create<DelayTime>(&DelayTime::init, duration);
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

void DelayTime::update(float /*t*/) {}

}  // namespace engine
