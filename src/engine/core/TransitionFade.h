#pragma once

#include "engine/base/Color.h"
#include "engine/core/TransitionScene.h"

namespace engine {

class LayerColor;

// Fades the outgoing scene out through a colour (black by default) and the incoming one in: a
// full-screen colour layer on top goes from opacity 0 to 255 over the first half and from 255 to 0
// over the second half; the outgoing scene shows in the first half, the incoming one in the second.
// Callback order and timing: see TransitionScene.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    LayerColor* getFadeLayer() const { return _fadeLayer; }

protected:
    friend class engine::Factory;
    TransitionFade() = default;
    ~TransitionFade() override = default;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void onProgress(float progress) override;

    LayerColor* _fadeLayer = nullptr;  // child
};

}  // namespace engine
