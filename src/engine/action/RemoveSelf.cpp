/*
 * Detaches its target from the parent when updated, passing on the cleanup flag chosen at
 * creation; without a target it does nothing.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    action->autorelease();
    return action;
}

void RemoveSelf::update(float /*t*/) {
    if (_target)
        _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
