#include <algorithm>

#include "engine/render/Texture2D.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

namespace {

// Slice bounds in the source (original picture, x from the left, y from the top) and the
// destination (node space, x from the left, y from the top of the box).
struct Slices {
    float sx[4], sy[4], dx[4], dy[4];
    int count = 3;
};

Slices sliceBounds(ui::Scale9Sprite* nine, const Size& original, const Size& box) {
    Slices s;
    if (!nine->isScale9Enabled()) {
        s.count = 1;
        s.sx[0] = 0, s.sx[1] = original.width, s.sy[0] = 0, s.sy[1] = original.height;
        s.dx[0] = 0, s.dx[1] = box.width, s.dy[0] = 0, s.dy[1] = box.height;
        return s;
    }
    Rect caps = nine->getResolvedCapInsets();
    float left = caps.getMinX(), right = original.width - caps.getMaxX();
    float top = caps.getMinY(), bottom = original.height - caps.getMaxY();
    float kx = left + right > box.width ? box.width / (left + right) : 1;
    float ky = top + bottom > box.height ? box.height / (top + bottom) : 1;
    const float sxs[4] = {0, caps.getMinX(), caps.getMaxX(), original.width};
    const float sys[4] = {0, caps.getMinY(), caps.getMaxY(), original.height};
    const float dxs[4] = {0, left * kx, box.width - right * kx, box.width};
    const float dys[4] = {0, top * ky, box.height - bottom * ky, box.height};
    std::copy(sxs, sxs + 4, s.sx);
    std::copy(sys, sys + 4, s.sy);
    std::copy(dxs, dxs + 4, s.dx);
    std::copy(dys, dys + 4, s.dy);
    return s;
}

// Cuts [s0, s1] to the texels that exist ([lo, hi]) and maps the cut onto [d0, d1].
bool cut(float s0, float s1, float d0, float d1, float lo, float hi, float& a, float& b, float& e0, float& e1) {
    a = std::max(s0, lo);
    b = std::min(s1, hi);
    if (!(b > a) || !(s1 > s0)) return false;
    float k = (d1 - d0) / (s1 - s0);
    e0 = d0 + (a - s0) * k;
    e1 = d0 + (b - s0) * k;
    return e1 > e0;
}

// Nine slices: corners keep their size (shrunk evenly when the box is smaller than both corners),
// edges stretch along one axis, the centre along both. Slice bounds are in the untrimmed picture;
// a trimmed frame covers only part of it, so each slice is cut to the texels that exist.
void emitSlices(DrawContext& context, ui::Scale9Sprite* nine, const Mat4& transform) {
    Texture2D* texture = nine->getTexture();
    SpriteFrame* frame = nine->getSpriteFrame();
    const Size& box = nine->getContentSize();
    if (!texture || !frame || !(box.width > 0) || !(box.height > 0)) return;
    const Rect rect = frame->getRect();
    const Size original = nine->getOriginalSize();
    if (!(rect.size.width > 0) || !(rect.size.height > 0) || !(original.width > 0) || !(original.height > 0)) return;
    const bool rotated = frame->isRotated();
    const Color3B& tint = nine->getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b, nine->getDisplayedOpacity());

    Mat4 t = transform;
    if (nine->isFlippedX()) t = t * Mat4::translation(box.width, 0, 0) * Mat4::scale(-1, 1, 1);
    if (nine->isFlippedY()) t = t * Mat4::translation(0, box.height, 0) * Mat4::scale(1, -1, 1);

    const Slices s = sliceBounds(nine, original, box);
    // Where the trimmed texels sit inside the original picture.
    const Vec2 offset = frame->getOffset();
    const float trimX = (original.width - rect.size.width) / 2 + offset.x;
    const float trimY = (original.height - rect.size.height) / 2 - offset.y;
    for (int row = 0; row < s.count; ++row) {
        float a0, a1, top, bottom;
        if (!cut(s.sy[row], s.sy[row + 1], s.dy[row], s.dy[row + 1], trimY, trimY + rect.size.height, a0, a1, top,
                 bottom)) {
            continue;
        }
        for (int col = 0; col < s.count; ++col) {
            float b0, b1, left, right;
            if (!cut(s.sx[col], s.sx[col + 1], s.dx[col], s.dx[col + 1], trimX, trimX + rect.size.width, b0, b1,
                     left, right)) {
                continue;
            }
            // The slice's texels inside the frame, in the frame's own (unrotated) coordinates.
            float px = b0 - trimX, py = a0 - trimY, pw = b1 - b0, ph = a1 - a0;
            Rect texels = rotated ? Rect(rect.getMinX() + rect.size.height - py - ph, rect.getMinY() + px, pw, ph)
                                  : Rect(rect.getMinX() + px, rect.getMinY() + py, pw, ph);
            Rect destination(left, box.height - bottom, right - left, bottom - top);
            context.drawTexturedRect(t, destination, texture, texels, rotated, color);
        }
    }
}

}  // namespace

void emitScale9(DrawContext& context, Node* node, const Mat4& transform) {
    auto* nine = static_cast<ui::Scale9Sprite*>(node);
    Texture2D* texture = nine->getTexture();
    SpriteFrame* frame = nine->getSpriteFrame();
    if (!texture || !frame) return;
    const Color3B& tint = nine->getDisplayedColor();
    InputKey inputs;
    inputs << texture << frame << texture->getPixelsWide() << texture->getPixelsHigh() << frame->getRect()
           << frame->getOffset() << frame->isRotated() << nine->getResolvedCapInsets() << nine->getOriginalSize()
           << nine->getContentSize() << Color4B(tint.r, tint.g, tint.b, nine->getDisplayedOpacity())
           << nine->isFlippedX() << nine->isFlippedY() << nine->isScale9Enabled();
    if (context.drawKept(node, inputs.bytes, inputs.size, texture)) return;
    context.retainer.beginKeep();
    // Every slice lies inside the box: a box out of view culls them all (and uploads nothing).
    const Rect box(Vec2::ZERO, nine->getContentSize());
    if (!(box.size.width > 0) || !(box.size.height > 0) || !context.retainer.cull(transform, box)) {
        emitSlices(context, nine, transform);
    }
    context.retainer.endKeep(node, transform, inputs.bytes, inputs.size, nullptr, nullptr, &box);
}

}  // namespace engine
