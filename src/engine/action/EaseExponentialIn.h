/*
 * Declares an easing curve without state of its own; the progress value alone decides the result
 * of ease.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Exponential start: 2^(10 (t − 1)).
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    // Lets Factory reach the protected constructor.
    friend class engine::Factory;
    EaseExponentialIn() = default;
    ~EaseExponentialIn() override = default;
};

}  // namespace engine
