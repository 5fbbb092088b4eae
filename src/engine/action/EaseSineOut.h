/*
 * Declares a sine easing curve that adds no fields, so ease works from t alone.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Quarter sine, slow end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseSineOut() = default;
    ~EaseSineOut() override = default;
};

}  // namespace engine
