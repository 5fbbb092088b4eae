#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"

namespace engine {

class GLView;
class Label;
class Texture2D;
struct NodeGeometry;
namespace ui {
class Scale9Sprite;
}

// The OpenGL ES 2.0 backend. A frame is: beginFrame, the scene visit (drawNode / beginChildren /
// endChildren append to the RenderQueue), endFrame (one upload of the frame's vertices and
// indices, then the commands). Needs a current context for init and endFrame; without one, init
// fails and nothing is drawn.
//
// Coordinates: the queue holds world (design) space; a default 3-D camera (fov 60°, eye at
// z = (designHeight / 2) / tan 30°) shows the design area exactly at z = 0, and the viewport
// places it in the frame by the no-border rule (uniform scale to cover, overflow cut evenly).
class GLRenderer : public Renderer {
public:
    struct FrameStats {
        uint32_t drawCalls = 0;
        uint32_t vertices = 0;
        uint32_t indices = 0;
        uint32_t textureUploads = 0;
        uint32_t labelRasterizations = 0;
        uint32_t subtreesRepeated = 0;  // drawn from the last frame's calls without a visit
        uint32_t subtreesChecked = 0;   // checking mode: would have been repeated, visited and compared
        uint32_t subtreesMoved = 0;     // of those repeated, the ones whose drawing was moved along
        bool wholeFrameRepeated = false;  // the scene repeated as a whole: nothing was queued anew
        uint32_t texturesWaiting = 0;  // pictures not drawn yet: their upload waits for a later frame
        double longestUploadSeconds = 0;  // the longest single upload step of the frame
    };

    // Texture bytes uploaded a frame at the most (a picture's rows beyond it go up in later frames),
    // so that a screenful of new pictures never holds up one frame.
    static constexpr size_t kUploadBytesPerFrame = 1 << 20;

    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Builds programs and buffers in the current context. False (logged) without a context.
    bool init();
    // Whether a GL context is current on this thread (nothing logged).
    static bool hasCurrentContext();
    bool isReady() const { return mReady; }

    // Framebuffer size in pixels, and the design area the scene is laid out in.
    void setFrameSize(int width, int height);
    void setDesignResolution(float width, float height);
    int getFrameWidth() const { return mFrameWidth; }
    int getFrameHeight() const { return mFrameHeight; }
    const Size& getDesignResolution() const { return mDesign; }
    // The design area in framebuffer pixels (x, y, width, height); may extend past the frame.
    const float* getViewport() const { return mViewport; }
    const Mat4& getViewProjection() const { return mViewProjection; }
    void setClearColor(const Color4F& color) { mClearColor = color; }
    // Takes the design size and the viewport from the view (whatever its policy); its frame size
    // must be this renderer's. Null changes nothing.
    void syncWithView(const GLView* view);

    void beginFrame();
    void endFrame();
    // beginFrame, visit the scene from the identity, endFrame.
    void renderScene(Node* scene);

    // Waits until the GL has executed everything queued (for timing and read-back).
    void finish();
    // On by default. Off: endFrame does all but hand the frame's commands to the GL (uploads still
    // go up), for counting the CPU side of frames under an instruction counter, where a software
    // GL would take most of the time.
    void setExecuteFrames(bool execute) { mExecute = execute; }

    // Counters of the last finished frame.
    const FrameStats& getFrameStats() const { return mLastStats; }
    // Counters of the frame being queued (before its endFrame).
    const FrameStats& getFrameStatsInProgress() const { return mStats; }

    // Off by default. When on, endFrame leaves the framebuffer alone if the frame's commands,
    // vertices, projection and clear colour are those it last executed and nothing was uploaded:
    // the picture would come out the same. Only for a framebuffer that keeps its last picture
    // (a window that then does not swap, an offscreen surface).
    void setSkipUnchangedFrames(bool skip);
    // The framebuffer no longer holds the last executed frame (drawn over, swapped, lost): the
    // next frame executes.
    void invalidateLastFrame() { mLastExecuted = false; }
    // False when the last endFrame skipped an unchanged frame (nothing to swap or show).
    bool lastFrameDrawn() const { return mLastFrameDrawn; }
    uint64_t getSkippedFrameCount() const { return mSkippedFrames; }

    // On by default: a subtree in which nothing changed since the last frame (no node marked
    // itself dirty, the same world transform, the same clip, projection, atlas and textures) is
    // drawn by repeating the queue calls that drew it then, without visiting it. One whose world
    // transform changed by a translation alone is repeated moved along, where that draws what a
    // visit would: nothing in it was culled, all of it stays in view, its pixel-snapped text moves
    // by whole pixels, and it opens no scissor (rounded to pixels through the projection, a moved
    // one may round otherwise). Elsewhere it is visited.
    void setRetainSubtrees(bool retain) { mRetain = retain; }
    // Checking mode (also turned on by the environment variable NIMBUS_VERIFY_RETAINED=1, which
    // the test presets set): each subtree that would be repeated is visited instead and its fresh
    // drawing compared with what would have been repeated; a difference is logged and aborts.
    void setVerifyRetained(bool verify) { mVerify = verify; }
    bool isVerifyingRetained() const { return mVerify; }

    // --- Renderer ---
    void drawNode(Node* node, const Mat4& transform) override;
    bool beginChildren(Node* node, const Mat4& transform) override;
    void endChildren(Node* node) override;
    bool beginSubtree(Node* node) override;
    void endSubtree(Node* node) override;
    void beginGroupOpacity(uint8_t opacity) override;
    void endGroupOpacity() override;

    // --- raw drawing in local coordinates of `transform` (overlays, tests) ---
    // Corner colours bottom-left, bottom-right, top-left, top-right.
    void drawSolidQuad(const Mat4& transform, const Rect& rect, const Color4B colors[4]);
    void drawSolidRect(const Mat4& transform, const Rect& rect, const Color4B& color);
    // `texels` is the source rectangle in texture pixels, origin top-left. With `rotated` the
    // region is stored turned 90° clockwise in the texture (texels keeps the unrotated size).
    void drawTexturedRect(const Mat4& transform, const Rect& rect, Texture2D* texture, const Rect& texels,
                          bool rotated, const Color4B& color, bool flipX = false, bool flipY = false);
    // A convex polygon with an optional border of `borderWidth` centred on its edges.
    void drawPolygon(const Mat4& transform, const Vec2* points, int count, const Color4F& fill,
                     float borderWidth, const Color4F& border);

    // The GL name of a texture, uploading its CPU pixels on first use; 0 when it has none or its
    // upload waits for the budget of a later frame (the picture is not drawn until then). A texture
    // uploaded in a context that is gone gets its pixels again from its source first.
    unsigned int prepareTexture(Texture2D* texture);

    // Framebuffer pixels as RGBA8888, top row first. False without a context.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    // World point to framebuffer pixels (origin bottom-left).
    Vec2 projectToFramebuffer(const Vec3& world) const;

    RenderQueue& getQueue() { return mQueue; }

private:
    struct ClipState {
        bool scissor = false;
        int rect[4] = {0, 0, 0, 0};
    };
    struct LabelEntry {
        TextDefinition definition;
        uint32_t generation = 0;
        uint64_t lastFrame = 0;
        LabelAtlas::Slot slot;
        unsigned int ownTexture = 0;  // labels too large for the atlas get a texture of their own
        Size contentSize;
        bool empty = true;
    };

    void installNameDeleter();
    // A picture this frame draws without: nothing around it is kept for repeating.
    void waitForUpload();
    // What a repeated subtree's drawing depends on beyond its own nodes. Packed, compared bytewise.
    struct RetainContext {
        uint64_t epoch = 0;   // mRetainEpoch
        uint64_t shared = 0;  // sharedDrawRevision()
        int32_t scissor[4] = {0, 0, 0, 0};
        uint8_t scissorOn = 0;
        uint8_t alphaTest = 0;
        uint8_t stencilDepth = 0;
        uint8_t groupOpacity = 255;
        float threshold = 1;
    };
    RetainContext retainContext() const;
    struct OpenSubtree {
        Node* node = nullptr;
        uint32_t firstOp = 0;
        uint64_t revision = 0;
        uint64_t worldVersion = 0;
        uint64_t taints = 0;
        bool keep = false;
        bool verify = false;  // checking mode: compare with these ops of the previous frame
        uint64_t culls = 0, snaps = 0;  // mCulls, mSnaps when it opened
        struct Move {
            float dx = 0, dy = 0;  // world
            int sx = 0, sy = 0;    // framebuffer pixels
        } move;
        uint32_t previousFirst = 0, previousEnd = 0;
        RetainContext context;
    };
    static void touchLabel(void* renderer, void* entry);
    // Whether the kept drawing of `node` may be repeated moved to its new world transform, and by how much.
    bool movedRepeat(Node* node, OpenSubtree::Move& move);
    enum RetainFlags : uint8_t { kCulledInside = 1, kSnappedText = 2, kScissors = 4, kFlat = 8, kBoundsKnown = 16 };
    // Repeats moved this many frames running are visited afresh: offsets added frame after frame
    // drift by float rounding.
    static constexpr uint8_t kMaxMoves = 16;
    // True when the box (in the space of `t`) lies entirely outside the frame or the open scissor.
    bool isOffscreen(const Mat4& t, const Rect& r) const;
    // The framebuffer area that shows: the frame, cut by the open scissor.
    void visibleWindow(float& x0, float& y0, float& x1, float& y1) const;
    void updateProjection();
    void execute();
    // The frame just queued would draw exactly what the last executed one drew.
    bool sameAsLastExecuted() const;
    void applyScissor(const RenderQueue::Command& c);
    void applyStencil(const RenderQueue::Command& c);
    bool bindDraw(const RenderQueue::Command& c);
    // Texture coordinate of the centre of the atlas's white corner (both axes).
    float whiteTexel() const { return LabelAtlas::kReserved / 2.0f / mAtlas.side(); }
    bool pushScissor(const Mat4& transform, const Size& size);
    void pushStencilRect(const Mat4& transform, const Size& size, bool inverted);
    LabelEntry* prepareLabel(const Node* label, const TextDefinition& definition);
    // The label's quad; its atlas entry (an empty one for an empty text), or null out of view.
    LabelEntry* emitLabel(Label* label, const Mat4& transform, const Color4B& color);
    void uploadToAtlas(const TextBitmap& bitmap, const LabelAtlas::Slot& slot);
    void sweepLabels();

    // --- quads kept with the node between frames (NodeGeometry) ---
    enum class Coverage { Outside, Inside, Partial };
    // Where kept quads lie against the frame and the open scissor.
    Coverage coverage(const NodeGeometry& kept) const;
    // Whether none of the kept quads would be culled now (only asked of planar geometry that
    // coverage() found partly in view, so the design area and viewport are not empty).
    bool everyQuadInView(const NodeGeometry& kept) const;
    // Draws the node from what it kept, when `inputs` (every value its quads were built from) are
    // unchanged and the quads are either all in view or all out of it. False: build them anew.
    // `picture`: the texture of picture quads, prepared (uploaded if need be) when they show.
    bool drawKept(Node* node, const void* inputs, size_t size, Texture2D* picture);
    // Between these the quads a node's drawing emits are recorded; endKeep keeps them when the
    // drawing emitted one or more quads of one texture and culled none. `box` (node space) is
    // added to their bounds when the node's own culling looks at it. When the drawing emitted
    // nothing because `culledBy` (node space, holding every quad it can make) was out of view,
    // that box alone is kept.
    void beginKeep();
    void endKeep(Node* node, const Mat4& transform, const void* inputs, size_t size, const Rect* box,
                 void* extra = nullptr, const Rect* culledBy = nullptr);
    // Every quad of the node drawing goes through here.
    void emitQuad(const RenderVertex quad[4], TextureKind kind, uint32_t texture);

    void drawSprite(Node* node, const Mat4& transform);
    void drawScale9(Node* node, const Mat4& transform);
    void emitScale9(ui::Scale9Sprite* nine, const Mat4& transform);
    void drawLabel(Node* node, const Mat4& transform);
    void drawDrawNode(Node* node, const Mat4& transform);
    void drawLayerColor(Node* node, const Mat4& transform);
    void drawLayerGradient(Node* node, const Mat4& transform);
    bool beginClippingNode(Node* node, const Mat4& transform);

    bool mReady = false;
    struct BatchProgram {
        GLProgram program;
        int mvp = -1;
        int threshold = -1;
        bool failed = false;
    };
    // [alpha test][picture units used], built on first use.
    BatchProgram* program(bool alphaTest, int pictureSlots);
    BatchProgram mPrograms[2][RenderQueue::kPictureSlots + 1];
    unsigned int mVertexBuffer = 0;
    unsigned int mIndexBuffer = 0;
    size_t mVertexBufferBytes = 0;
    size_t mIndexBufferBytes = 0;
    unsigned int mAtlasTexture = 0;
    LabelAtlas mAtlas;
    std::unordered_map<const Node*, LabelEntry> mLabels;
    std::vector<uint8_t> mStaging;
    TextBitmap mBitmap;  // reused by every rasterisation
    bool mAtlasResetPending = false;
    std::unordered_set<unsigned int> mOwnTextures;
    size_t mUploadBudget = kUploadBytesPerFrame;  // left this frame
    int mMaxTextureSide = 0;

    int mFrameWidth = 1920;
    int mFrameHeight = 1080;
    Size mDesign{1920, 1080};
    float mViewport[4] = {0, 0, 1920, 1080};
    Mat4 mViewProjection;
    Color4F mClearColor{0, 0, 0, 1};

    RenderQueue mQueue;
    std::vector<ClipState> mClipStack;  // one entry per open scissor
    int mStencilDepth = 0;
    std::vector<uint8_t> mOpenedClip;   // per beginChildren that returned true: 1 scissor, 2 stencil
    std::vector<uint8_t> mGroupOpacities;  // the queue's group opacity outside each open group
    FrameStats mStats;
    FrameStats mLastStats;
    uint64_t mFrame = 0;
    // The frame that drew the log in use (a frame repeated whole keeps its predecessor's): every
    // label of that log has been used since it.
    uint64_t mLogFrame = 0;
    uint64_t mPreviousLogFrame = 0;
    // Bumped by every change of the design area, viewport or frame size: kept quads (snapped
    // text) may depend on them.
    uint64_t mProjection = 1;
    // Bumped when label entries are swept: kept text quads point at their entry.
    uint64_t mLabelEpoch = 0;
    struct Recording {
        bool active = false;
        bool mixed = false;  // quads of more than one texture, or of several kinds
        uint32_t quads = 0;
        TextureKind kind = TextureKind::Solid;
        uint32_t texture = 0;
        std::vector<RenderVertex> vertices;
    };
    Recording mRecording;
    bool mSkipUnchanged = false;
    bool mLastExecuted = false;  // mExecuted* hold what the framebuffer shows
    bool mLastFrameDrawn = true;
    uint64_t mSkippedFrames = 0;
    std::vector<RenderVertex> mExecutedVertices;
    std::vector<uint16_t> mExecutedIndices;
    std::vector<RenderQueue::Command> mExecutedCommands;
    uint64_t mExecutedProjection = 0;
    Color4F mExecutedClear;
    mutable bool mCulled = false;  // isOffscreen said yes since the recording began
    // Counts of what makes a subtree's drawing depend on where it is: culling, snapped text.
    mutable uint64_t mCulls = 0;
    uint64_t mSnaps = 0;

    uint64_t mSerial = 0;  // unique to this renderer: the owner of the texture names it made
    bool mRetain = true;
    bool mVerify = false;
    bool mExecute = true;
    // Bumped by every change that may make repeated drawing wrong: projection, the atlas reset, a
    // texture name freed (it may be given to another texture).
    uint64_t mRetainEpoch = 1;
    // Bumped when a node that draws what is not in its subtree is visited: the open subtrees
    // around it are not kept.
    uint64_t mTaints = 0;
    std::vector<OpenSubtree> mSubtrees;
    // Each frame's call log has a number; a frame that takes the previous one back whole keeps
    // its number, so what subtrees kept in it stays valid however long the scene rests.
    uint64_t mLogs = 0;
    uint64_t mLog = 0;
    uint64_t mPreviousLog = 0;
};

}  // namespace engine
