/*
 * Opens the clip that a node asks for around its children, as a stencil mask or a scissor
 * rectangle on the draw context. emitClip picks the kind, and its result tells the caller whether
 * a clip was opened and so has to be closed again.
 */
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

namespace {

bool openClippingNode(DrawContext& context, Renderer& visitor, Node* node, const Mat4& t) {
    auto* clipper = static_cast<ClippingNode*>(node);
    Node* stencil = clipper->getStencil();
    if (!stencil) return false;  // nothing to clip against: the children show as they are
    if (context.view.stencilDepth() >= DrawContext::kMaxStencilDepth) {
        log("GLRenderer: clipping nested deeper than %d levels; %s draws unclipped", DrawContext::kMaxStencilDepth,
            node->getDescription().c_str());
        return false;
    }
    RenderQueue& queue = context.queue;
    queue.beginStencil(context.view.stencilDepth(), clipper->isInverted());
    float threshold = clipper->getAlphaThreshold();
    // A threshold of 1 or more leaves the test off, and a negative one counts as 0. The test is
    // reset after the visit so that it applies to the mask alone.
    if (threshold < 1) queue.setAlphaTest(true, std::max(0.0f, threshold));
    stencil->visit(&visitor, t, 0);
    queue.setAlphaTest(false, 1);
    context.openedStencil();
    return true;
}

}  // namespace

bool emitClip(DrawContext& context, Renderer& visitor, Node* node, const Mat4& transform) {
    switch (node->getChildClip()) {
        case ChildClip::ClippingNode: return openClippingNode(context, visitor, node, transform);
        case ChildClip::Box:
        case ChildClip::StencilBox: break;
        default: return false;
    }
    const Size& size = node->getContentSize();
    // A stencil clip of a box that is not turned is the same as a scissor, which costs no extra draws.
    const float* m = transform.m;
    // Scaling and shifting in x and y may vary; turning, skewing, depth and perspective may not.
    // Only StencilBox depends on this: a plain Box gets a scissor even when turned.
    const bool axisAligned = m[1] == 0 && m[4] == 0 && m[2] == 0 && m[6] == 0 && m[3] == 0 && m[7] == 0 &&
                             m[15] == 1 && m[14] == 0;
    if (node->getChildClip() == ChildClip::StencilBox && !axisAligned) {
        return context.openStencilRect(transform, size, false);
    }
    context.openScissor(transform, size);
    return true;
}

}  // namespace engine
