/*
 * Declares an easing curve that keeps no fields of its own, so ease depends on nothing but t.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Exponential end: 1 − 2^(−10 t).
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    // Grants Factory the protected constructor and destructor.
    friend class engine::Factory;
    EaseExponentialOut() = default;
    ~EaseExponentialOut() override = default;
};

}  // namespace engine
