#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
namespace ui {
class ImageView;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// Builders shared by the poster items: every part is placed by size, anchor and position, and added
// to its parent at once.
namespace poster_parts {

// The accent of focused titles, scores and poster boxes.
extern const engine::Color3B kAccent;
engine::Color4B opaque(const engine::Color3B& color);

// A text laid out inside a fixed box: the widget keeps the box whatever the text.
engine::ui::Text* fixedText(engine::Node* parent, const std::string& text, const std::string& font,
                            float fontSize, const engine::Color3B& color, const engine::Size& size,
                            const engine::Vec2& anchor, const engine::Vec2& position);
// A picture file stretched to a fixed size (nine-slice when asked); a missing file leaves an empty
// widget of that size.
engine::ui::ImageView* fixedImage(engine::Node* parent, const std::string& file, bool scale9,
                                  const engine::Size& size, const engine::Vec2& anchor,
                                  const engine::Vec2& position);
// A plain container.
engine::ui::Layout* box(engine::Node* parent, const engine::Size& size, const engine::Vec2& anchor,
                        const engine::Vec2& position, int localZOrder = 0);
// A plain container with an opaque solid colour.
engine::ui::Layout* solidBox(engine::Node* parent, const engine::Color3B& color, const engine::Size& size,
                             const engine::Vec2& anchor, const engine::Vec2& position, int localZOrder = 0);

}  // namespace poster_parts
