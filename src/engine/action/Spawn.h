#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/Vector.h"

namespace engine {

// Runs actions at the same time; its duration is the longest of theirs. Each action gets its last
// update(1) and stop() at the end of its own duration.
class Spawn : public ActionInterval {
public:
    // Null entries are skipped; null when nothing is left.
    template <typename... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    friend class engine::Factory;
    Spawn() = default;
    ~Spawn() override = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

}  // namespace engine
