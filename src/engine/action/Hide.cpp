/*
 * Makes its target invisible when updated, and does nothing while it has no target.
 */
#include "engine/action/Hide.h"

#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float /*t*/) {
    if (_target)
        _target->setVisible(false);
}

}  // namespace engine
