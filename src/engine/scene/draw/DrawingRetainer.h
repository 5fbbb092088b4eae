#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameStats.h"
#include "engine/render/NodeGeometry.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Node.h"

namespace engine {

// What the renderer keeps from one frame to the next so that what did not change costs nothing:
// quads kept with a node (NodeGeometry), the log of the ops each subtree queued (repeated whole,
// or moved along by a translation), and the last executed frame (a frame that would draw it again
// is skipped). No GL: it reads and writes the queue and looks at the view.
//
// The checking mode (also turned on by the environment variable NIMBUS_VERIFY_RETAINED=1, which
// the test presets set) visits each subtree that would be repeated and compares its fresh drawing
// with what would have been repeated; a difference is logged and aborts.
class DrawingRetainer {
public:
    DrawingRetainer(RenderQueue& queue, const RenderView& view, FrameStats& stats);
    DrawingRetainer(const DrawingRetainer&) = delete;
    DrawingRetainer& operator=(const DrawingRetainer&) = delete;

    void setRetainSubtrees(bool retain) { mRetain = retain; }
    void setVerifyRetained(bool verify) { mVerify = verify; }
    bool isVerifyingRetained() const { return mVerify; }
    // Markers in repeated ops (label entries) are handed to this, so that what they stand for stays in use.
    void setMarkerToucher(void (*touch)(void* context, void* marker), void* context) {
        mTouch = touch;
        mTouchContext = context;
    }

    // Whatever was kept may now draw wrong: projection, the label atlas reset, a texture name freed.
    void invalidate() { ++mEpoch; }
    void beginFrame(uint64_t frame);
    // The frame that drew the log in use (a frame repeated whole keeps its predecessor's): every
    // label of that log has been used since it.
    uint64_t logFrame() const { return mLogFrame; }
    // During a frame: the frame that drew the log it repeats from. Every label a repeat may draw
    // was used since it.
    uint64_t repeatedLogFrame() const { return mPreviousLogFrame; }

    // --- subtrees (Renderer::beginSubtree / endSubtree) ---
    // True when the subtree was drawn by repeating its ops of the last frame (moved along, maybe).
    bool beginSubtree(Node* node);
    void endSubtree(Node* node);
    // A picture this frame draws without: nothing around it is kept for repeating.
    void pictureMissing() {
        ++mStats.texturesWaiting;
        ++mTaints;
        mRecording.mixed |= mRecording.active;
    }

    // --- quads kept with a node ---
    enum class Kept { None, Culled, Quads };
    // What the node kept, when `inputs` (every value its quads were built from) are unchanged and
    // the quads are either all in view (Quads: `out` holds them) or all out of it (Culled).
    Kept findKept(Node* node, const void* inputs, size_t size, const NodeGeometry*& out);
    // Between these the quads a node's drawing emits are recorded; endKeep keeps them when the
    // drawing emitted one or more quads of one texture and culled none. `box` (node space) is
    // added to their bounds when the node's own culling looks at it. When the drawing emitted
    // nothing because `culledBy` (node space, holding every quad it can make) was out of view,
    // that box alone is kept.
    void beginKeep() {
        mRecording.active = true;
        mRecording.mixed = false;
        mRecording.quads = 0;
        mRecording.vertices.clear();
        mCulled = false;
        mTestsOutsideKeep = mTests;
        mTests = ViewTests();
    }
    void endKeep(Node* node, const Mat4& transform, const void* inputs, size_t size, const Rect* box,
                 void* extra = nullptr, const Rect* culledBy = nullptr);
    // Every quad of the node drawing goes through here.
    void emitQuad(const RenderVertex quad[4], TextureKind kind, uint32_t texture) {
        if (!mQueue.addQuad(quad, kind, texture)) {
            mRecording.mixed |= mRecording.active;  // a dropped quad is not something to repeat blindly
            return;
        }
        if (mRecording.active) record(quad, kind, texture);
    }
    // Culling: true when the box lies out of view. What culling finds makes the drawing around
    // it depend on where it is.
    bool cull(const Mat4& t, const Rect& r) {
        float pixels[4];
        switch (mView.boxOutside(t, r, pixels)) {
            case RenderView::Test::Skipped: return false;
            case RenderView::Test::Inside: mTests.show(pixels[0], pixels[1], pixels[2], pixels[3]); return false;
            case RenderView::Test::Outside: break;
        }
        mCulled = true;
        float x0, y0, x1, y1;
        mView.visibleWindow(x0, y0, x1, y1);
        mTests.cull(pixels, x0, y0, x1, y1);
        return true;
    }
    // Text snapped to whole pixels was drawn (its quads marked RenderQueue::markSnapped): a
    // subtree around it that moves by a fraction of a pixel snaps it again.
    void noteSnappedText() { ++mSnaps; }

    // --- the frame as a whole ---
    // Off by default. When on, a frame whose commands, vertices, projection and clear colour are
    // those last executed, with no texel changed, is not executed (shouldSkipFrame).
    void setSkipUnchangedFrames(bool skip) {
        mSkipUnchanged = skip;
        mLastExecuted = false;
    }
    bool skipsUnchangedFrames() const { return mSkipUnchanged; }
    void invalidateLastFrame() { mLastExecuted = false; }
    // At the end of a frame: true (counted) when it would draw exactly what the framebuffer shows.
    bool shouldSkipFrame(uint64_t projection, const Color4F& clear, bool texelsChanged);
    // The frame just queued went to the framebuffer.
    void frameExecuted(uint64_t projection, const Color4F& clear);
    bool lastFrameDrawn() const { return mLastFrameDrawn; }
    uint64_t skippedFrameCount() const { return mSkippedFrames; }

private:
    // What a repeated subtree's drawing depends on beyond its own nodes. Packed, compared bytewise.
    struct RetainContext {
        uint64_t epoch = 0;   // mEpoch
        uint64_t shared = 0;  // sharedDrawRevision()
        int32_t scissor[4] = {0, 0, 0, 0};
        uint8_t scissorOn = 0;
        uint8_t alphaTest = 0;
        uint8_t stencilDepth = 0;
        uint8_t groupOpacity = 255;
        float threshold = 1;
    };
    using Move = RenderQueue::Move;
    // What the culling tests of a subtree's visit found, in framebuffer pixels. Of the boxes
    // culled on each side of the view, the edge nearest to it (the largest right edge of those
    // left of it, the largest top of those below it, the smallest left edge of those right of it,
    // the smallest bottom of those above it); of the boxes drawn, the edges nearest to leaving it
    // (the largest left and bottom, the smallest right and top). Moved so that every culled box
    // stays beyond its side and no drawn box leaves the view, the subtree culls and draws what it did.
    struct ViewTests {
        float culled[4] = {-INFINITY, -INFINITY, INFINITY, INFINITY};
        float shown[4] = {-INFINITY, -INFINITY, INFINITY, INFINITY};
        bool anyCulled() const {
            return culled[0] > -INFINITY || culled[1] > -INFINITY || culled[2] < INFINITY || culled[3] < INFINITY;
        }
        // A box out of the window: filed under the first side it lies beyond.
        void cull(const float* box, float x0, float y0, float x1, float y1) {
            if (box[2] <= x0) {
                culled[0] = std::max(culled[0], box[2]);
            } else if (box[0] >= x1) {
                culled[2] = std::min(culled[2], box[0]);
            } else if (box[3] <= y0) {
                culled[1] = std::max(culled[1], box[3]);
            } else {
                culled[3] = std::min(culled[3], box[1]);
            }
        }
        void show(float minX, float minY, float maxX, float maxY) {
            shown[0] = std::max(shown[0], minX), shown[1] = std::max(shown[1], minY);
            shown[2] = std::min(shown[2], maxX), shown[3] = std::min(shown[3], maxY);
        }
        void add(const float* c, const float* s) {
            culled[0] = std::max(culled[0], c[0]), culled[1] = std::max(culled[1], c[1]);
            culled[2] = std::min(culled[2], c[2]), culled[3] = std::min(culled[3], c[3]);
            show(s[0], s[1], s[2], s[3]);
        }
    };
    struct OpenSubtree {
        Node* node = nullptr;
        uint32_t firstOp = 0;
        uint64_t revision = 0;
        uint64_t worldVersion = 0;
        uint64_t taints = 0;
        bool keep = false;
        bool verify = false;  // checking mode: compare with these ops of the previous frame
        uint64_t snaps = 0, scissors = 0;  // mSnaps, scissors pushed when it opened
        Move move;
        ViewTests outside;  // mTests of the subtrees around, while this one is open
        uint32_t previousFirst = 0, previousEnd = 0;
        RetainContext context;
    };
    struct Recording {
        bool active = false;
        bool mixed = false;  // quads of more than one texture, or of several kinds
        uint32_t quads = 0;
        TextureKind kind = TextureKind::Solid;
        uint32_t texture = 0;
        std::vector<RenderVertex> vertices;
    };
    enum RetainFlags : uint8_t { kCulledInside = 1, kSnappedText = 2, kScissors = 4 };
    // Repeats moved this many frames running are visited afresh: offsets added frame after frame
    // drift by float rounding, and so do the snap shifts of text (RenderQueue::moveQuad).
    static constexpr uint8_t kMaxMoves = 16;

    RetainContext retainContext() const;
    void record(const RenderVertex quad[4], TextureKind kind, uint32_t texture);
    // Repeats the kept ops of `node` (the whole last frame when they are all of it).
    void repeat(Node* node, Node::RetainedDrawing& kept, bool valid, bool moved, const Move& move);
    // Whether the kept drawing of `node` may be repeated moved to its new world transform, and by how much.
    bool movedRepeat(Node* node, Move& move);

    RenderQueue& mQueue;
    const RenderView& mView;
    FrameStats& mStats;
    void (*mTouch)(void*, void*) = nullptr;
    void* mTouchContext = nullptr;

    bool mRetain = true;
    bool mVerify = false;
    // Bumped by every change that may make repeated drawing wrong.
    uint64_t mEpoch = 1;
    // Bumped when a node that draws what is not in its subtree is visited: the open subtrees
    // around it are not kept.
    uint64_t mTaints = 0;
    // The subtrees open, [0, mOpen); records past it are kept for reuse (filled anew each time).
    std::vector<OpenSubtree> mSubtrees;
    size_t mOpen = 0;
    OpenSubtree& pushSubtree() {
        if (mOpen == mSubtrees.size()) mSubtrees.emplace_back();
        return mSubtrees[mOpen++];
    }
    // Each frame's call log has a number; a frame that takes the previous one back whole keeps
    // its number, so what subtrees kept in it stays valid however long the scene rests.
    uint64_t mLogs = 0;
    uint64_t mLog = 0;
    uint64_t mPreviousLog = 0;
    uint64_t mLogFrame = 0;
    uint64_t mPreviousLogFrame = 0;

    Recording mRecording;
    bool mCulled = false;  // cull said yes since the recording began
    // What makes a subtree's drawing depend on where it is: what culling found in the innermost
    // subtree open, the count of snapped texts.
    ViewTests mTests;
    ViewTests mTestsOutsideKeep;  // mTests while a node's drawing is recorded
    uint64_t mSnaps = 0;
    uint64_t mRepeatedScissors = 0;  // subtrees with scissors repeated
    uint64_t scissorCount() const { return mView.scissorsPushed() + mRepeatedScissors; }

    bool mSkipUnchanged = false;
    bool mLastExecuted = false;  // mExecuted* hold what the framebuffer shows
    bool mLastFrameDrawn = true;
    uint64_t mSkippedFrames = 0;
    std::vector<RenderVertex> mExecutedVertices;
    std::vector<uint16_t> mExecutedIndices;
    std::vector<RenderQueue::Command> mExecutedCommands;
    uint64_t mExecutedProjection = 0;
    Color4F mExecutedClear;
};

}  // namespace engine
