#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour. The colour's alpha is the node's opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    // Full visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    // The fill as the renderer draws it: displayed colour and displayed opacity.
    Color4B getDisplayedColor4B() const;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    LayerColor();
    ~LayerColor() override = default;
};

}  // namespace engine
