#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target to a position over the duration; the last update puts it exactly there.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class engine::Factory;
    MoveTo() = default;
    ~MoveTo() override = default;
    bool init(float duration, const Vec2& position);

    Vec2 _endPosition;
    Vec2 _startPosition;
};

}  // namespace engine
