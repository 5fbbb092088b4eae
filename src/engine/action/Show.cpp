/*
 * Makes the target visible on update, whatever progress value it is given.
 */
#include "engine/action/Show.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float /*t*/) {
    if (_target)
        _target->setVisible(true);
}

}  // namespace engine
