#pragma once

#include "engine/scene/Sprite.h"

// The spinner of the loading overlay: "drawable/loading.png" at 1.5 times its size, turning once a
// second while shown.
class LoadingView : public engine::Sprite {
public:
    static LoadingView* create();
    bool init() override;

    // Shows and spins, or stops and hides.
    void visible(bool on);

protected:
    friend class engine::Factory;
    LoadingView() = default;
    ~LoadingView() override = default;
};
