/*
 * Declares a two-sided power curve; one rate, kept by the base class, shapes both halves.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Slow at both ends.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseInOut() = default;
    ~EaseInOut() override = default;
};

}  // namespace engine
