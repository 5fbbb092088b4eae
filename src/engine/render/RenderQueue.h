#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// One vertex as the GL backend reads it. Positions are in world (design) space: the queue's users
// transform on the CPU, so quads of different nodes share one buffer and one draw call.
struct RenderVertex {
    float x = 0, y = 0, z = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
    uint8_t slot = 0;  // texture unit the fragment samples; written by the queue
    // Text snapped to whole framebuffer pixels carries how far its origin was moved to get there
    // (RenderQueue::markSnapped), so that drawing moved along can snap it again; zero: not snapped.
    uint8_t snap[3] = {0, 0, 0};
};

enum class TextureKind : uint8_t {
    Solid,    // no texture: the vertex colour alone
    Picture,  // an RGBA texture
    Text,     // the label atlas (alpha coverage, tinted by the vertex colour)
};

// Leaves what a resize adds uninitialised: the queue writes every index it adds right after.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using IndexVector = std::vector<uint16_t, UninitializedAllocator<uint16_t>>;

// Vertex colours and textures are premultiplied by alpha (the backend premultiplies pictures when
// it uploads them), so filtering never drags the colour of transparent texels into edges.
enum class BlendMode : uint8_t {
    Normal,    // source over: src + dst * (1 - src.a)
    Additive,  // src + dst (glows)
};

// The frame's command list. The scene visit appends geometry and state changes; geometry that
// shares program, blend mode and a compatible set of textures merges into one Draw. A Draw binds
// up to kPictureSlots picture textures at once (the shader picks one per vertex), so sprites from a
// few atlases, solid quads and text interleave without breaking the batch. Nothing here touches GL,
// and the vectors keep their capacity between frames (no allocation in the steady state).
class RenderQueue {
public:
    static constexpr int kPictureSlots = 7;   // units 0..6; unit 7 is the label atlas
    static constexpr uint8_t kTextSlot = 7;
    static constexpr uint8_t kSolidSlot = 8;
    static constexpr uint32_t kMaxBatchVertices = 65535;  // 16-bit indices

    enum class CommandType : uint8_t { Draw, Scissor, StencilBegin, StencilContent, StencilEnd };

    struct Command {
        CommandType type = CommandType::Draw;
        // Draw
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        uint32_t vertexBase = 0;  // indices of this draw are relative to it
        uint32_t vertexCount = 0;
        uint32_t textures[kPictureSlots] = {};
        uint8_t textureCount = 0;
        BlendMode blend = BlendMode::Normal;
        bool alphaTest = false;
        float alphaThreshold = 1;
        // Scissor: framebuffer pixels, origin bottom-left
        bool scissorEnabled = false;
        int scissor[4] = {0, 0, 0, 0};
        // Stencil: StencilBegin → index of its StencilContent; StencilEnd → index of its
        // StencilBegin. The draws between a Begin and its Content are the stencil geometry.
        int stencilLevel = 0;
        bool stencilInverted = false;
        uint32_t pairedCommand = 0;
    };

    // What the queue was asked to do, in order. Repeating a stretch of a frame's ops makes what the
    // calls that made them made, so a subtree of the scene that did not change is drawn again from
    // the previous frame's ops without visiting it.
    struct Op {
        enum class Type : uint8_t {
            Quads, Triangles, AlphaTest, Scissor, StencilBegin, StencilContent, StencilEnd, Marker
        };
        Type type = Type::Quads;
        TextureKind kind = TextureKind::Solid;
        BlendMode blend = BlendMode::Normal;
        bool flag = false;       // alpha test on, scissor on, stencil inverted
        uint32_t texture = 0;    // or the stencil level
        uint32_t first = 0;      // first vertex in the frame's vertices (Quads, Triangles)
        uint32_t count = 0;      // quads (Quads) or vertices (Triangles)
        uint32_t firstIndex = 0;  // Triangles: their call-relative indices in the op index log
        uint32_t indexCount = 0;
        int32_t rect[4] = {0, 0, 0, 0};
        float threshold = 1;
        void* marker = nullptr;
    };

    // Starts a frame. The frame that ends here is kept as the previous one (its ops, vertices,
    // indices and commands) until the next reset.
    void reset();

    // Appends triangles. `indices` count vertices of this call (0 .. vertexCount - 1). A Picture
    // with texture 0 is dropped (nothing to sample). Returns false when nothing was added.
    bool addTriangles(const RenderVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                      uint32_t indexCount, TextureKind kind, uint32_t texture,
                      BlendMode blend = BlendMode::Normal);
    // A quad in the order bottom-left, bottom-right, top-left, top-right.
    bool addQuad(const RenderVertex quad[4], TextureKind kind, uint32_t texture,
                 BlendMode blend = BlendMode::Normal);

    // `quadCount` quads of 4 vertices each, in addQuad's order, in one call.
    bool addQuads(const RenderVertex* quads, uint32_t quadCount, TextureKind kind, uint32_t texture,
                  BlendMode blend = BlendMode::Normal);

    // While set, geometry is stencil geometry: drawn with the alpha test at this threshold.
    void setAlphaTest(bool enabled, float threshold);

    void setScissor(bool enabled, int x, int y, int width, int height);
    // Stencil clips nest: begin, the stencil geometry, content, the clipped geometry, end.
    void beginStencil(int level, bool inverted);
    void beginStencilContent(int level);
    void endStencil(int level);

    // A note for whoever repeats the ops (a label's atlas entry in use); draws nothing.
    void addMarker(void* marker);
    // Ops logged after this never merge into the ones before: a stretch that starts here can be
    // repeated on its own.
    void sealOps() { mOpSealed = true; }
    uint32_t opCount() const { return static_cast<uint32_t>(mOps.size()); }
    uint32_t previousOpCount() const { return static_cast<uint32_t>(mPreviousOps.size()); }
    const std::vector<Op>& ops() const { return mOps; }
    const std::vector<Op>& previousOps() const { return mPreviousOps; }
    // A translation of drawing from the previous frame. With `resnap`, snapped text lands on the
    // pixels its moved origin rounds to (a fractional move), otherwise it moves as all else does.
    struct Move {
        float dx = 0, dy = 0;          // world
        float scaleX = 1, scaleY = 1;  // framebuffer pixels a world unit
        bool resnap = false;
        bool any() const { return dx != 0 || dy != 0; }
    };
    // Notes on a quad that its origin was rounded to a whole pixel by (shiftX, shiftY) pixels
    // (each within half a pixel); its first vertex must lie on that pixel.
    static void markSnapped(RenderVertex quad[4], float shiftX, float shiftY);
    // Moves a quad; false when a snapped one's moved origin lies so near a half pixel that a
    // visit's float rounding may snap it either way (the quad is then left as it was).
    static bool moveQuad(RenderVertex quad[4], const Move& move);
    // Whether every snapped quad of ops [first, end) of the previous frame can be moved by `move`.
    bool previousQuadsMove(uint32_t first, uint32_t end, const Move& move) const;

    // Repeats ops [first, end) of the previous frame into this one; each marker goes to `onMarker`.
    // With a move, every vertex is moved by it (scissors are not: the caller refuses moving them).
    void repeatPrevious(uint32_t first, uint32_t end, void (*onMarker)(void* context, void* marker),
                        void* context, const Move* move = nullptr);
    // Nothing queued since reset: makes the previous frame this frame's again, whole. False when
    // something was queued already.
    bool restorePrevious();
    // Whether ops [first, end) of this frame draw what ops [previousFirst, previousEnd) of the
    // previous frame drew: the same calls with the same geometry, however they were merged.
    // With a move, the previous ops moved by it: positions within `tolerance` (world units).
    bool sameAsPrevious(uint32_t first, uint32_t end, uint32_t previousFirst, uint32_t previousEnd,
                        const Move* move = nullptr, float tolerance = 0) const;
    const std::vector<RenderVertex>& previousVertices() const { return mPreviousVertices; }
    bool alphaTest() const { return mAlphaTest; }
    // Geometry added while below 255 has its (premultiplied) colours scaled by opacity / 255,
    // except stencil geometry under the alpha test, whose coverage must not change. Reset to 255.
    void setGroupOpacity(uint8_t opacity) { mGroupOpacity = opacity; }
    uint8_t groupOpacity() const { return mGroupOpacity; }
    float alphaThreshold() const { return mAlphaThreshold; }

    const std::vector<RenderVertex>& vertices() const { return mVertices; }
    const IndexVector& indices() const { return mIndices; }
    const std::vector<Command>& commands() const { return mCommands; }
    uint32_t drawCount() const;

private:
    Command* openDraw(TextureKind kind, uint32_t texture, BlendMode blend, uint32_t vertexCount,
                      uint8_t& slot);
    void closeDraw() { mDrawOpen = false; }
    void logQuads(uint32_t first, uint32_t quadCount, TextureKind kind, uint32_t texture, BlendMode blend);
    Op& logOp(Op::Type type);
    void applyGroupOpacity(RenderVertex* vertices, uint32_t count) const;
    // The previous frame's vertices [first, first + count) moved, in scratch space.
    const RenderVertex* movedCopy(uint32_t first, uint32_t count, const Move& move);
    bool appendQuads(const RenderVertex* quads, uint32_t quadCount, TextureKind kind, uint32_t texture,
                     BlendMode blend, const Move* move);

    std::vector<RenderVertex> mVertices;
    IndexVector mIndices;
    std::vector<Command> mCommands;
    std::vector<uint32_t> mOpenStencils;  // indices of StencilBegin commands not yet ended
    bool mDrawOpen = false;
    bool mAlphaTest = false;
    float mAlphaThreshold = 1;
    uint8_t mGroupOpacity = 255;

    std::vector<Op> mOps;
    std::vector<uint16_t> mOpIndices;
    bool mOpSealed = true;
    // The previous frame, swapped in by reset (capacity kept: no allocation in the steady state).
    std::vector<RenderVertex> mPreviousVertices;
    IndexVector mPreviousIndices;
    std::vector<Command> mPreviousCommands;
    std::vector<Op> mPreviousOps;
    std::vector<uint16_t> mPreviousOpIndices;
    std::vector<RenderVertex> mMoved;  // scratch of a moved repeat
};

}  // namespace engine
