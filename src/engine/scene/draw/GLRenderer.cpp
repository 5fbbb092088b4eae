/*
 * Takes a frame from an empty queue to executed GL commands. beginFrame clears the queue and the
 * per-frame state, the visit calls back into drawNode and the begin/end pairs, which work through
 * mContext and mRetainer, and endFrame hands the queue to mBackend unless the retainer finds the
 * frame unchanged. These parts share the queue, the view and the counters, so a change to the view
 * here also invalidates the retained drawing. init must succeed in a current context first; until
 * then endFrame executes nothing.
 */
#include "engine/scene/draw/GLRenderer.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/scene/draw/DrawingRetainer.h"
#include "engine/scene/draw/Emitters.h"

namespace engine {

namespace {

// Counts from 1, so 0 is not given out; the counter has no lock.
uint64_t nextSerial() {
    static uint64_t serials = 0;  // renderers are made on the main thread
    return ++serials;
}

}  // namespace

GLRenderer::GLRenderer()
    : mBackend(nextSerial()),
      mRetainer(std::make_unique<DrawingRetainer>(mQueue, mView, mStats)),
      mContext(std::make_unique<DrawContext>(mQueue, mView, *mRetainer, mLabels, mBackend, mStats)) {
    // The markers LabelEmitter puts in the queue are label cache entries: touching them when a
    // drawing is repeated without a visit keeps the sweep from dropping entries still shown.
    mRetainer->setMarkerToucher(&LabelCache::touch, &mLabels);
    // A freed name may be given to another texture: drawing repeated with it would show that one.
    mBackend.setNameFreedHandler([this] { mRetainer->invalidate(); });
}

// The context must still be current here: the backend and the label cache free their GL objects.
GLRenderer::~GLRenderer() = default;

bool GLRenderer::hasCurrentContext() { return glGetString(GL_VERSION) != nullptr; }

// Calling it again after success does nothing. mReady is set only near the end, so a failure on
// the way leaves the renderer unready and a later call tries again.
bool GLRenderer::init() {
    if (mReady) return true;
    if (!hasCurrentContext()) {
        log("GLRenderer: no current GL context; create the surface first (nothing will be drawn)");
        return false;
    }
    if (!mBackend.init()) return false;
    mLabels.init();
    GLBackend::checkErrors("init");
    mReady = true;
    // Emitters are given the context, not mReady, so it carries its own copy of the flag;
    // emitLabel returns early without it.
    mContext->ready = true;
    return true;
}

void GLRenderer::setFrameSize(int width, int height) {
    mView.setFrameSize(width, height);
    mRetainer->invalidate();
}

void GLRenderer::setDesignResolution(float width, float height) {
    // !(width > 0) also turns away NaN, which width <= 0 would let through; a rejected size leaves
    // the view as it was.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    mView.setDesign(Size(width, height));
    mRetainer->invalidate();
}

void GLRenderer::syncWithView(const GLView* view) {
    if (!view) return;
    const Size& design = view->getDesignResolutionSize();
    if (!(design.width > 0) || !(design.height > 0)) return;
    const Rect& port = view->getViewPortRect();
    const float* viewport = mView.viewport();
    // An empty port never counts as a match below, so such a sync takes the design size alone and
    // invalidates.
    const bool hasPort = port.size.width > 0 && port.size.height > 0;
    // Hosts sync every frame: an unchanged view keeps what was built for the projection.
    if (design == mView.design() && hasPort && viewport[0] == port.origin.x && viewport[1] == port.origin.y &&
        viewport[2] == port.size.width && viewport[3] == port.size.height) {
        return;
    }
    mView.setDesign(design);
    if (hasPort) mView.setViewport(port);
    mRetainer->invalidate();
}

Vec2 GLRenderer::projectToFramebuffer(const Vec3& world) const { return mView.projectToFramebuffer(world); }

void GLRenderer::setSkipUnchangedFrames(bool skip) { mRetainer->setSkipUnchangedFrames(skip); }
void GLRenderer::invalidateLastFrame() { mRetainer->invalidateLastFrame(); }
bool GLRenderer::lastFrameDrawn() const { return mRetainer->lastFrameDrawn(); }
uint64_t GLRenderer::getSkippedFrameCount() const { return mRetainer->skippedFrameCount(); }
void GLRenderer::setRetainSubtrees(bool retain) { mRetainer->setRetainSubtrees(retain); }
void GLRenderer::setVerifyRetained(bool verify) { mRetainer->setVerifyRetained(verify); }
bool GLRenderer::isVerifyingRetained() const { return mRetainer->isVerifyingRetained(); }

// ---------------------------------------------------------------------------------------------
// Frames

void GLRenderer::beginFrame() {
    mQueue.reset();
    ++mFrame;
    mRetainer->beginFrame(mFrame);
    mContext->resetClips();
    mGroupOpacities.clear();
    mStats = FrameStats();
    mBackend.beginFrame();
    if (mLabels.beginFrame(mFrame, mRetainer->repeatedLogFrame())) mRetainer->invalidate();
}

void GLRenderer::renderScene(Node* scene) {
    beginFrame();
    if (scene) scene->visit(this, Mat4(), 0);
    endFrame();
}

void GLRenderer::endFrame() {
    // Clips a broken visit left open must not leak into the next frame.
    while (mContext->anyClipOpen()) mContext->closeClip();
    if (mReady) {
        // New texels may show under the same commands (a new texture given a deleted one's name).
        const bool texelsChanged = mStats.textureUploads || mStats.labelRasterizations || mLabels.resetPending();
        if (!mRetainer->shouldSkipFrame(mView.projectionStamp(), mClearColor, texelsChanged)) {
            // With execution off the frame is still recorded as executed below, so the skip test
            // goes on comparing against the latest frame.
            if (mExecute) mBackend.execute(mQueue, mView, mClearColor, mLabels.atlasTexture(), mStats);
            mRetainer->frameExecuted(mView.projectionStamp(), mClearColor);
        }
    }
    // Copied whether or not the commands were executed, so getFrameStats also covers skipped
    // frames.
    mLastStats = mStats;
    // A frame repeated whole adds no label: a sweep there would be all it costs, so the sweep waits
    // for a frame that visits.
    if (mFrame - mLastSweep >= 120 && !mStats.wholeFrameRepeated) {
        // Sweeps are at least 120 frames apart: after one at frame 120 the next falls at 240, or
        // at 245 if frames 240 to 244 were repeated whole.
        mLastSweep = mFrame;
        mLabels.sweep(mRetainer->logFrame());
    }
}

void GLRenderer::finish() { mBackend.finish(); }

bool GLRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = mView.frameWidth();
    height = mView.frameHeight();
    return mReady && mBackend.readPixels(rgba, width, height);
}

unsigned int GLRenderer::prepareTexture(Texture2D* texture) { return mContext->prepareTexture(texture); }

// ---------------------------------------------------------------------------------------------
// Raw drawing

void GLRenderer::drawSolidQuad(const Mat4& t, const Rect& r, const Color4B colors[4]) {
    mContext->drawSolidQuad(t, r, colors);
}

void GLRenderer::drawSolidRect(const Mat4& t, const Rect& r, const Color4B& color) {
    mContext->drawSolidRect(t, r, color);
}

void GLRenderer::drawTexturedRect(const Mat4& t, const Rect& r, Texture2D* texture, const Rect& texels,
                                  bool rotated, const Color4B& color, bool flipX, bool flipY) {
    mContext->drawTexturedRect(t, r, texture, texels, rotated, color, flipX, flipY);
}

void GLRenderer::drawPolygon(const Mat4& t, const Vec2* points, int count, const Color4F& fill,
                             float borderWidth, const Color4F& border) {
    mContext->drawPolygon(t, points, count, fill, borderWidth, border);
}

// ---------------------------------------------------------------------------------------------
// The visit

void GLRenderer::drawNode(Node* node, const Mat4& transform) {
    if (!node) return;
    DrawContext& context = *mContext;
    // The kind must match the node's real class, since an emitter may cast without checking, as
    // emitLabel does with static_cast. Kinds not listed draw nothing themselves.
    switch (node->getDrawKind()) {
        case DrawKind::Sprite: emitSprite(context, node, transform); break;
        case DrawKind::Label: emitLabel(context, node, transform); break;
        case DrawKind::DrawNode: emitDrawNode(context, node, transform); break;
        case DrawKind::LayerColor: emitLayerColor(context, node, transform); break;
        case DrawKind::LayerGradient: emitLayerGradient(context, node, transform); break;
        case DrawKind::Scale9Sprite: emitScale9(context, node, transform); break;
        default: break;
    }
}

bool GLRenderer::beginChildren(Node* node, const Mat4& transform) {
    // True means a clip was opened, which endChildren must close; false, also the answer for a
    // null node, leaves none to close. This renderer goes along as the visitor for a stencil.
    return node && emitClip(*mContext, *this, node, transform);
}

// The node is not looked at, so calls must pair with the beginChildren that returned true,
// innermost first.
void GLRenderer::endChildren(Node*) { mContext->closeClip(); }

bool GLRenderer::beginSubtree(Node* node) { return mReady && mRetainer->beginSubtree(node); }

void GLRenderer::endSubtree(Node* node) { mRetainer->endSubtree(node); }

void GLRenderer::beginGroupOpacity(uint8_t opacity) {
    const uint8_t outer = mQueue.groupOpacity();
    mGroupOpacities.push_back(outer);
    // Nested groups multiply, rounded to nearest: 128 inside 128 gives (16384 + 127) / 255 = 64.
    // An opacity of 255 keeps the outer value. The product is computed as int, so it does not
    // overflow before the cast.
    mQueue.setGroupOpacity(static_cast<uint8_t>((outer * opacity + 127) / 255));
}

void GLRenderer::endGroupOpacity() {
    // An end without a begin is ignored; back and pop_back on an empty vector would be undefined.
    if (mGroupOpacities.empty()) return;
    mQueue.setGroupOpacity(mGroupOpacities.back());
    mGroupOpacities.pop_back();
}

}  // namespace engine
