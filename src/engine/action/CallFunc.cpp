/*
 * Builds an autoreleased action that stores a function and invokes it on update, ignoring the
 * progress value.
 */
#include "engine/action/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->_function = function;
    action->autorelease();
    return action;
}

void CallFunc::update(float /*t*/) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (_function)
        _function();
}

}  // namespace engine
