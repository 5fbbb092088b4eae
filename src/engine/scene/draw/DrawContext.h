#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameStats.h"
#include "engine/render/NodeGeometry.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderView.h"
#include "engine/scene/draw/DrawingRetainer.h"

namespace engine {

class GLBackend;
class LabelCache;
class Node;
class Texture2D;

// What the emitters of the node kinds draw through: quads into the queue by way of the retained
// drawing, pictures prepared by the backend, text from the label cache, and the clips of the visit.
class DrawContext {
public:
    static constexpr int kMaxStencilDepth = 8;  // one stencil bit per nested clip

    DrawContext(RenderQueue& queue, RenderView& view, DrawingRetainer& retainer, LabelCache& labels,
                GLBackend& backend, FrameStats& stats)
        : queue(queue), view(view), retainer(retainer), labels(labels), backend(backend), stats(stats) {}
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    RenderQueue& queue;
    RenderView& view;
    DrawingRetainer& retainer;
    LabelCache& labels;
    GLBackend& backend;
    FrameStats& stats;
    bool ready = false;  // a GL context was there at init: text and pictures can be made

    // --- raw drawing in local coordinates of `transform` ---
    // Corner colours bottom-left, bottom-right, top-left, top-right.
    void drawSolidQuad(const Mat4& transform, const Rect& rect, const Color4B colors[4]);
    void drawSolidRect(const Mat4& transform, const Rect& rect, const Color4B& color);
    // `texels` is the source rectangle in texture pixels, origin top-left. With `rotated` the
    // region is stored turned 90° clockwise in the texture (texels keeps the unrotated size).
    void drawTexturedRect(const Mat4& transform, const Rect& rect, Texture2D* texture, const Rect& texels,
                          bool rotated, const Color4B& color, bool flipX = false, bool flipY = false);
    // A convex polygon with an optional border of `borderWidth` centred on its edges.
    void drawPolygon(const Mat4& transform, const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    // The GL name of a texture (see GLRenderer::prepareTexture).
    unsigned int prepareTexture(Texture2D* texture);
    // Texture coordinate of the centre of the atlas's white corner (both axes).
    float whiteTexel() const;

    // Draws the node from what it kept, when `inputs` (every value its quads were built from) are
    // unchanged and the quads are either all in view or all out of it. False: build them anew.
    // `picture`: the texture of picture quads, prepared (uploaded if need be) when they show.
    bool drawKept(Node* node, const void* inputs, size_t size, Texture2D* picture);

    // --- clips: each open one is closed by closeClip, innermost first ---
    void openScissor(const Mat4& transform, const Size& size);
    // False when the stencil is nested too deep already.
    bool openStencilRect(const Mat4& transform, const Size& size, bool inverted);
    // The stencil has been drawn (between queue.beginStencil and this): its content follows.
    void openedStencil();
    void closeClip();
    bool anyClipOpen() const { return !mOpenedClips.empty(); }
    void resetClips();

private:
    // A destination box (node space) and how the picture lies in it.
    struct PictureQuad {
        float x0, y0, x1, y1;
        bool rotated, flipX, flipY;
    };
    void emitPicture(const Mat4& t, const PictureQuad& quad, unsigned int name, int width, int height,
                     const Rect& texels, const Color4B& color);
    // A picture that went up in bands: one quad per band the region crosses.
    void emitBands(const Mat4& t, const PictureQuad& quad, Texture2D* texture, const Rect& texels,
                   const Color4B& color);

    enum class Clip : uint8_t { Scissor, Stencil };
    std::vector<Clip> mOpenedClips;  // one per clip open in the visit
};

// Every value a node's quads are built from, packed without padding for a byte compare.
struct InputKey {
    unsigned char bytes[NodeGeometry::kKeyBytes];
    size_t size = 0;
    template <class T>
    InputKey& operator<<(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "keys are compared byte for byte");
        if (size + sizeof value <= sizeof bytes) std::memcpy(bytes + size, &value, sizeof value);
        size += sizeof value;  // past the buffer: never kept
        return *this;
    }
};

inline uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

inline Color4B toColor4B(const Color4F& c) { return Color4B(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)); }

// `c` is a straight colour; the vertex carries it premultiplied.
inline RenderVertex makeVertex(const Mat4& t, float x, float y, const Color4B& c, float u, float v) {
    const float* m = t.m;
    RenderVertex out;
    out.x = m[0] * x + m[4] * y + m[12];
    out.y = m[1] * x + m[5] * y + m[13];
    out.z = m[2] * x + m[6] * y + m[14];
    out.r = static_cast<uint8_t>((c.r * c.a + 127) / 255);
    out.g = static_cast<uint8_t>((c.g * c.a + 127) / 255);
    out.b = static_cast<uint8_t>((c.b * c.a + 127) / 255);
    out.a = c.a;
    out.u = u;
    out.v = v;
    return out;
}

}  // namespace engine
