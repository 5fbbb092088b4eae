#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Half sine, slow at both ends.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseSineInOut() = default;
    ~EaseSineInOut() override = default;
};

}  // namespace engine
