/*
 * Passes start, stop and progress through to a wrapped action, bending only the progress.
 */
#include "engine/action/ActionEase.h"

namespace engine {

ActionEase::~ActionEase() {
    ENGINE_SAFE_RELEASE_NULL(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action) {
    // A null action is refused before anything is stored; the lifecycle methods use _inner
    // unchecked, so initialise successfully first.
    if (!action)
        return false;
    initWithDuration(action->getDuration());
    _inner = action;
    action->retain();
    return true;
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Progress outside the range is clamped: 1.2 becomes 1 without calling ease.
    _inner->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

}  // namespace engine
