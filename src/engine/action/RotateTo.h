#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Turns the target to an angle (degrees) the short way round; the last update sets
// start + the turn exactly.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class engine::Factory;
    RotateTo() = default;
    ~RotateTo() override = default;
    bool init(float duration, float angle);

    float _endAngle = 0;
    float _startAngle = 0;
    float _diff = 0;
};

}  // namespace engine
