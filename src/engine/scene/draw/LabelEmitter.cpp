#include <cmath>

#include "engine/render/LabelCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

namespace {

// Text that is only moved (not scaled, turned or lifted off the plane) lands on whole framebuffer
// pixels: half-pixel positions, common with centred anchors, blur every glyph. `shift` gets how
// far (pixels) the quad's bottom-left corner was moved onto its pixel; false: not snapped.
bool snapToPixels(DrawContext& context, const Mat4& t, float bottom, Mat4& snapped, float shift[2]) {
    snapped = t;
    const float* m = t.m;
    const RenderView& view = context.view;
    if (!(m[0] == 1 && m[5] == 1 && m[1] == 0 && m[4] == 0 && m[2] == 0 && m[6] == 0 && m[14] == 0 && m[3] == 0 &&
          m[7] == 0 && m[15] == 1 && view.design().width > 0)) {
        return false;
    }
    const float scale = view.scaleX();
    if (!(scale > 0)) return false;
    context.retainer.noteSnappedText();
    const float* viewport = view.viewport();
    float x = m[12], y = m[13] + bottom;
    const float px = viewport[0] + x * scale, py = viewport[1] + y * scale;
    shift[0] = std::round(px) - px, shift[1] = std::round(py) - py;
    snapped.m[12] += (std::round(px) - viewport[0]) / scale - x;
    snapped.m[13] += (std::round(py) - viewport[1]) / scale - y;
    return true;
}

// The label's quad; its cache entry (an empty one for an empty text), or null out of view.
LabelCache::Entry* emitText(DrawContext& context, Label* label, const Mat4& t, const Color4B& color) {
    // Labels out of view are not even rasterised until they come into view.
    const Size& content = label->getContentSize();
    if (context.retainer.cull(t, Rect(0, 0, content.width, content.height))) return nullptr;
    LabelCache::Entry* entry = context.labels.prepare(label, label->getTextDefinition(), context.stats);
    // An empty text draws nothing, but its entry goes back all the same: the caller's marker keeps
    // it in use while the frame is repeated, or the sweep drops it and rasterising it again makes
    // the frame after count as changed.
    if (!entry || entry->empty) return entry;
    // The bitmap's top-left is the content box's top-left (a capped bitmap keeps only that corner).
    const float w = static_cast<float>(entry->slot.width), h = static_cast<float>(entry->slot.height);
    const float top = label->getContentSize().height;
    Rect rect(0, top - h, w, h);
    Mat4 snapped;
    float shift[2];
    const bool snaps = snapToPixels(context, t, rect.getMinY(), snapped, shift);
    RenderVertex quad[4];
    if (entry->ownTexture) {
        quad[0] = makeVertex(snapped, rect.getMinX(), rect.getMinY(), color, 0, 1);
        quad[1] = makeVertex(snapped, rect.getMaxX(), rect.getMinY(), color, 1, 1);
        quad[2] = makeVertex(snapped, rect.getMinX(), rect.getMaxY(), color, 0, 0);
        quad[3] = makeVertex(snapped, rect.getMaxX(), rect.getMaxY(), color, 1, 0);
        if (snaps) RenderQueue::markSnapped(quad, shift[0], shift[1]);
        context.retainer.emitQuad(quad, TextureKind::Picture, entry->ownTexture);
        return entry;
    }
    const float side = static_cast<float>(context.labels.atlas().side());
    float u0 = entry->slot.x / side, u1 = (entry->slot.x + w) / side;
    float v0 = entry->slot.y / side, v1 = (entry->slot.y + h) / side;
    quad[0] = makeVertex(snapped, rect.getMinX(), rect.getMinY(), color, u0, v1);
    quad[1] = makeVertex(snapped, rect.getMaxX(), rect.getMinY(), color, u1, v1);
    quad[2] = makeVertex(snapped, rect.getMinX(), rect.getMaxY(), color, u0, v0);
    quad[3] = makeVertex(snapped, rect.getMaxX(), rect.getMaxY(), color, u1, v0);
    if (snaps) RenderQueue::markSnapped(quad, shift[0], shift[1]);
    context.retainer.emitQuad(quad, TextureKind::Text, 0);
    return entry;
}

}  // namespace

void emitLabel(DrawContext& context, Node* node, const Mat4& t) {
    if (!context.ready) return;
    auto* label = static_cast<Label*>(node);
    const Color4B& text = label->getTextColor();
    const Color3B& tint = label->getDisplayedColor();
    Color4B color(static_cast<uint8_t>(text.r * tint.r / 255), static_cast<uint8_t>(text.g * tint.g / 255),
                  static_cast<uint8_t>(text.b * tint.b / 255),
                  static_cast<uint8_t>(text.a * label->getDisplayedOpacity() / 255));
    if (color.a == 0) return;
    const Size& content = label->getContentSize();
    LabelCache& labels = context.labels;
    InputKey inputs;
    inputs << labels.epoch() << label->getDefinitionRevision() << labels.atlas().generation() << content << color;
    if (context.drawKept(node, inputs.bytes, inputs.size, nullptr)) {
        // The entry outlives the kept quads: a sweep changes the epoch in the key.
        context.retainer.noteSnappedText();  // its quads may be snapped: a subtree around it that moves snaps them again
        if (auto* entry = static_cast<LabelCache::Entry*>(node->getGeometry()->extra)) {
            labels.touch(*entry);
            context.queue.addMarker(entry);  // so that repeating this drawing keeps the entry in use too
        }
        return;
    }
    context.retainer.beginKeep();
    LabelCache::Entry* entry = emitText(context, label, t, color);
    if (entry) context.queue.addMarker(entry);
    const Rect box(Vec2::ZERO, content);
    context.retainer.endKeep(node, t, inputs.bytes, inputs.size, &box, entry, &box);
}

}  // namespace engine
