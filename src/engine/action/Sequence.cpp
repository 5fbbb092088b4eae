/*
 * Plays child actions back to back on one target by turning progress into seconds and comparing
 * that with cumulative start times. The create overloads drop nulls and end in initWithActions,
 * which records those times. startWithTarget rewinds the cursor, and update then starts, advances
 * and finishes children as time passes them. _current and _currentStarted together tell which
 * child is running, so stop can reach it.
 */
#include "engine/action/Sequence.h"

#include "engine/base/Factory.h"

namespace engine {

namespace {

// Slack in seconds, so rounding in the float progress does not hold a finished child back for
// another step.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (a)
            list.pushBack(a);
    }
    return create(list);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (a)
            list.push_back(a);
    }
    if (list.empty())
        return nullptr;
    return Factory::create<Sequence>(&Sequence::initWithActions, list);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        _actions.pushBack(action);
        _starts.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here; update increments the index before starting one.
    _current = -1;
    _currentStarted = false;
}

void Sequence::stop() {
    if (_currentStarted && _current >= 0 && _current < static_cast<int>(_actions.size())) {
        _actions.at(static_cast<size_t>(_current))->stop();
    }
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = _target;
    if (!target)
        return;
    const int count = static_cast<int>(_actions.size());
    const double now = t >= 1.0f ? static_cast<double>(_duration) : t * static_cast<double>(_duration);
    while (true) {
        if (!_currentStarted) {
            if (_current + 1 >= count)
                return;
            ++_current;
            _actions.at(static_cast<size_t>(_current))->startWithTarget(target);
            _currentStarted = true;
        }
        FiniteTimeAction* action = _actions.at(static_cast<size_t>(_current));
        const double start = _starts[static_cast<size_t>(_current)];
        const double duration = action->getDuration();
        // At t >= 1 the remaining children finish whatever the rounding. With durations 1 and 3
        // and t 0.5, now is 2: the first finishes and the second gets (2 - 1) / 3.
        if (t >= 1.0f || now + kTimeEpsilon >= start + duration) {
            action->update(1.0f);
            action->stop();
            _currentStarted = false;
            // A stop() of this sequence from inside the action ends the walk.
            if (!_target)
                return;
            continue;
        }
        action->update(duration > 0 ? static_cast<float>((now - start) / duration) : 1.0f);
        return;
    }
}

}  // namespace engine
