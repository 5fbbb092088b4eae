#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Scales the target to a factor over the duration; the last update sets it exactly.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    static ScaleTo* create(float duration, float scale);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class engine::Factory;
    ScaleTo() = default;
    ~ScaleTo() override = default;
    bool init(float duration, float scaleX, float scaleY);

    float _startScaleX = 1, _startScaleY = 1;
    float _endScaleX = 1, _endScaleY = 1;
};

}  // namespace engine
