#include "engine/scene/draw/DrawingRetainer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/SharedDrawRevision.h"

namespace engine {

namespace {

bool planarTransform(const float* m) {
    return m[2] == 0 && m[6] == 0 && m[14] == 0 && m[3] == 0 && m[7] == 0 && m[15] == 1;
}

bool sameCommand(const RenderQueue::Command& a, const RenderQueue::Command& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case RenderQueue::CommandType::Draw:
            return a.firstIndex == b.firstIndex && a.indexCount == b.indexCount && a.vertexBase == b.vertexBase &&
                   a.vertexCount == b.vertexCount && a.textureCount == b.textureCount &&
                   std::equal(a.textures, a.textures + a.textureCount, b.textures) && a.blend == b.blend &&
                   a.alphaTest == b.alphaTest && a.alphaThreshold == b.alphaThreshold;
        case RenderQueue::CommandType::Scissor:
            return a.scissorEnabled == b.scissorEnabled && std::equal(a.scissor, a.scissor + 4, b.scissor);
        default:
            return a.stencilLevel == b.stencilLevel && a.stencilInverted == b.stencilInverted &&
                   a.pairedCommand == b.pairedCommand;
    }
}

}  // namespace

DrawingRetainer::DrawingRetainer(RenderQueue& queue, const RenderView& view, FrameStats& stats)
    : mQueue(queue), mView(view), mStats(stats) {
    const char* verify = std::getenv("NIMBUS_VERIFY_RETAINED");
    mVerify = verify && std::strcmp(verify, "1") == 0;
}

void DrawingRetainer::beginFrame(uint64_t frame) {
    mOpen = 0;
    mTests = ViewTests();
    mPreviousLog = mLog;
    mLog = ++mLogs;
    mPreviousLogFrame = mLogFrame;
    mLogFrame = frame;
}

// ---------------------------------------------------------------------------------------------
// Quads kept with a node

DrawingRetainer::Kept DrawingRetainer::findKept(Node* node, const void* inputs, size_t size,
                                                const NodeGeometry*& out) {
    const NodeGeometry* kept = node->getGeometry();
    if (!kept || !kept->matches(this, node->getWorldVersion(), mView.projectionStamp(), inputs, size)) {
        return Kept::None;
    }
    const RenderView::Coverage where = mView.coverage(*kept);
    // Out of view, the bounds stand for every box a visit would test.
    const float scaleX = mView.scaleX(), scaleY = mView.scaleY();
    const bool tested = kept->planar && scaleX > 0 && scaleY > 0;
    const float* viewport = mView.viewport();
    const float minX = viewport[0] + kept->minX * scaleX, minY = viewport[1] + kept->minY * scaleY;
    const float maxX = viewport[0] + kept->maxX * scaleX, maxY = viewport[1] + kept->maxY * scaleY;
    if (where == RenderView::Coverage::Outside) {
        if (tested) {
            float x0, y0, x1, y1;
            mView.visibleWindow(x0, y0, x1, y1);
            const float box[4] = {minX, minY, maxX, maxY};
            mTests.cull(box, x0, y0, x1, y1);
        }
        return Kept::Culled;
    }
    // Nothing kept but the box it was culled by: only out of view is there nothing to do.
    if (kept->vertices.empty()) return Kept::None;
    // Kept quads were all in view when made; they still hold if each one still is.
    if (where == RenderView::Coverage::Partial && (!kept->quadsCull || !mView.everyQuadInView(*kept))) {
        return Kept::None;
    }
    mTests.show(kept->shown[0], kept->shown[1], kept->shown[2], kept->shown[3]);
    out = kept;
    return Kept::Quads;
}

void DrawingRetainer::record(const RenderVertex quad[4], TextureKind kind, uint32_t texture) {
    Recording& r = mRecording;
    if (r.quads == 0) {
        r.kind = kind;
        r.texture = texture;
    } else if (kind != r.kind || texture != r.texture) {
        r.mixed = true;
    }
    r.vertices.insert(r.vertices.end(), quad, quad + 4);
    ++r.quads;
}

void DrawingRetainer::endKeep(Node* node, const Mat4& t, const void* inputs, size_t size, const Rect* box,
                              void* extra, const Rect* culledBy) {
    Recording& r = mRecording;
    r.active = false;
    const ViewTests tests = mTests;
    mTests = mTestsOutsideKeep;
    mTests.add(tests.culled, tests.shown);
    if (culledBy && mCulled && r.quads == 0) {
        // Wholly out of view by this box: keep the box, so that the next frames skip the node
        // at the cost of one bounds test until it may come into view.
        r.vertices.clear();
        r.kind = TextureKind::Solid;
        r.texture = 0;
        mCulled = false;
        box = culledBy;
    } else if (r.quads == 0) {
        mCulled = true;  // nothing to keep
    }
    // Only quads made from the node's own cached world transform can be keyed on its version.
    const bool keep = !mCulled && !r.mixed && size <= NodeGeometry::kKeyBytes &&
                      &t == &node->getVisitedWorldTransform();
    if (!keep) {
        if (NodeGeometry* g = node->getGeometry()) g->owner = nullptr;
        return;
    }
    NodeGeometry& g = node->geometry();
    g.owner = this;
    g.worldVersion = node->getWorldVersion();
    g.projection = mView.projectionStamp();
    std::memcpy(g.key, inputs, size);
    g.keySize = size;
    g.extra = extra;
    g.kind = r.kind;
    g.texture = r.texture;
    const float* m = t.m;
    g.planar = planarTransform(m);
    g.quadsCull = box == nullptr;
    std::copy(tests.shown, tests.shown + 4, g.shown);
    g.vertices.assign(r.vertices.begin(), r.vertices.end());
    g.minX = g.minY = INFINITY;
    g.maxX = g.maxY = -INFINITY;
    auto extend = [&g](float x, float y) {
        g.minX = std::min(g.minX, x), g.maxX = std::max(g.maxX, x);
        g.minY = std::min(g.minY, y), g.maxY = std::max(g.maxY, y);
    };
    for (const RenderVertex& v : g.vertices) extend(v.x, v.y);
    if (box) {
        for (float x : {box->getMinX(), box->getMaxX()}) {
            for (float y : {box->getMinY(), box->getMaxY()}) extend(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Subtrees

DrawingRetainer::RetainContext DrawingRetainer::retainContext() const {
    static_assert(sizeof(RetainContext) == sizeof(Node::RetainedDrawing::context), "packed: compared byte for byte");
    RetainContext c;
    c.epoch = mEpoch;
    c.shared = sharedDrawRevision();
    if (const RenderView::Scissor* scissor = mView.openScissor()) {
        c.scissorOn = 1;
        std::copy(scissor->rect, scissor->rect + 4, c.scissor);
    }
    c.alphaTest = mQueue.alphaTest() ? 1 : 0;
    c.threshold = mQueue.alphaTest() ? mQueue.alphaThreshold() : 1;
    c.stencilDepth = static_cast<uint8_t>(std::min(mView.stencilDepth(), 255));
    c.groupOpacity = mQueue.groupOpacity();
    return c;
}

bool DrawingRetainer::beginSubtree(Node* node) {
    if (!mRetain || !node) return false;
    if (!node->canRetainDrawing()) {
        // What it draws may change with nothing in its subtree marked: neither it nor the
        // subtrees around it can be repeated.
        OpenSubtree& open = pushSubtree();
        open.node = node;
        open.keep = false;
        open.taints = ++mTaints;
        open.outside = mTests;
        mTests = ViewTests();
        return false;
    }
    const RetainContext context = retainContext();
    Node::RetainedDrawing& kept = node->retainedDrawing();
    const bool same = kept.owner == this && kept.frame == mPreviousLog && kept.revision == node->getSubtreeRevision() &&
                      kept.endOp <= mQueue.previousOpCount() &&
                      std::memcmp(kept.context, &context, sizeof context) == 0;
    const bool valid = same && kept.worldVersion == node->getWorldVersion();
    Move move;
    const bool moved = same && !valid && movedRepeat(node, move);
    if ((valid || moved) && !mVerify) {
        repeat(node, kept, valid, moved, move);
        return true;
    }
    mQueue.sealOps();
    OpenSubtree& open = pushSubtree();
    open.node = node;
    open.context = context;
    open.move = move;
    open.firstOp = mQueue.opCount();
    open.revision = node->getSubtreeRevision();
    open.worldVersion = node->getWorldVersion();
    open.taints = mTaints;
    open.snaps = mSnaps;
    open.scissors = scissorCount();
    open.outside = mTests;
    mTests = ViewTests();
    open.keep = true;
    open.verify = valid || moved;
    if (valid || moved) ++mStats.subtreesChecked;
    open.previousFirst = kept.firstOp;
    open.previousEnd = kept.endOp;
    return false;
}

void DrawingRetainer::repeat(Node* node, Node::RetainedDrawing& kept, bool valid, bool moved, const Move& move) {
    if (valid && mOpen == 0 && kept.firstOp == 0 && kept.endOp == mQueue.previousOpCount() &&
        mQueue.restorePrevious()) {
        // The scene as a whole: the last frame's queue is this frame's as it stands. Its labels
        // are not touched one by one (that would cost what the scene holds): the log's own
        // frame stays, and the sweep keeps every label drawn since it.
        mStats.wholeFrameRepeated = true;
        // The same log as before: what was kept of any subtree in it still holds.
        mLog = mPreviousLog;
        mLogFrame = mPreviousLogFrame;
    } else if (kept.firstOp == kept.endOp) {
        // It drew nothing (all of it out of view, say): nothing to repeat.
        kept.firstOp = kept.endOp = mQueue.opCount();
    } else {
        mQueue.sealOps();
        const uint32_t first = mQueue.opCount();
        mQueue.repeatPrevious(kept.firstOp, kept.endOp, mTouch, mTouchContext, moved ? &move : nullptr);
        mQueue.sealOps();
        kept.firstOp = first;
        kept.endOp = mQueue.opCount();
    }
    if (moved) {
        // Only the translation differs (movedRepeat).
        kept.world[12] = node->getVisitedWorldTransform().m[12];
        kept.world[13] = node->getVisitedWorldTransform().m[13];
        kept.worldVersion = node->getWorldVersion();
        const float fx = move.dx * move.scaleX, fy = move.dy * move.scaleY;
        for (float* box : {kept.culled, kept.shown}) box[0] += fx, box[2] += fx, box[1] += fy, box[3] += fy;
        ++kept.moves;
        ++mStats.subtreesMoved;
    }
    // What its drawing depended on counts for the subtrees around it as well.
    mTests.add(kept.culled, kept.shown);
    mSnaps += (kept.flags & kSnappedText) != 0;
    mRepeatedScissors += (kept.flags & kScissors) != 0;
    kept.frame = mLog;
    ++mStats.subtreesRepeated;
}

bool DrawingRetainer::movedRepeat(Node* node, Move& move) {
    Node::RetainedDrawing& kept = node->retainedDrawing();
    // A scissor is rounded to pixels from corners computed through the projection: moved along,
    // a corner near a half pixel may round the other way than a visit rounds it.
    if (kept.worldVersion == node->getWorldVersion() || (kept.flags & kScissors) || kept.moves >= kMaxMoves) {
        return false;
    }
    const float* w = node->getVisitedWorldTransform().m;
    if (std::memcmp(w, kept.world, 12 * sizeof(float)) != 0 || w[14] != kept.world[14] || w[15] != kept.world[15]) {
        return false;
    }
    const float dx = w[12] - kept.world[12], dy = w[13] - kept.world[13];
    const float scaleX = mView.scaleX(), scaleY = mView.scaleY();
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(scaleX > 0) || !(scaleY > 0)) return false;
    const float fx = dx * scaleX, fy = dy * scaleY;
    if (!(std::fabs(fx) < 1e6f) || !(std::fabs(fy) < 1e6f)) return false;
    constexpr float kMargin = 1.0f / 64;  // pixels, for the float rounding of a visit's transforms
    float x0, y0, x1, y1;
    mView.visibleWindow(x0, y0, x1, y1);
    // What was out of view stays out of it, what was in view stays in it: a visit would cull
    // and draw what it did.
    const float* c = kept.culled;
    if (!(c[0] + fx <= x0 - kMargin && c[1] + fy <= y0 - kMargin && c[2] + fx >= x1 + kMargin &&
          c[3] + fy >= y1 + kMargin)) {
        return false;
    }
    const float* v = kept.shown;
    if (!(v[0] + fx < x1 - kMargin && v[2] + fx > x0 + kMargin && v[1] + fy < y1 - kMargin && v[3] + fy > y0 + kMargin)) {
        return false;
    }
    move.dx = dx, move.dy = dy;
    move.scaleX = scaleX, move.scaleY = scaleY;
    // Snapped text lands on whole pixels of where it is: moved by a fraction it is snapped again.
    move.resnap = (kept.flags & kSnappedText) && (fx != std::round(fx) || fy != std::round(fy));
    return !move.resnap || mQueue.previousQuadsMove(kept.firstOp, kept.endOp, move);
}

void DrawingRetainer::endSubtree(Node* node) {
    // Entries of visits that never ended (a subclass's visit returning early) are dropped.
    while (mOpen > 0 && mSubtrees[mOpen - 1].node != node) {
        mSubtrees[mOpen - 1].node->retainedDrawing().owner = nullptr;
        const ViewTests inside = mTests;
        mTests = mSubtrees[mOpen - 1].outside;
        mTests.add(inside.culled, inside.shown);
        --mOpen;
    }
    if (mOpen == 0) return;
    const OpenSubtree& open = mSubtrees[mOpen - 1];
    // What the subtree's culling found counts for the subtrees around it as well.
    const ViewTests inside = mTests;
    mTests = open.outside;
    mTests.add(inside.culled, inside.shown);
    mQueue.sealOps();
    Node::RetainedDrawing& kept = node->retainedDrawing();
    if (!open.keep || open.taints != mTaints) {
        kept.owner = nullptr;
        --mOpen;
        return;
    }
    const uint32_t end = mQueue.opCount();
    // Moved drawing is compared within float rounding: its offsets add up frame after frame.
    if (open.verify && !mQueue.sameAsPrevious(open.firstOp, end, open.previousFirst, open.previousEnd, &open.move,
                                              open.move.any() ? 1.0f / 64 : 0)) {
        log("GLRenderer: %s draws differently from the last frame though nothing in it was marked dirty; "
            "repeating that frame's drawing would have shown it stale",
            node->getDescription().c_str());
        std::abort();
    }
    kept.owner = this;
    kept.frame = mLog;
    kept.revision = open.revision;
    kept.worldVersion = open.worldVersion;
    kept.firstOp = open.firstOp;
    kept.endOp = end;
    std::memcpy(kept.context, &open.context, sizeof open.context);
    std::copy(node->getVisitedWorldTransform().m, node->getVisitedWorldTransform().m + 16, kept.world);
    std::copy(inside.culled, inside.culled + 4, kept.culled);
    std::copy(inside.shown, inside.shown + 4, kept.shown);
    kept.flags = (inside.anyCulled() ? kCulledInside : 0) | (mSnaps != open.snaps ? kSnappedText : 0) |
                 (scissorCount() != open.scissors ? kScissors : 0);
    kept.moves = 0;
    --mOpen;
}

// ---------------------------------------------------------------------------------------------
// The frame as a whole

bool DrawingRetainer::shouldSkipFrame(uint64_t projection, const Color4F& clear, bool texelsChanged) {
    mLastFrameDrawn = true;
    if (!mSkipUnchanged || !mLastExecuted || texelsChanged) return false;
    // Uploads mean a texture's texels changed, and a new texture may have been given the name of
    // a deleted one: the same commands could then show something else.
    if (mExecutedProjection != projection || !(mExecutedClear == clear)) return false;
    const auto& vertices = mQueue.vertices();
    const auto& indices = mQueue.indices();
    const auto& commands = mQueue.commands();
    if (vertices.size() != mExecutedVertices.size() || indices.size() != mExecutedIndices.size() ||
        commands.size() != mExecutedCommands.size()) {
        return false;
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!sameCommand(commands[i], mExecutedCommands[i])) return false;
    }
    const bool same = vertices.empty() || indices.empty()
                          ? vertices.empty() && indices.empty()
                          : std::memcmp(vertices.data(), mExecutedVertices.data(),
                                        vertices.size() * sizeof(RenderVertex)) == 0 &&
                                std::memcmp(indices.data(), mExecutedIndices.data(),
                                            indices.size() * sizeof(uint16_t)) == 0;
    if (!same) return false;
    mLastFrameDrawn = false;
    ++mSkippedFrames;
    return true;
}

void DrawingRetainer::frameExecuted(uint64_t projection, const Color4F& clear) {
    if (!mSkipUnchanged) return;
    // Kept with their capacity: no allocation once they have grown.
    mExecutedVertices.assign(mQueue.vertices().begin(), mQueue.vertices().end());
    mExecutedIndices.assign(mQueue.indices().begin(), mQueue.indices().end());
    mExecutedCommands.assign(mQueue.commands().begin(), mQueue.commands().end());
    mExecutedProjection = projection;
    mExecutedClear = clear;
    mLastExecuted = true;
}

}  // namespace engine
