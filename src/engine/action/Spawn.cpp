/*
 * Runs child actions side by side on one target. The create overloads drop nulls and end in
 * initWithActions, which takes the longest child duration as the whole. startWithTarget starts the
 * children together, and update rescales the shared elapsed time to each child's own duration.
 * _finished runs parallel to _actions and keeps an ended child from being updated or stopped
 * again.
 */
#include "engine/action/Spawn.h"

#include "engine/base/Factory.h"

#include <algorithm>

namespace engine {

namespace {

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (a)
            list.pushBack(a);
    }
    return create(list);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (a)
            list.push_back(a);
    }
    if (list.empty())
        return nullptr;
    return Factory::create<Spawn>(&Spawn::initWithActions, list);
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        _actions.pushBack(action);
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sizes the flags that update and stop index, and clears those of an earlier run.
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i])
            _actions.at(i)->stop();
        _finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!_target)
        return;
    const double now = t >= 1.0f ? static_cast<double>(_duration) : t * static_cast<double>(_duration);
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i])
            continue;
        FiniteTimeAction* action = _actions.at(i);
        const double duration = action->getDuration();
        if (t >= 1.0f || now + kTimeEpsilon >= duration) {
            // Set before the calls below, so a stop() of this spawn from inside them does not stop
            // the child twice.
            _finished[i] = true;
            action->update(1.0f);
            action->stop();
        } else {
            action->update(static_cast<float>(now / duration));
        }
    }
}

}  // namespace engine
