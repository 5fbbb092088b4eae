#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

// Fades the target to opacity 0 (from its current opacity).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

protected:
    friend class engine::Factory;
    FadeOut() = default;
    ~FadeOut() override = default;
};

}  // namespace engine
