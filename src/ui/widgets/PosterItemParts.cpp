/*
 * Creates the texts, images and boxes that poster items are assembled from, each sized, anchored,
 * positioned and attached to its parent in one call. The public builders set up their widget and
 * leave the attaching to place(), while solidBox() builds on box() and adds a fill. The parent
 * must not be null; it owns the new child, and the returned pointer is for further adjustment.
 * When a widget cannot be created the result is null and the parent is left unchanged.
 */
#include "ui/widgets/PosterItemParts.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/Palette.h"

namespace poster_parts {

const engine::Color3B kAccent = palette::kAccent;

// Text colours carry an alpha value, so the three-channel colours used here get full opacity.
engine::Color4B opaque(const engine::Color3B& color) { return engine::Color4B(color.r, color.g, color.b, 255); }

namespace {

void place(engine::Node* parent, engine::Node* node, const engine::Vec2& anchor, const engine::Vec2& position,
           int localZOrder) {
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    parent->addChild(node, localZOrder);
}

}  // namespace

engine::ui::Text* fixedText(engine::Node* parent, const std::string& text, const std::string& font,
                            float fontSize, const engine::Color3B& color, const engine::Size& size,
                            const engine::Vec2& anchor, const engine::Vec2& position) {
    auto* widget = engine::ui::Text::create(text, font, fontSize);
    if (!widget)
        return nullptr;
    // Turns off fitting to the text first, so that the size set next holds for short and long
    // strings alike.
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(size);
    widget->setTextColor(opaque(color));
    place(parent, widget, anchor, position, 0);
    return widget;
}

engine::ui::ImageView* fixedImage(engine::Node* parent, const std::string& file, bool scale9,
                                  const engine::Size& size, const engine::Vec2& anchor,
                                  const engine::Vec2& position) {
    auto* image = engine::ui::ImageView::create(file);
    if (!image)
        return nullptr;
    if (scale9)
        image->setScale9Enabled(true);
    // Without this the image would take the size of its picture instead of the one requested.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(size);
    place(parent, image, anchor, position, 0);
    return image;
}

// A box has no fill of its own and serves to group children. Its caller picks the z-order, whereas
// fixedText() and fixedImage() use 0 and so stack in the order they are added among siblings at 0.
engine::ui::Layout* box(engine::Node* parent, const engine::Size& size, const engine::Vec2& anchor,
                        const engine::Vec2& position, int localZOrder) {
    auto* layout = engine::ui::Layout::create();
    if (!layout)
        return nullptr;
    layout->setContentSize(size);
    place(parent, layout, anchor, position, localZOrder);
    return layout;
}

engine::ui::Layout* solidBox(engine::Node* parent, const engine::Color3B& color, const engine::Size& size,
                             const engine::Vec2& anchor, const engine::Vec2& position, int localZOrder) {
    auto* layout = box(parent, size, anchor, position, localZOrder);
    // box() has already attached the layout by now, so only the fill remains to be set.
    if (!layout)
        return nullptr;
    layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(color);
    return layout;
}

}  // namespace poster_parts
