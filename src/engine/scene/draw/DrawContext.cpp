/*
 * Turns rectangles, pictures and polygons into vertices for the render queue, and keeps the stack
 * of open clips. Quads pass through the retainer, which can cull them and later supply a node's
 * kept quads to drawKept, while polygons go straight to the queue. Pictures are prepared by the
 * backend after culling, and textures stored in bands are split into one quad per band touched.
 * Opening a clip changes the view, the queue and mOpenedClips together, and closeClip undoes them
 * in reverse order.
 */
#include "engine/scene/draw/DrawContext.h"

#include <algorithm>

#include "engine/render/GLBackend.h"
#include "engine/render/LabelCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// NaN makes every ordering comparison false, so a test such as width <= 0 would let it through;
// hence the explicit check.
bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

}  // namespace

float DrawContext::whiteTexel() const { return labels.whiteTexel(); }

// Returns the backend's texture name, where 0 tells drawTexturedRect to draw nothing. A texture
// still waiting for upload is reported to the retainer as a missing picture.
unsigned int DrawContext::prepareTexture(Texture2D* texture) {
    GLBackend::Upload upload = GLBackend::Upload::None;
    const unsigned int name = backend.prepareTexture(texture, stats, upload);
    if (upload == GLBackend::Upload::Waiting) retainer.pictureMissing();
    return name;
}

// True means the node is dealt with, either because its kept quads were queued or because it is
// culled. On false nothing was queued and the caller has to draw the node afresh.
bool DrawContext::drawKept(Node* node, const void* inputs, size_t size, Texture2D* picture) {
    const NodeGeometry* kept = nullptr;
    switch (retainer.findKept(node, inputs, size, kept)) {
        case DrawingRetainer::Kept::None: return false;
        case DrawingRetainer::Kept::Culled: return true;
        case DrawingRetainer::Kept::Quads: break;
    }
    // The texture is prepared only for quads in view, as drawTexturedRect does.
    if (picture && prepareTexture(picture) != kept->texture) return false;
    // Kept vertices come in fours, so 12 of them make 3 quads.
    queue.addQuads(kept->vertices.data(), static_cast<uint32_t>(kept->vertices.size() / 4), kept->kind,
                   kept->texture);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Raw drawing

void DrawContext::drawSolidQuad(const Mat4& t, const Rect& r, const Color4B colors[4]) {
    // Corners run min-min, max-min, min-max, max-max in x and y, and colors follows that order.
    // Both texture coordinates point at the white texel, which leaves the vertex colour unchanged.
    // Alpha is not tested here, since the four corners may differ.
    if (!finiteRect(r) || r.size.width <= 0 || r.size.height <= 0 || retainer.cull(t, r)) return;
    const float w = whiteTexel();
    RenderVertex quad[4] = {
        makeVertex(t, r.getMinX(), r.getMinY(), colors[0], w, w),
        makeVertex(t, r.getMaxX(), r.getMinY(), colors[1], w, w),
        makeVertex(t, r.getMinX(), r.getMaxY(), colors[2], w, w),
        makeVertex(t, r.getMaxX(), r.getMaxY(), colors[3], w, w),
    };
    retainer.emitQuad(quad, TextureKind::Solid, 0);
}

void DrawContext::drawSolidRect(const Mat4& t, const Rect& r, const Color4B& color) {
    if (color.a == 0) return;
    Color4B colors[4] = {color, color, color, color};
    drawSolidQuad(t, r, colors);
}

// Inlined into drawTexturedRect: every picture quad of every frame comes this way.
[[gnu::always_inline]] inline void DrawContext::emitPicture(const Mat4& t, const PictureQuad& q, unsigned int name,
                                                           int width, int height, const Rect& texels,
                                                           const Color4B& color) {
    // Texel rows count downwards while quad y goes up, so y0 takes the bottom row. For texels
    // (64,0) sized 32×16 in a 128×64 texture, u runs from 0.5 to 0.75 and v from 0 to 0.25.
    // Rotated, the same region is 16 wide and 32 high, so u ends at 0.625 and v at 0.5.
    float tw = static_cast<float>(width);
    float th = static_cast<float>(height);
    float left = texels.getMinX() / tw;
    float top = texels.getMinY() / th;
    RenderVertex quad[4];
    if (!q.rotated) {
        float right = texels.getMaxX() / tw;
        float bottom = texels.getMaxY() / th;
        quad[0] = makeVertex(t, q.x0, q.y0, color, left, bottom);
        quad[1] = makeVertex(t, q.x1, q.y0, color, right, bottom);
        quad[2] = makeVertex(t, q.x0, q.y1, color, left, top);
        quad[3] = makeVertex(t, q.x1, q.y1, color, right, top);
    } else {
        // Turned clockwise: the picture's top edge runs down the region's right column.
        float right = (texels.getMinX() + texels.size.height) / tw;
        float bottom = (texels.getMinY() + texels.size.width) / th;
        quad[0] = makeVertex(t, q.x0, q.y0, color, left, top);
        quad[1] = makeVertex(t, q.x1, q.y0, color, left, bottom);
        quad[2] = makeVertex(t, q.x0, q.y1, color, right, top);
        quad[3] = makeVertex(t, q.x1, q.y1, color, right, bottom);
    }
    auto swapUV = [&quad](int a, int b) {
        std::swap(quad[a].u, quad[b].u);
        std::swap(quad[a].v, quad[b].v);
    };
    // Flipping swaps texture coordinates between corners and leaves positions alone. It comes
    // after the turn is resolved, so flipX mirrors the picture left to right as shown, whether or
    // not it is stored turned.
    if (q.flipX) {
        swapUV(0, 1);
        swapUV(2, 3);
    }
    if (q.flipY) {
        swapUV(0, 2);
        swapUV(1, 3);
    }
    retainer.emitQuad(quad, TextureKind::Picture, name);
}

void DrawContext::drawTexturedRect(const Mat4& t, const Rect& r, Texture2D* texture, const Rect& texels,
                                   bool rotated, const Color4B& color, bool flipX, bool flipY) {
    if (!finiteRect(r) || !finiteRect(texels) || r.size.width <= 0 || r.size.height <= 0 || color.a == 0) return;
    // Off screen nothing is uploaded either: pages out of view cost nothing until they scroll in.
    if (retainer.cull(t, r)) return;
    unsigned int name = prepareTexture(texture);
    // For a banded texture the name serves only as this check; emitBands draws with each band's
    // own name.
    if (!name) return;
    const PictureQuad quad{r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY(), rotated, flipX, flipY};
    if (texture->getBands().empty()) {
        emitPicture(t, quad, name, texture->getPixelsWide(), texture->getPixelsHigh(), texels, color);
    } else {
        emitBands(t, quad, texture, texels, color);
    }
}

void DrawContext::emitBands(const Mat4& t, const PictureQuad& quad, Texture2D* texture, const Rect& texels,
                            const Color4B& color) {
    // The region's stored rows (a turned region stores its width as rows), cut at the bands' seams.
    const float top = texels.getMinY(), span = quad.rotated ? texels.size.width : texels.size.height;
    // Where a fraction of those rows lands: turned, along x from the left; else down from the top.
    // Both ends of a seam come from the same fraction, so neighbouring quads share their edge exactly.
    auto edge = [&quad](float f) {
        // Flips are applied here to place each piece, and again in emitPicture to mirror its
        // content. For a turned region only flipX moves pieces, because each one spans the full
        // height.
        if (quad.rotated) return quad.flipX ? quad.x1 - f * (quad.x1 - quad.x0) : quad.x0 + f * (quad.x1 - quad.x0);
        return quad.flipY ? quad.y0 + f * (quad.y1 - quad.y0) : quad.y1 - f * (quad.y1 - quad.y0);
    };
    for (const Texture2D::Band& band : texture->getBands()) {
        // Say the region's rows are 100 to 200, the quad runs from y 0 to 50, and the bands' cores
        // meet at row 128. The first band gives rows 100 to 128, drawn from y 36 to 50, and the
        // second gives rows 128 to 200, drawn from y 0 to 36.
        const float a = std::max(top, float(band.coreFirst)), b = std::min(top + span, float(band.coreEnd));
        // Skips bands outside the region. A region without rows also stops here, so the division
        // by span never sees zero.
        if (!(b > a)) continue;
        const float e0 = edge((a - top) / span), e1 = edge((b - top) / span);
        PictureQuad part = quad;
        Rect sub;
        if (quad.rotated) {
            part.x0 = std::min(e0, e1), part.x1 = std::max(e0, e1);
            // Subtracting firstRow turns a row of the whole texture into a row of this band: with
            // firstRow 127, row 128 becomes row 1. The rows go in as the width because a turned
            // region stores its width as rows.
            sub = Rect(texels.getMinX(), a - band.firstRow, b - a, texels.size.height);
        } else {
            part.y0 = std::min(e0, e1), part.y1 = std::max(e0, e1);
            sub = Rect(texels.getMinX(), a - band.firstRow, texels.size.width, b - a);
        }
        emitPicture(t, part, band.name, texture->getPixelsWide(), band.rows, sub, color);
    }
}


void DrawContext::drawPolygon(const Mat4& t, const Vec2* points, int count, const Color4F& fill, float borderWidth,
                              const Color4F& border) {
    // The upper limit keeps indices within 16 bits: the border needs 4 vertices per edge, so 4096
    // points give at most 16384.
    if (!points || count < 3 || count > 4096) return;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;
    }
    // Fixed scratch space: a polygon never allocates once these have grown.
    static thread_local std::vector<RenderVertex> vertices;
    static thread_local std::vector<uint16_t> indices;
    const float w = whiteTexel();
    Color4B fillColor = toColor4B(fill);
    if (fillColor.a > 0) {
        vertices.clear();
        indices.clear();
        for (int i = 0; i < count; ++i) vertices.push_back(makeVertex(t, points[i].x, points[i].y, fillColor, w, w));
        // A fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4). This fills convex
        // outlines; a concave one could be covered outside its edge.
        for (int i = 1; i + 1 < count; ++i) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(i));
            indices.push_back(static_cast<uint16_t>(i + 1));
        }
        queue.addTriangles(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                           static_cast<uint32_t>(indices.size()), TextureKind::Solid, 0);
    }
    Color4B borderColor = toColor4B(border);
    if (!(borderWidth > 0) || !std::isfinite(borderWidth) || borderColor.a == 0) return;
    // Each edge becomes a quad of the border width centred on it, stretched by half the width at
    // both ends so that the corners close.
    float half = borderWidth / 2;
    vertices.clear();
    indices.clear();
    for (int i = 0; i < count; ++i) {
        // The modulo joins the last point back to the first, closing the outline.
        Vec2 a = points[i], b = points[(i + 1) % count];
        Vec2 d = b - a;
        float length = d.length();
        // Two equal neighbouring points have no direction, and dividing by their zero distance
        // would spoil the vertices.
        if (length <= 0) continue;
        Vec2 dir = d / length;
        // n is perpendicular to the edge and half the border long. For an edge from (0,0) to
        // (10,0) with border 2, the quad spans (-1,-1) to (11,1).
        Vec2 n(-dir.y * half, dir.x * half);
        Vec2 a2 = a - dir * half, b2 = b + dir * half;
        auto base = static_cast<uint16_t>(vertices.size());
        vertices.push_back(makeVertex(t, a2.x - n.x, a2.y - n.y, borderColor, w, w));
        vertices.push_back(makeVertex(t, b2.x - n.x, b2.y - n.y, borderColor, w, w));
        vertices.push_back(makeVertex(t, a2.x + n.x, a2.y + n.y, borderColor, w, w));
        vertices.push_back(makeVertex(t, b2.x + n.x, b2.y + n.y, borderColor, w, w));
        for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    queue.addTriangles(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                       static_cast<uint32_t>(indices.size()), TextureKind::Solid, 0);
}

// ---------------------------------------------------------------------------------------------
// Clips

void DrawContext::openScissor(const Mat4& t, const Size& size) {
    const RenderView::Scissor& s = view.pushScissor(t, size);
    queue.setScissor(true, s.rect[0], s.rect[1], s.rect[2], s.rect[3]);
    mOpenedClips.push_back(Clip::Scissor);
}

// On false nothing was opened, so closeClip must not be called for it. The white rectangle drawn
// between beginStencil and openedStencil forms the mask.
bool DrawContext::openStencilRect(const Mat4& t, const Size& size, bool inverted) {
    if (view.stencilDepth() >= kMaxStencilDepth) return false;
    queue.beginStencil(view.stencilDepth(), inverted);
    drawSolidRect(t, Rect(0, 0, size.width, size.height), Color4B::WHITE);
    openedStencil();
    return true;
}

void DrawContext::openedStencil() {
    // The queue gets the depth from before the push, the same value that beginStencil received;
    // closeClip pops before it reads the depth, so endStencil gets that value too.
    queue.beginStencilContent(view.stencilDepth());
    view.pushStencil();
    mOpenedClips.push_back(Clip::Stencil);
}

void DrawContext::closeClip() {
    if (mOpenedClips.empty()) return;
    const Clip kind = mOpenedClips.back();
    mOpenedClips.pop_back();
    if (kind == Clip::Scissor) {
        // Closing an inner scissor restores the enclosing one; scissoring is switched off only
        // when none remains.
        if (const RenderView::Scissor* s = view.popScissor()) {
            queue.setScissor(true, s->rect[0], s->rect[1], s->rect[2], s->rect[3]);
        } else {
            queue.setScissor(false, 0, 0, 0, 0);
        }
    } else {
        view.popStencil();
        queue.endStencil(view.stencilDepth());
    }
}

// Forgets open clips without queueing any command to end them, unlike closeClip.
void DrawContext::resetClips() {
    mOpenedClips.clear();
    view.resetClips();
}

}  // namespace engine
