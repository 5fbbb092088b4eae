#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Turns the target by an angle (degrees, clockwise) over the duration.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class engine::Factory;
    RotateBy() = default;
    ~RotateBy() override = default;
    bool init(float duration, float deltaAngle);

    float _deltaAngle = 0;
    float _startAngle = 0;
};

}  // namespace engine
