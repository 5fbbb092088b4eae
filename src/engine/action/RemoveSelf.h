#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

// Removes the target from its parent (with cleanup by default, which also stops this action's
// sequence). Safe: the action manager keeps the node alive until the frame's actions are done.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

    void update(float t) override;

protected:
    RemoveSelf() = default;
    ~RemoveSelf() override = default;

    bool _cleanup = true;
};

}  // namespace engine
