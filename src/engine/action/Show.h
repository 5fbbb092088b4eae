#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;

protected:
    Show() = default;
    ~Show() override = default;
};

}  // namespace engine
