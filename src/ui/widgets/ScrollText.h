#pragma once

#include <string>

#include "engine/ui/Layout.h"

namespace engine {
class ClippingNode;
class Label;
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

// A one-line marquee: a label clipped to a 350 × 50 window that, while scrolling, runs 2 points left
// per frame and re-enters from the right edge once it has left on the left.
class ScrollText : public engine::ui::Layout {
public:
    static ScrollText* create();
    bool init() override;

    void setText(const std::string& text);
    void setFontSize(float size);
    // Acts only on a text wider than the widget: on restarts the scrolling, off stops it and puts the
    // label back at the start.
    void autoScroll(bool on);

    void update(float dt) override;

    engine::Label* getLabel() const { return _label; }
    engine::ClippingNode* getClippingNode() const { return _clipper; }

protected:
    friend class engine::Factory;
    ScrollText() = default;
    ~ScrollText() override = default;

    engine::ui::Scale9Sprite* _mask = nullptr;  // the clipping node's stencil
    engine::ClippingNode* _clipper = nullptr;   // child
    engine::Label* _label = nullptr;            // child of the clipping node
};
