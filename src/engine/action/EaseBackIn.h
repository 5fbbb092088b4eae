#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Pulls back a little before moving.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseBackIn() = default;
    ~EaseBackIn() override = default;
};

}  // namespace engine
