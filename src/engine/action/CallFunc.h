/*
 * Declares an instant action that holds its own copy of the function, so the caller's
 * std::function may go away after create.
 */
#pragma once

#include <functional>

#include "engine/action/ActionInstant.h"

namespace engine {

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);

    void update(float t) override;

protected:
    CallFunc() = default;
    ~CallFunc() override = default;

    std::function<void()> _function;
};

}  // namespace engine
