#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

// Fades the target to full opacity (from its current opacity).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

protected:
    friend class engine::Factory;
    FadeIn() = default;
    ~FadeIn() override = default;
};

}  // namespace engine
