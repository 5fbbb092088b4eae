/*
 * Drives a colour layer's opacity from the progress that TransitionScene reports, so the layer is
 * opaque when the scenes swap.
 */
#include "engine/core/TransitionFade.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/scene/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return Factory::create<TransitionFade>(&TransitionFade::initWithDuration, duration, scene, color);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    _fadeLayer = LayerColor::create(Color4B(color, 0), _contentSize.width, _contentSize.height);
    addChild(_fadeLayer, 1);
    return true;
}

void TransitionFade::onProgress(float progress) {
    // 0 → 255 over the first half, 255 → 0 over the second.
    float level = progress <= 0.5f ? progress * 2.0f : (1.0f - progress) * 2.0f;
    // The swap allows 1 µs of shortfall, so progress can still be just under 0.5 after it; the
    // layer is then held opaque.
    if (_swapped && progress < 0.5f)
        level = 1.0f;
    // Progress 0.25 gives level 0.5, and 127.5 rounds to 128.
    _fadeLayer->setOpacity(static_cast<uint8_t>(std::lround(level * 255.0f)));
}

}  // namespace engine
