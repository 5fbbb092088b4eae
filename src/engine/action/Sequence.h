#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/Vector.h"

namespace engine {

// Runs actions one after another; its duration is the sum of theirs. Each action is started when
// the previous one has had its last update(1) and stop(); a long step finishes every action it
// passes, in order. Instant actions run at their point in time.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped (so the usual trailing nullptr is fine); null when nothing is left.
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    const Vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    friend class engine::Factory;
    Sequence() = default;
    ~Sequence() override = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<double> _starts;  // start time of each action
    int _current = -1;            // the started, unfinished action; -1 before the first
    bool _currentStarted = false;
};

}  // namespace engine
