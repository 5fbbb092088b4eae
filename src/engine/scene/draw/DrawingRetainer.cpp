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
    mSubtrees.clear();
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
    if (where == RenderView::Coverage::Outside) {
        ++mCulls;
        return Kept::Culled;
    }
    // Nothing kept but the box it was culled by: only out of view is there nothing to do.
    if (kept->vertices.empty()) return Kept::None;
    // Kept quads were all in view when made; they still hold if each one still is.
    if (where == RenderView::Coverage::Partial && (!kept->quadsCull || !mView.everyQuadInView(*kept))) {
        return Kept::None;
    }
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
    OpenSubtree open;
    open.node = node;
    if (!node->canRetainDrawing()) {
        // What it draws may change with nothing in its subtree marked: neither it nor the
        // subtrees around it can be repeated.
        open.taints = ++mTaints;
        mSubtrees.push_back(open);
        return false;
    }
    open.context = retainContext();
    Node::RetainedDrawing& kept = node->retainedDrawing();
    const bool same = kept.owner == this && kept.frame == mPreviousLog && kept.revision == node->getSubtreeRevision() &&
                      kept.endOp <= mQueue.previousOpCount();
    const bool sameContext = same && std::memcmp(kept.context, &open.context, sizeof open.context) == 0;
    const bool valid = sameContext && kept.worldVersion == node->getWorldVersion();
    const bool moved = sameContext && !valid && movedRepeat(node, open.move);
    if ((valid || moved) && !mVerify) {
        repeat(node, kept, valid, moved, open.move);
        return true;
    }
    mQueue.sealOps();
    open.firstOp = mQueue.opCount();
    open.revision = node->getSubtreeRevision();
    open.worldVersion = node->getWorldVersion();
    open.taints = mTaints;
    open.culls = mCulls;
    open.snaps = mSnaps;
    open.keep = true;
    open.verify = valid || moved;
    if (valid || moved) ++mStats.subtreesChecked;
    open.previousFirst = kept.firstOp;
    open.previousEnd = kept.endOp;
    mSubtrees.push_back(open);
    return false;
}

void DrawingRetainer::repeat(Node* node, Node::RetainedDrawing& kept, bool valid, bool moved, const Move& move) {
    if (valid && mSubtrees.empty() && kept.firstOp == 0 && kept.endOp == mQueue.previousOpCount() &&
        mQueue.restorePrevious()) {
        // The scene as a whole: the last frame's queue is this frame's as it stands. Its labels
        // are not touched one by one (that would cost what the scene holds): the log's own
        // frame stays, and the sweep keeps every label drawn since it.
        mStats.wholeFrameRepeated = true;
        // The same log as before: what was kept of any subtree in it still holds.
        mLog = mPreviousLog;
        mLogFrame = mPreviousLogFrame;
    } else {
        mQueue.sealOps();
        const uint32_t first = mQueue.opCount();
        mQueue.repeatPrevious(kept.firstOp, kept.endOp, mTouch, mTouchContext, move.dx, move.dy, move.sx, move.sy);
        mQueue.sealOps();
        kept.firstOp = first;
        kept.endOp = mQueue.opCount();
    }
    if (moved) {
        std::copy(node->getVisitedWorldTransform().m, node->getVisitedWorldTransform().m + 16, kept.world);
        kept.worldVersion = node->getWorldVersion();
        kept.bounds[0] += move.dx, kept.bounds[2] += move.dx;
        kept.bounds[1] += move.dy, kept.bounds[3] += move.dy;
        kept.scissors[0] += move.sx, kept.scissors[2] += move.sx;
        kept.scissors[1] += move.sy, kept.scissors[3] += move.sy;
        ++kept.moves;
        ++mStats.subtreesMoved;
    }
    // What its drawing depended on counts for the subtrees around it as well.
    if (kept.flags) {
        mCulls += (kept.flags & kCulledInside) != 0;
        mSnaps += (kept.flags & kSnappedText) != 0;
    }
    kept.frame = mLog;
    ++mStats.subtreesRepeated;
}

void DrawingRetainer::measureKept(Node::RetainedDrawing& kept) const {
    float b[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    int32_t c[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool flat = true, scissors = false;
    const auto& ops = mQueue.previousOps();
    const auto& vertices = mQueue.previousVertices();
    for (uint32_t i = kept.firstOp; i < kept.endOp && i < ops.size(); ++i) {
        const RenderQueue::Op& op = ops[i];
        uint32_t count = 0;
        if (op.type == RenderQueue::Op::Type::Quads) count = op.count * 4;
        if (op.type == RenderQueue::Op::Type::Triangles) count = op.count;
        for (uint32_t k = op.first; k < op.first + count && k < vertices.size(); ++k) {
            const RenderVertex& v = vertices[k];
            b[0] = std::min(b[0], v.x), b[1] = std::min(b[1], v.y);
            b[2] = std::max(b[2], v.x), b[3] = std::max(b[3], v.y);
            flat &= v.z == 0;
        }
        if (op.type == RenderQueue::Op::Type::Scissor && op.flag) {
            scissors = true;
            c[0] = std::min(c[0], op.rect[0]), c[1] = std::min(c[1], op.rect[1]);
            c[2] = std::max(c[2], op.rect[0] + op.rect[2]), c[3] = std::max(c[3], op.rect[1] + op.rect[3]);
        }
    }
    std::copy(b, b + 4, kept.bounds);
    std::copy(c, c + 4, kept.scissors);
    kept.flags |= kBoundsKnown | (flat ? kFlat : 0) | (scissors ? kScissors : 0);
}

bool DrawingRetainer::movedRepeat(Node* node, Move& move) {
    Node::RetainedDrawing& kept = node->retainedDrawing();
    if (kept.worldVersion == node->getWorldVersion()) return false;
    if ((kept.flags & kCulledInside) || kept.moves >= kMaxMoves) return false;
    const float* w = node->getVisitedWorldTransform().m;
    for (int i = 0; i < 16; ++i) {
        if (i != 12 && i != 13 && w[i] != kept.world[i]) return false;
    }
    const float dx = w[12] - kept.world[12], dy = w[13] - kept.world[13];
    const float scaleX = mView.scaleX(), scaleY = mView.scaleY();
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(scaleX > 0) || !(scaleY > 0)) return false;
    if (!(kept.flags & kBoundsKnown)) measureKept(kept);
    const float fx = dx * scaleX, fy = dy * scaleY;
    const bool wholePixels = std::fabs(fx - std::round(fx)) < 1e-3f && std::fabs(fy - std::round(fy)) < 1e-3f &&
                             std::fabs(fx) < 1e6f && std::fabs(fy) < 1e6f;
    // Snapped text lands on whole pixels of where it is: moved by a fraction it would land elsewhere.
    if ((kept.flags & kSnappedText) && !wholePixels) return false;
    move.dx = dx, move.dy = dy;
    // A scissor is rounded to pixels from corners computed through the projection: moved along,
    // a corner near a half pixel may round the other way than a visit rounds it.
    if (kept.flags & kScissors) return false;
    // Every vertex stays in view (a visit would cull nothing that is drawn now).
    if (kept.bounds[0] <= kept.bounds[2]) {
        float x0, y0, x1, y1;
        mView.visibleWindow(x0, y0, x1, y1);
        const float* viewport = mView.viewport();
        const float minX = viewport[0] + (kept.bounds[0] + dx) * scaleX, maxX = viewport[0] + (kept.bounds[2] + dx) * scaleX;
        const float minY = viewport[1] + (kept.bounds[1] + dy) * scaleY, maxY = viewport[1] + (kept.bounds[3] + dy) * scaleY;
        if (!(kept.flags & kFlat) || minX <= x0 || maxX >= x1 || minY <= y0 || maxY >= y1) return false;
    }
    return true;
}

void DrawingRetainer::endSubtree(Node* node) {
    // Entries of visits that never ended (a subclass's visit returning early) are dropped.
    while (!mSubtrees.empty() && mSubtrees.back().node != node) {
        mSubtrees.back().node->retainedDrawing().owner = nullptr;
        mSubtrees.pop_back();
    }
    if (mSubtrees.empty()) return;
    const OpenSubtree open = mSubtrees.back();
    mSubtrees.pop_back();
    mQueue.sealOps();
    Node::RetainedDrawing& kept = node->retainedDrawing();
    if (!open.keep || open.taints != mTaints) {
        kept.owner = nullptr;
        return;
    }
    const uint32_t end = mQueue.opCount();
    // Moved drawing is compared within float rounding: its offsets add up frame after frame.
    const Move& m = open.move;
    if (open.verify && !mQueue.sameAsPrevious(open.firstOp, end, open.previousFirst, open.previousEnd, m.dx, m.dy,
                                              m.sx, m.sy, m.dx != 0 || m.dy != 0 ? 1.0f / 64 : 0)) {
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
    kept.flags = (mCulls != open.culls ? kCulledInside : 0) | (mSnaps != open.snaps ? kSnappedText : 0);
    kept.moves = 0;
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
