#pragma once

#include "engine/base/Color.h"
#include "engine/scene/LayerColor.h"

namespace engine {

// A layer filled with a linear gradient from the start colour to the end colour along `vector`
// (in the layer's space; (0, −1), top to bottom, by default). With compressed interpolation (the
// default) the gradient is stretched so that both end colours reach the corners for any
// non-axis-aligned vector.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);
    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color) {
        _startColor = color;
        markDrawDirty();
    }
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color) {
        _endColor = color;
        markDrawDirty();
    }
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity) {
        _startOpacity = opacity;
        markDrawDirty();
    }
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity) {
        _endOpacity = opacity;
        markDrawDirty();
    }
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& vector) {
        _alongVector = vector;
        markDrawDirty();
    }
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed) {
        _compressedInterpolation = compressed;
        markDrawDirty();
    }
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    // The end colours as drawn: tinted by the displayed colour, alpha = own opacity × displayed
    // opacity.
    Color4B getDisplayedStartColor4B() const;
    Color4B getDisplayedEndColor4B() const;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    LayerGradient();
    ~LayerGradient() override = default;

    Color3B _startColor = Color3B::BLACK;
    Color3B _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;
};

}  // namespace engine
