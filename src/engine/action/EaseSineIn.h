/*
 * Declares a sine easing curve with no parameters besides the action it is created with.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Quarter sine, slow start.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseSineIn() = default;
    ~EaseSineIn() override = default;
};

}  // namespace engine
