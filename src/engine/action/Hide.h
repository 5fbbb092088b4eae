/*
 * Declares an instant action without parameters; create is the way in, as the constructor is
 * protected.
 */
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

// Hides the target.
class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;

protected:
    Hide() = default;
    ~Hide() override = default;
};

}  // namespace engine
