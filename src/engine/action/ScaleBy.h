#pragma once

#include "engine/action/ScaleTo.h"

namespace engine {

// Multiplies the target's scale by a factor over the duration (relative to its scale at start).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;

protected:
    friend class engine::Factory;
    ScaleBy() = default;
    ~ScaleBy() override = default;

    float _factorX = 1, _factorY = 1;
};

}  // namespace engine
