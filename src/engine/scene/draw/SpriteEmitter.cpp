/*
 * Draws a sprite as one textured rectangle. The texture, its pixel size and the sprite's drawing
 * values form a key; when drawKept accepts it nothing more is done, otherwise the rectangle is
 * drawn between beginKeep and endKeep.
 */
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

void emitSprite(DrawContext& context, Node* node, const Mat4& t) {
    auto* sprite = static_cast<Sprite*>(node);
    Texture2D* texture = sprite->getTexture();
    if (!texture) return;
    const Rect& rect = sprite->getTextureRect();
    const Vec2& offset = sprite->getOffsetPosition();
    const Color3B& tint = sprite->getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b, sprite->getDisplayedOpacity());
    const bool rotated = sprite->isTextureRectRotated(), flippedX = sprite->isFlippedX(),
               flippedY = sprite->isFlippedY();
    InputKey inputs;
    inputs << texture << texture->getPixelsWide() << texture->getPixelsHigh() << rect << offset << color << rotated
           << flippedX << flippedY;
    if (context.drawKept(node, inputs.bytes, inputs.size, texture)) return;
    context.retainer.beginKeep();
    // Starts at the sprite's offset, not the node's origin. The drawing and endKeep must get the
    // same box.
    const Rect box(offset, rect.size);
    context.drawTexturedRect(t, box, texture, rect, rotated, color, flippedX, flippedY);
    context.retainer.endKeep(node, t, inputs.bytes, inputs.size, nullptr, nullptr, &box);
}

}  // namespace engine
