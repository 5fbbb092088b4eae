/*
 * Turns a visited scene into a queue of quads, triangles, scissors and stencil clips, then plays
 * that queue to OpenGL ES 2.0. A frame runs from beginFrame through the scene's visit to endFrame;
 * init must first have succeeded with the context current, or nothing reaches GL. Work is saved at
 * three levels: a node's own quads (drawKept, beginKeep, endKeep), a subtree's range of the last
 * frame's log (beginSubtree, endSubtree), and a whole frame equal to the last one executed. These
 * caches hold together through shared counters: mProjection, mRetainEpoch and mLabelEpoch retire
 * what was kept, while mTaints, mCulls and mSnaps tell enclosing subtrees what happened inside
 * them.
 */
#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/SharedDrawRevision.h"
#include "engine/core/GLView.h"
#include "engine/render/NodeGeometry.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Levels run from 0 to 7: the deepest clip stamps bit 1 << 7 = 128, and the mask of all its levels
// is 255, which is the full 0xFF that execute opens for writing.
constexpr int kMaxStencilDepth = 8;  // one stencil bit per nested clip

// Live renderers, latest last. Texture names are freed through the latest one; a process normally
// has one, but tests open a window beside the headless surface.
std::vector<GLRenderer*>& liveRenderers() {
    // Never destroyed: a renderer held by a static (the library's own, on a device) may outlive
    // every other static at exit.
    static auto* renderers = new std::vector<GLRenderer*>();
    return *renderers;
}

#ifndef NDEBUG
void checkGL(const char* where) {
    // GL can hold several error flags at once, so they are drained here; one left behind would be
    // blamed on the next place that checks.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        log("GLRenderer: GL error 0x%04x after %s", error, where);
    }
}
#else
inline void checkGL(const char*) {}
#endif

uint8_t toByte(float v) {
    // Written as a negation so that NaN ends here as well and becomes 0 instead of reaching
    // lround.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

Color4B toColor4B(const Color4F& c) { return Color4B(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)); }

// `c` is a straight colour; the vertex carries it premultiplied.
RenderVertex makeVertex(const Mat4& t, float x, float y, const Color4B& c, float u, float v) {
    // The matrix is column-major with its translation in m[12] to m[14]. The w row is not applied,
    // so the transform is taken as affine; the vertices come out in world space and the view
    // projection is left to the shader's u_mvp.
    const float* m = t.m;
    RenderVertex out;
    out.x = m[0] * x + m[4] * y + m[12];
    out.y = m[1] * x + m[5] * y + m[13];
    out.z = m[2] * x + m[6] * y + m[14];
    // The added 127 makes the integer division round to the nearest: 200 at alpha 130 is 26000,
    // and (26000 + 127) / 255 gives 102, where plain truncation would give 101.
    out.r = static_cast<uint8_t>((c.r * c.a + 127) / 255);
    out.g = static_cast<uint8_t>((c.g * c.a + 127) / 255);
    out.b = static_cast<uint8_t>((c.b * c.a + 127) / 255);
    out.a = c.a;
    out.u = u;
    out.v = v;
    return out;
}

// Every value a node's quads are built from, packed without padding for a byte compare.
struct InputKey {
    unsigned char bytes[NodeGeometry::kKeyBytes];
    // Grows by the size of every value, even of one that did not fit, so that endKeep can
    // recognise an overlong key by size > kKeyBytes and keep nothing for it.
    size_t size = 0;
    template <class T>
    InputKey& operator<<(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "keys are compared byte for byte");
        // A value that does not fit is left out whole, so the copy stays inside the array.
        if (size + sizeof value <= sizeof bytes) std::memcpy(bytes + size, &value, sizeof value);
        size += sizeof value;  // past the buffer: never kept
        return *this;
    }
};

// Needed beside the size tests of the callers: a comparison such as width <= 0 is false for NaN
// and would let the rectangle through.
bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

}  // namespace

GLRenderer::GLRenderer() {
    static uint64_t serials = 0;  // renderers are made on the main thread
    // Counts from 1, so no two renderers of a process share a serial and a texture's recorded
    // owner tells whose context its name belongs to.
    mSerial = ++serials;
    updateProjection();
    // With this variable set to 1, subtrees that could be repeated are drawn anew, and endSubtree
    // aborts if the result differs from the last frame's.
    const char* verify = std::getenv("NIMBUS_VERIFY_RETAINED");
    mVerify = verify && std::strcmp(verify, "1") == 0;
}

GLRenderer::~GLRenderer() {
    // init sets mReady as its last step, so a renderer that did not get there is in no list and
    // has no buffers or atlas to free.
    if (!mReady) return;
    // The context must still be current here. Textures this renderer uploaded keep stale names,
    // which another renderer refuses (prepareTexture).
    auto& live = liveRenderers();
    // Leaves the list before a successor is chosen, so that back() below is a renderer that goes
    // on living.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (live.empty()) {
        // The installed handler holds a pointer to its renderer, so it has to be taken out or
        // replaced before this object is gone.
        Texture2D::setNameDeleter(nullptr);
    } else {
        live.back()->installNameDeleter();
    }
    if (mVertexBuffer) glDeleteBuffers(1, &mVertexBuffer);
    if (mIndexBuffer) glDeleteBuffers(1, &mIndexBuffer);
    if (mAtlasTexture) glDeleteTextures(1, &mAtlasTexture);
    for (auto& entry : mLabels) {
        if (entry.second.ownTexture) glDeleteTextures(1, &entry.second.ownTexture);
    }
}

// glGetString returns null when no context is current on the calling thread, which makes the
// version string a cheap probe.
bool GLRenderer::hasCurrentContext() { return glGetString(GL_VERSION) != nullptr; }

bool GLRenderer::init() {
    // A repeated call leaves everything as it is, so the GL objects and the entry among the live
    // renderers are made once.
    if (mReady) return true;
    if (!glGetString(GL_VERSION)) {
        log("GLRenderer: no current GL context; create the surface first (nothing will be drawn)");
        return false;
    }
    // Builds the variant without pictures and the one with all picture units up front. The second
    // is what bindDraw falls back to, and a shader that does not compile shows here instead of in
    // the middle of a frame.
    if (!program(false, 0) || !program(false, RenderQueue::kPictureSlots)) return false;

    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mIndexBuffer);

    glGenTextures(1, &mAtlasTexture);
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    {
        // Zeroed once, so the padding around every label reads as transparent.
        std::vector<uint8_t> zeros(static_cast<size_t>(mAtlas.side()) * mAtlas.side(), 0);
        // Coverage rows are one byte a texel, while GL's default alignment of 4 expects each row
        // to start on a multiple of four bytes; a bitmap 5 wide would be read skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, mAtlas.side(), mAtlas.side(), 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, zeros.data());
        // Full coverage in the reserved corner at the atlas's origin. The atlas is bound for every
        // draw, so quads sampling this corner need no picture unit.
        const uint8_t white[LabelAtlas::kReserved * LabelAtlas::kReserved] = {
            255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, LabelAtlas::kReserved, LabelAtlas::kReserved, GL_ALPHA,
                        GL_UNSIGNED_BYTE, white);
    }
    // Joins the list before its handler is installed: the latest renderer takes over the freeing
    // of names, and the destructor hands that back to the one before it.
    liveRenderers().push_back(this);
    installNameDeleter();
    checkGL("init");
    mReady = true;
    return true;
}

// Hands out the shader variant for this alpha test and number of picture units, building it on
// first use. A failed build is remembered, so it is tried and logged once and not for every draw;
// the caller then gets null. pictureSlots is used directly as an array index.
GLRenderer::BatchProgram* GLRenderer::program(bool alphaTest, int pictureSlots) {
    BatchProgram& p = mPrograms[alphaTest ? 1 : 0][pictureSlots];
    if (p.program.name()) return &p;
    if (p.failed) return nullptr;
    std::string defines = "#define PICTURE_SLOTS " + std::to_string(pictureSlots) + "\n";
    if (alphaTest) defines += "#define ALPHA_TEST 1\n";
    if (!p.program.build(kBatchVertexShader, kBatchFragmentShader, defines)) {
        p.failed = true;
        return nullptr;
    }
    // Sampler i reads texture unit i, which puts u_text at unit 7. bindDraw binds the atlas at
    // RenderQueue::kTextSlot, so that constant and this order have to agree.
    static const char* const samplers[8] = {"u_texture0", "u_texture1", "u_texture2", "u_texture3",
                                            "u_texture4", "u_texture5", "u_texture6", "u_text"};
    // glUniform1i writes to the program in use, so the program is made current before its samplers
    // are set.
    p.program.use();
    for (int i = 0; i < 8; ++i) {
        // A variant with fewer picture units lacks some of these samplers; their location is
        // negative and they are passed over.
        int location = p.program.uniform(samplers[i]);
        if (location >= 0) glUniform1i(location, i);
    }
    p.mvp = p.program.uniform("u_mvp");
    p.threshold = p.program.uniform("u_alphaThreshold");
    return &p;
}

void GLRenderer::installNameDeleter() {
    // The handler captures this, so it may stay installed only as long as the renderer lives; the
    // destructor takes care of that.
    Texture2D::setNameDeleter([this](unsigned int name) {
        // A name this renderer did not make is ignored: it belongs to another context, and the
        // same number may stand for something else in this one.
        if (mOwnTextures.erase(name)) {
            glDeleteTextures(1, &name);
            // GL may give the freed number to the next texture. The epoch is part of every
            // retained context, so subtrees drawn with the old name are visited again instead of
            // repeated with another picture.
            ++mRetainEpoch;
        }
    });
}

void GLRenderer::setFrameSize(int width, int height) {
    // Negative sizes become 0, for which updateProjection keeps a scale of 1 instead of dividing
    // the frame by the design.
    mFrameWidth = std::max(0, width);
    mFrameHeight = std::max(0, height);
    updateProjection();
}

void GLRenderer::setDesignResolution(float width, float height) {
    // The negated comparisons refuse NaN along with zero and negative sizes. A refused call leaves
    // the former design size and projection in force.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    mDesign = Size(width, height);
    updateProjection();
}

void GLRenderer::updateProjection() {
    float scale = 1;
    if (mDesign.width > 0 && mDesign.height > 0 && mFrameWidth > 0 && mFrameHeight > 0) {
        // The larger ratio makes the design cover the frame, cropping what sticks out. A design of
        // 960 × 640 in a frame of 1920 × 1080 has ratios 2 and 1.6875: it is scaled by 2 to 1920 ×
        // 1280, and centring puts its origin at (0, -100), so 100 pixels are lost at the top and
        // at the bottom.
        scale = std::max(mFrameWidth / mDesign.width, mFrameHeight / mDesign.height);
    }
    mViewport[2] = mDesign.width * scale;
    mViewport[3] = mDesign.height * scale;
    mViewport[0] = (mFrameWidth - mViewport[2]) / 2;
    mViewport[1] = (mFrameHeight - mViewport[3]) / 2;

    // Places the eye where a field of view of 60 degrees spans exactly the design height in the
    // plane z = 0: for a height of 640 that is 320 / tan 30°, about 554. In that plane one design
    // unit therefore has the same size everywhere, which the culling and the text snapping rely
    // on. The far plane leaves one design height of depth behind it.
    float zEye = (mDesign.height / 2) / std::tan(30.0f * 3.14159265358979f / 180.0f);
    Mat4 projection = Mat4::perspective(60, mDesign.width / mDesign.height, 1, zEye + mDesign.height);
    Vec3 centre(mDesign.width / 2, mDesign.height / 2, 0);
    Mat4 view = Mat4::lookAt(Vec3(centre.x, centre.y, zEye), centre, Vec3(0, 1, 0));
    mViewProjection = projection * view;
    // mProjection is compared for quads kept with nodes and for the last executed frame,
    // mRetainEpoch for retained subtrees. Both have to change, since culling and snapping were
    // worked out with the old viewport.
    ++mProjection;
    ++mRetainEpoch;
}

void GLRenderer::syncWithView(const GLView* view) {
    if (!view) return;
    const Size& design = view->getDesignResolutionSize();
    // A view without a usable design size changes nothing.
    if (!(design.width > 0) || !(design.height > 0)) return;
    const Rect& viewPort = view->getViewPortRect();
    // Hosts sync every frame: an unchanged view keeps what was built for the projection.
    if (design == mDesign && viewPort.size.width > 0 && viewPort.size.height > 0 &&
        mViewport[0] == viewPort.origin.x && mViewport[1] == viewPort.origin.y &&
        mViewport[2] == viewPort.size.width && mViewport[3] == viewPort.size.height) {
        return;
    }
    mDesign = design;
    // Builds the camera and a covering viewport first; the view's own rectangle then replaces that
    // viewport, unless it is empty.
    updateProjection();
    const Rect& port = view->getViewPortRect();
    if (port.size.width > 0 && port.size.height > 0) {
        mViewport[0] = port.origin.x;
        mViewport[1] = port.origin.y;
        mViewport[2] = port.size.width;
        mViewport[3] = port.size.height;
    }
    // Counted again because the viewport may have changed after updateProjection. Kept drawing is
    // compared for equality with these numbers, so an extra step does no harm.
    ++mProjection;
    ++mRetainEpoch;
}

// Maps the range -1 to 1 onto the viewport, in pixels from the frame's bottom-left. With a
// viewport of height 1280 starting at -100, a point at ndc.y = 0 lands on -100 + 640 = 540.
Vec2 GLRenderer::projectToFramebuffer(const Vec3& world) const {
    Vec3 ndc = mViewProjection.transformPoint(world);
    return Vec2(mViewport[0] + (ndc.x + 1) / 2 * mViewport[2], mViewport[1] + (ndc.y + 1) / 2 * mViewport[3]);
}

// The part of the frame in which drawing can show, in framebuffer pixels. The innermost scissor is
// enough, since pushScissor has already cut it to those around it. Stencil clips do not narrow the
// window.
void GLRenderer::visibleWindow(float& x0, float& y0, float& x1, float& y1) const {
    x0 = 0, y0 = 0, x1 = static_cast<float>(mFrameWidth), y1 = static_cast<float>(mFrameHeight);
    if (mClipStack.empty()) return;
    const ClipState& clip = mClipStack.back();
    x0 = std::max(x0, float(clip.rect[0]));
    y0 = std::max(y0, float(clip.rect[1]));
    x1 = std::min(x1, float(clip.rect[0] + clip.rect[2]));
    y1 = std::min(y1, float(clip.rect[1] + clip.rect[3]));
}

// Tests a box in node space against the visible window; one that merely touches the window's edge
// counts as outside. The answer is also recorded: mCulled tells endKeep that this node's recording
// is incomplete, and mCulls tells endSubtree that something inside was left out.
bool GLRenderer::isOffscreen(const Mat4& t, const Rect& r) const {
    const float* m = t.m;
    // Only boxes in the z = 0 plane, where the camera maps design points linearly to the frame.
    if (m[2] != 0 || m[6] != 0 || m[14] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1) return false;
    const float scale = mDesign.width > 0 ? mViewport[2] / mDesign.width : 0;
    const float scaleY = mDesign.height > 0 ? mViewport[3] / mDesign.height : 0;
    // Without a usable viewport nothing can be judged, so nothing is culled.
    if (!(scale > 0) || !(scaleY > 0)) return false;
    // All four corners are mapped, since a turned box may have its extremes at any of them.
    const float xs[2] = {r.getMinX(), r.getMaxX()}, ys[2] = {r.getMinY(), r.getMaxY()};
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (float x : xs) {
        for (float y : ys) {
            float fx = mViewport[0] + (m[0] * x + m[4] * y + m[12]) * scale;
            float fy = mViewport[1] + (m[1] * x + m[5] * y + m[13]) * scaleY;
            minX = std::min(minX, fx), maxX = std::max(maxX, fx);
            minY = std::min(minY, fy), maxY = std::max(maxY, fy);
        }
    }
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    const bool outside = maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1;
    // Collected with or, so that one culled quad is remembered until the next recording starts.
    mCulled |= outside;
    mCulls += outside;
    return outside;
}

GLRenderer::Coverage GLRenderer::coverage(const NodeGeometry& kept) const {
    // The same test as isOffscreen, once for the bounds of all the node's quads: out of view as a
    // whole means every quad was culled, in view as a whole means none was.
    if (!kept.planar) return Coverage::Inside;  // isOffscreen never culls off the plane
    // The kept bounds are in world units already, so this scale and the viewport's origin are all
    // that is left to apply.
    const float scale = mDesign.width > 0 ? mViewport[2] / mDesign.width : 0;
    const float scaleY = mDesign.height > 0 ? mViewport[3] / mDesign.height : 0;
    if (!(scale > 0) || !(scaleY > 0)) return Coverage::Inside;
    const float minX = mViewport[0] + kept.minX * scale, maxX = mViewport[0] + kept.maxX * scale;
    const float minY = mViewport[1] + kept.minY * scaleY, maxY = mViewport[1] + kept.maxY * scaleY;
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return Coverage::Outside;
    // Lying on the edge still counts as inside here, as no part of the bounds is cut off.
    if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) return Coverage::Inside;
    return Coverage::Partial;
}

// Called by drawKept for Coverage::Partial alone. That answer needs a positive scale, so the
// design size divided by here is known to be above 0.
bool GLRenderer::everyQuadInView(const NodeGeometry& kept) const {
    // As isOffscreen, for each kept quad by the bounds of its four (world, z = 0) vertices.
    const float scale = mViewport[2] / mDesign.width, scaleY = mViewport[3] / mDesign.height;
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    const RenderVertex* v = kept.vertices.data();
    // emitQuad records four vertices at a time, so each step of four is one quad.
    for (size_t q = 0; q + 4 <= kept.vertices.size(); q += 4) {
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (size_t i = q; i < q + 4; ++i) {
            minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
        }
        minX = mViewport[0] + minX * scale, maxX = mViewport[0] + maxX * scale;
        minY = mViewport[1] + minY * scaleY, maxY = mViewport[1] + maxY * scaleY;
        // One quad out of view is enough: a fresh build would leave it out, so the kept set no
        // longer equals what a build would give.
        if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return false;
    }
    return true;
}

// Queues the quads of an earlier visit if the world version, projection and key all still match.
// True means the node is dealt with, either queued or wholly out of view; on false the caller
// builds the quads anew between beginKeep and endKeep.
bool GLRenderer::drawKept(Node* node, const void* inputs, size_t size, Texture2D* picture) {
    const NodeGeometry* kept = node->getGeometry();
    if (!kept || !kept->matches(this, node->getWorldVersion(), mProjection, inputs, size)) return false;
    const Coverage where = coverage(*kept);
    // Counted as isOffscreen would count it, so that a subtree around this node learns that
    // something in it was culled.
    if (where == Coverage::Outside) ++mCulls;
    // Nothing kept but the box it was culled by: only out of view is there nothing to do.
    if (kept->vertices.empty()) return where == Coverage::Outside;
    switch (where) {
        case Coverage::Outside: return true;
        // Bounds that straddle the window do not tell which quads are visible, so each is tested.
        // A node kept with an overall box, such as a label, is built again instead.
        case Coverage::Partial:
            // Kept quads were all in view when made; they still hold if each one still is.
            if (!kept->quadsCull || !everyQuadInView(*kept)) return false;
            break;
        case Coverage::Inside: break;
    }
    // The texture is prepared only for quads in view, as drawTexturedRect does.
    if (picture && prepareTexture(picture) != kept->texture) return false;
    // The queue's answer is dropped on purpose: if it takes no quads, the node still counts as
    // drawn, and building the same quads again would not help.
    return mQueue.addQuads(kept->vertices.data(), static_cast<uint32_t>(kept->vertices.size() / 4), kept->kind,
                           kept->texture) ||
           true;
}

// From here until endKeep, emitQuad copies what it queues into mRecording. There is one recording,
// so these pairs cannot be nested. mCulled is cleared so that it speaks of this node alone.
void GLRenderer::beginKeep() {
    mRecording.active = true;
    mRecording.mixed = false;
    mRecording.quads = 0;
    mRecording.vertices.clear();
    mCulled = false;
}

// Decides whether the quads just recorded can be repeated and stores them with the node if so. box
// widens the kept bounds beyond the quads, extra is a pointer handed back through the node's
// geometry, and culledBy is the box whose being out of view explains an empty recording.
void GLRenderer::endKeep(Node* node, const Mat4& t, const void* inputs, size_t size, const Rect* box, void* extra,
                         const Rect* culledBy) {
    Recording& r = mRecording;
    r.active = false;
    // Both conditions matter: an empty recording may also come from a transparent colour or a
    // picture still waiting, and then the box says nothing about later frames.
    if (culledBy && mCulled && r.quads == 0) {
        // Wholly out of view by this box: keep the box, so that the next frames skip the node
        // at the cost of one bounds test until it may come into view.
        r.vertices.clear();
        r.kind = TextureKind::Solid;
        r.texture = 0;
        mCulled = false;
        box = culledBy;
    } else if (r.quads == 0) {
        // Reuses the flag merely to prevent keeping.
        mCulled = true;  // nothing to keep
    }
    // Only quads made from the node's own cached world transform can be keyed on its version.
    const bool keep = !mCulled && !r.mixed && size <= NodeGeometry::kKeyBytes &&
                      &t == &node->getVisitedWorldTransform();
    // Clearing the owner retires quads kept by an earlier visit, so they cannot be taken for the
    // present ones. A node that has no geometry yet is not given one for this.
    if (!keep) {
        if (NodeGeometry* g = node->getGeometry()) g->owner = nullptr;
        return;
    }
    NodeGeometry& g = node->geometry();
    g.owner = this;
    g.worldVersion = node->getWorldVersion();
    g.projection = mProjection;
    // Within bounds because keep requires size to be at most kKeyBytes.
    std::memcpy(g.key, inputs, size);
    g.keySize = size;
    g.extra = extra;
    g.kind = r.kind;
    g.texture = r.texture;
    const float* m = t.m;
    // The same condition isOffscreen uses, stored so that coverage can judge the bounds later
    // without the matrix.
    g.planar = m[2] == 0 && m[6] == 0 && m[14] == 0 && m[3] == 0 && m[7] == 0 && m[15] == 1;
    // Without an overall box each quad was tested on its own, and drawKept may test them one by
    // one again.
    g.quadsCull = box == nullptr;
    g.vertices.assign(r.vertices.begin(), r.vertices.end());
    // Inverted infinities let the first point set all four bounds. At least one point comes, as a
    // recording without quads gets here only with a box.
    g.minX = g.minY = INFINITY;
    g.maxX = g.maxY = -INFINITY;
    auto extend = [&g](float x, float y) {
        g.minX = std::min(g.minX, x), g.maxX = std::max(g.maxX, x);
        g.minY = std::min(g.minY, y), g.maxY = std::max(g.maxY, y);
    };
    for (const RenderVertex& v : g.vertices) extend(v.x, v.y);
    // The box takes part in the bounds because the node was culled by it and not by its quads: a
    // label's text may be smaller than its content box or reach out of it. Its corners go through
    // t, as the bounds are in world space.
    if (box) {
        for (float x : {box->getMinX(), box->getMaxX()}) {
            for (float y : {box->getMinY(), box->getMaxY()}) extend(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
        }
    }
}

// The single way for quads into the queue; while a recording is active it also copies them for
// endKeep.
void GLRenderer::emitQuad(const RenderVertex quad[4], TextureKind kind, uint32_t texture) {
    Recording& r = mRecording;
    if (!mQueue.addQuad(quad, kind, texture)) {
        r.mixed |= r.active;  // a dropped quad is not something to repeat blindly
        return;
    }
    if (!r.active) return;
    if (r.quads == 0) {
        r.kind = kind;
        r.texture = texture;
    } else if (kind != r.kind || texture != r.texture) {
        // Kept geometry has room for one kind and one texture, so a node that mixes them is drawn
        // anew at each visit.
        r.mixed = true;
    }
    r.vertices.insert(r.vertices.end(), quad, quad + 4);
    ++r.quads;
}

void GLRenderer::beginFrame() {
    mQueue.reset();
    mSubtrees.clear();
    // Logs are numbered so that beginSubtree can tell drawing kept in the last frame's log from
    // anything older. mLogs only counts up, so a new log does not get the number of an earlier
    // one, even after a repeated frame has set mLog back.
    mPreviousLog = mLog;
    mLog = ++mLogs;
    mPreviousLogFrame = mLogFrame;
    // Clips, group opacities and stencil depth start from nothing, whatever the last visit left
    // open.
    mClipStack.clear();
    mOpenedClip.clear();
    mGroupOpacities.clear();
    mStencilDepth = 0;
    mStats = FrameStats();
    mUploadBudget = kUploadBytesPerFrame;
    ++mFrame;
    mLogFrame = mFrame;
    // The reset asked for in prepareLabel waits until here, where the queue is empty and no queued
    // quad refers to the old texels.
    if (mAtlasResetPending) {
        mAtlasResetPending = false;
        mAtlas.reset();
        // The label epoch is part of every label's key and the retain epoch of every subtree's
        // context, so neither repeats coordinates into the atlas as it was before the reset.
        ++mLabelEpoch;
        ++mRetainEpoch;
        // Labels that fell back to textures of their own move back into the fresh atlas.
        for (auto& entry : mLabels) {
            if (entry.second.ownTexture) {
                glDeleteTextures(1, &entry.second.ownTexture);
                entry.second.ownTexture = 0;
                entry.second.generation = 0;
            }
        }
    }
}

// Callback of repeatPrevious for the markers in a repeated range. It takes untyped pointers, so
// the entry must be one that addMarker was given. Stamping it with the current frame keeps
// sweepLabels from dropping a label whose node was not visited.
void GLRenderer::touchLabel(void* renderer, void* entry) {
    static_cast<LabelEntry*>(entry)->lastFrame = static_cast<GLRenderer*>(renderer)->mFrame;
}

// Gathers what a subtree's drawing depends on from outside it: epochs, scissor, alpha test,
// stencil depth and group opacity. If any of it differs, last frame's drawing cannot be repeated.
GLRenderer::RetainContext GLRenderer::retainContext() const {
    static_assert(sizeof(RetainContext) == sizeof(Node::RetainedDrawing::context), "packed: compared byte for byte");
    RetainContext c;
    c.epoch = mRetainEpoch;
    c.shared = sharedDrawRevision();
    if (!mClipStack.empty()) {
        // Without a clip the scissor fields keep their initial values, so two such contexts still
        // compare equal.
        c.scissorOn = 1;
        std::copy(mClipStack.back().rect, mClipStack.back().rect + 4, c.scissor);
    }
    c.alphaTest = mQueue.alphaTest() ? 1 : 0;
    // Fixed at 1 while the test is off, so that a leftover threshold does not make equal contexts
    // differ.
    c.threshold = mQueue.alphaTest() ? mQueue.alphaThreshold() : 1;
    c.stencilDepth = static_cast<uint8_t>(std::min(mStencilDepth, 255));
    c.groupOpacity = mQueue.groupOpacity();
    return c;
}

void GLRenderer::beginGroupOpacity(uint8_t opacity) {
    const uint8_t outer = mQueue.groupOpacity();
    mGroupOpacities.push_back(outer);
    // Nested groups multiply, rounded to the nearest: 200 inside 200 is (40000 + 127) / 255 = 157.
    mQueue.setGroupOpacity(static_cast<uint8_t>((outer * opacity + 127) / 255));
}

// Restores the stored outer value, since dividing the product would not bring it back exactly. A
// call without a matching begin does nothing.
void GLRenderer::endGroupOpacity() {
    if (mGroupOpacities.empty()) return;
    mQueue.setGroupOpacity(mGroupOpacities.back());
    mGroupOpacities.pop_back();
}

// True means the node's drawing of the last frame has been queued again and its visit can be
// skipped; nothing is pushed, so no endSubtree belongs to it. False means the node has to be
// visited, with endSubtree afterwards to store what was drawn.
bool GLRenderer::beginSubtree(Node* node) {
    if (!mReady || !mRetain || !node) return false;
    OpenSubtree open;
    open.node = node;
    if (!node->canRetainDrawing()) {
        // What it draws may change with nothing in its subtree marked: neither it nor the
        // subtrees around it can be repeated.
        open.taints = ++mTaints;
        // Pushed although nothing will be kept, so that endSubtree has an entry to take off.
        // Subtrees around it noted an earlier mTaints and find the difference when they end.
        mSubtrees.push_back(open);
        return false;
    }
    open.context = retainContext();
    Node::RetainedDrawing& kept = node->retainedDrawing();
    // The drawing must come from this renderer and the log right before this one, with nothing
    // marked since, and its range must lie inside that log.
    const bool same = kept.owner == this && kept.frame == mPreviousLog && kept.revision == node->getSubtreeRevision() &&
                      kept.endOp <= mQueue.previousOpCount();
    const bool valid = same && kept.worldVersion == node->getWorldVersion() &&
                       std::memcmp(kept.context, &open.context, sizeof open.context) == 0;
    // Nearly valid: the context is equal and just the world transform changed. movedRepeat stands
    // last because it may have to scan the subtree's vertices.
    const bool moved = same && !valid && kept.worldVersion != node->getWorldVersion() &&
                       std::memcmp(kept.context, &open.context, sizeof open.context) == 0 && movedRepeat(node, open.move);
    if ((valid || moved) && !mVerify) {
        // Holds for the outermost node alone, and only if its range is the entire last log. A
        // moved scene does not qualify, as its vertices have to be shifted.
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
            // Sealed before and after, so that the repeated range starts and ends on op boundaries
            // of its own and firstOp and endOp describe exactly this subtree.
            mQueue.sealOps();
            const uint32_t first = mQueue.opCount();
            mQueue.repeatPrevious(kept.firstOp, kept.endOp, &GLRenderer::touchLabel, this, open.move.dx, open.move.dy,
                                  open.move.sx, open.move.sy);
            mQueue.sealOps();
            // Only this node's record follows into the new log. Nodes inside it keep the old log
            // number, so they are drawn anew the first time this subtree cannot be repeated.
            kept.firstOp = first;
            kept.endOp = mQueue.opCount();
        }
        if (moved) {
            // Brings the record up to the new position, so that the next move is measured from
            // here and the bounds need no second scan.
            std::copy(node->getVisitedWorldTransform().m, node->getVisitedWorldTransform().m + 16, kept.world);
            kept.worldVersion = node->getWorldVersion();
            kept.bounds[0] += open.move.dx, kept.bounds[2] += open.move.dx;
            kept.bounds[1] += open.move.dy, kept.bounds[3] += open.move.dy;
            kept.scissors[0] += open.move.sx, kept.scissors[2] += open.move.sx;
            kept.scissors[1] += open.move.sy, kept.scissors[3] += open.move.sy;
            // Each move adds an offset to vertices that were already moved, so rounding errors
            // pile up; the limit in movedRepeat forces a fresh visit in time.
            ++kept.moves;
            ++mStats.subtreesMoved;
        }
        // What its drawing depended on counts for the subtrees around it as well.
        if (kept.flags) {
            // Adding 1 is enough: endSubtree asks whether the counter changed, not by how much.
            mCulls += (kept.flags & kCulledInside) != 0;
            mSnaps += (kept.flags & kSnappedText) != 0;
        }
        // After a whole repeated frame mLog is the previous number again, so this leaves the
        // record as it was.
        kept.frame = mLog;
        ++mStats.subtreesRepeated;
        return true;
    }
    mQueue.sealOps();
    open.firstOp = mQueue.opCount();
    // Taken before the visit: a change made during it leaves an older number in the record, and
    // the next frame visits the node again.
    open.revision = node->getSubtreeRevision();
    open.worldVersion = node->getWorldVersion();
    open.taints = mTaints;
    open.culls = mCulls;
    open.snaps = mSnaps;
    open.keep = true;
    // Reached with either of them true only in verifying mode; the previous range noted below is
    // what endSubtree then compares with.
    open.verify = valid || moved;
    if (valid || moved) ++mStats.subtreesChecked;
    open.previousFirst = kept.firstOp;
    open.previousEnd = kept.endOp;
    mSubtrees.push_back(open);
    return false;
}

// Tells whether last frame's drawing can be repeated with a plain shift, and fills in that shift.
// It can if just the x and y translation changed, nothing inside was culled, and all of it is in
// view at the new place.
bool GLRenderer::movedRepeat(Node* node, OpenSubtree::Move& move) {
    Node::RetainedDrawing& kept = node->retainedDrawing();
    // Something culled may come into view by the move, and its quads are not in the log. Too many
    // moves in a row also call for a fresh visit.
    if ((kept.flags & kCulledInside) || kept.moves >= kMaxMoves) return false;
    const float* w = node->getVisitedWorldTransform().m;
    for (int i = 0; i < 16; ++i) {
        // Elements 12 and 13 are the x and y translation. All others must be exactly equal, so
        // scaling, turning or a change of depth leads to a visit.
        if (i != 12 && i != 13 && w[i] != kept.world[i]) return false;
    }
    const float dx = w[12] - kept.world[12], dy = w[13] - kept.world[13];
    const float scaleX = mDesign.width > 0 ? mViewport[2] / mDesign.width : 0;
    const float scaleY = mDesign.height > 0 ? mViewport[3] / mDesign.height : 0;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(scaleX > 0) || !(scaleY > 0)) return false;
    // endSubtree rewrites the flags without kBoundsKnown, so the scan happens at the first move
    // after a visit and later moves reuse its result.
    if (!(kept.flags & kBoundsKnown)) {
        // Once per visit: where the kept vertices and scissors lie.
        float b[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        int32_t c[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        bool flat = true, scissors = false;
        const auto& ops = mQueue.previousOps();
        const auto& vertices = mQueue.previousVertices();
        for (uint32_t i = kept.firstOp; i < kept.endOp && i < ops.size(); ++i) {
            const RenderQueue::Op& op = ops[i];
            uint32_t count = 0;
            // A quad op counts quads of four vertices each, a triangle op counts its vertices
            // directly.
            if (op.type == RenderQueue::Op::Type::Quads) count = op.count * 4;
            if (op.type == RenderQueue::Op::Type::Triangles) count = op.count;
            for (uint32_t k = op.first; k < op.first + count && k < vertices.size(); ++k) {
                const RenderVertex& v = vertices[k];
                b[0] = std::min(b[0], v.x), b[1] = std::min(b[1], v.y);
                b[2] = std::max(b[2], v.x), b[3] = std::max(b[3], v.y);
                // The linear mapping to pixels used below holds in the plane z = 0 alone.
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
    // The shift in framebuffer pixels. At a scale of 2, a move by 0.5 units is one whole pixel and
    // one by 0.25 is half a pixel. The tolerance of 1e-3 absorbs float rounding; near the limit of
    // 1e6 neighbouring floats are 1/16 apart, too coarse to tell a whole pixel from a fraction.
    const float fx = dx * scaleX, fy = dy * scaleY;
    const bool wholePixels = std::fabs(fx - std::round(fx)) < 1e-3f && std::fabs(fy - std::round(fy)) < 1e-3f &&
                             std::fabs(fx) < 1e6f && std::fabs(fy) < 1e6f;
    // Snapped text lands on whole pixels of where it is: moved by a fraction it would land elsewhere.
    if ((kept.flags & kSnappedText) && !wholePixels) return false;
    // Filled in before the last tests; the caller does not use it when the answer is false.
    move.dx = dx, move.dy = dy;
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    // A scissor is rounded to pixels from corners computed through the projection: moved along,
    // a corner near a half pixel may round the other way than a visit rounds it.
    if (kept.flags & kScissors) return false;
    // Every vertex stays in view (a visit would cull nothing that is drawn now).
    if (kept.bounds[0] <= kept.bounds[2]) {
        const float minX = mViewport[0] + (kept.bounds[0] + dx) * scaleX, maxX = mViewport[0] + (kept.bounds[2] + dx) * scaleX;
        const float minY = mViewport[1] + (kept.bounds[1] + dy) * scaleY, maxY = mViewport[1] + (kept.bounds[3] + dy) * scaleY;
        // Stricter than culling: bounds that just reach the window's edge already send the subtree
        // to a visit. A subtree without vertices skips this, as its bounds are still inverted.
        if (!(kept.flags & kFlat) || minX <= x0 || maxX >= x1 || minY <= y0 || maxY >= y1) return false;
    }
    return true;
}

void GLRenderer::endSubtree(Node* node) {
    // Entries of visits that never ended (a subclass's visit returning early) are dropped.
    while (!mSubtrees.empty() && mSubtrees.back().node != node) {
        mSubtrees.back().node->retainedDrawing().owner = nullptr;
        mSubtrees.pop_back();
    }
    // beginSubtree may have answered without pushing an entry, for instance while retention is
    // off.
    if (mSubtrees.empty()) return;
    const OpenSubtree open = mSubtrees.back();
    mSubtrees.pop_back();
    mQueue.sealOps();
    Node::RetainedDrawing& kept = node->retainedDrawing();
    // mTaints has moved on if a node inside cannot be retained or a picture inside still waits for
    // its upload. Without an owner the record is not used by beginSubtree.
    if (!open.keep || open.taints != mTaints) {
        kept.owner = nullptr;
        return;
    }
    const uint32_t end = mQueue.opCount();
    // Moved drawing is compared within float rounding: its offsets add up frame after frame.
    if (open.verify && !mQueue.sameAsPrevious(open.firstOp, end, open.previousFirst, open.previousEnd, open.move.dx,
                                              open.move.dy, open.move.sx, open.move.sy,
                                              open.move.dx != 0 || open.move.dy != 0 ? 1.0f / 64 : 0)) {
        // Reached in verifying mode alone: some change failed to raise the subtree's revision. The
        // process stops here because a normal run would have gone on showing the old drawing.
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
    // The counters are compared with those noted at the start, so culls and snapped text from
    // deeper subtrees count as well, including repeated ones.
    kept.flags = (mCulls != open.culls ? kCulledInside : 0) | (mSnaps != open.snaps ? kSnappedText : 0);
    // The vertices were computed afresh, so no rounding from earlier moves is left in them.
    kept.moves = 0;
}

// Without a scene the frame is still begun and ended, which gives a cleared picture.
void GLRenderer::renderScene(Node* scene) {
    beginFrame();
    if (scene) scene->visit(this, Mat4(), 0);
    endFrame();
}

void GLRenderer::endFrame() {
    // Clips a broken visit left open must not leak into the next frame.
    while (!mOpenedClip.empty()) endChildren(nullptr);
    mLastFrameDrawn = true;
    // An unchanged frame sends no draw commands to GL, and mLastFrameDrawn records that the
    // picture was left as it was.
    if (mReady && mSkipUnchanged && sameAsLastExecuted()) {
        mLastFrameDrawn = false;
        ++mSkippedFrames;
    } else if (mReady) {
        if (mExecute) execute();
        // The queue is emptied by the next frame, so comparing needs copies; they are made only
        // while skipping is on.
        if (mSkipUnchanged) {
            // Kept with their capacity: no allocation once they have grown.
            mExecutedVertices.assign(mQueue.vertices().begin(), mQueue.vertices().end());
            mExecutedIndices.assign(mQueue.indices().begin(), mQueue.indices().end());
            mExecutedCommands.assign(mQueue.commands().begin(), mQueue.commands().end());
            mExecutedProjection = mProjection;
            mExecutedClear = mClearColor;
            mLastExecuted = true;
        }
    }
    mLastStats = mStats;
    // Labels are looked through once in 120 frames, the same span an entry may go unused before
    // sweepLabels drops it.
    if (mFrame % 120 == 0) sweepLabels();
}

void GLRenderer::setSkipUnchangedFrames(bool skip) {
    mSkipUnchanged = skip;
    // The copies may date from before skipping was last turned off, so the next frame is drawn
    // whatever it holds.
    mLastExecuted = false;
}

namespace {

// Compares just the fields that the command's type uses, since the others say nothing about what
// is drawn.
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

bool GLRenderer::sameAsLastExecuted() const {
    // Uploads mean a texture's texels changed, and a new texture may have been given the name of
    // a deleted one: the same commands could then show something else.
    if (!mLastExecuted || mStats.textureUploads || mStats.labelRasterizations || mAtlasResetPending) return false;
    // Neither the projection nor the clear colour is part of the queue, so both are compared
    // separately.
    if (mExecutedProjection != mProjection || !(mExecutedClear == mClearColor)) return false;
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
    // Keeps memcmp away from the data pointer of an empty vector, which may be null. Two empty
    // frames are the same cleared picture.
    if (vertices.empty() || indices.empty()) return vertices.empty() && indices.empty();
    // A comparison of bytes: values that are equal but stored differently, such as 0 and -0, count
    // as a change and cost one redraw.
    return std::memcmp(vertices.data(), mExecutedVertices.data(), vertices.size() * sizeof(RenderVertex)) == 0 &&
           std::memcmp(indices.data(), mExecutedIndices.data(), indices.size() * sizeof(uint16_t)) == 0;
}

void GLRenderer::finish() {
    if (mReady) glFinish();
}

// ---------------------------------------------------------------------------------------------
// Execution

void GLRenderer::execute() {
    // States the draws depend on are set here and not assumed, since other code using the context
    // may have left them different.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, mFrameWidth, mFrameHeight);
    // glClear obeys the scissor test, the colour mask and the stencil mask. Left from an earlier
    // use, they would let part of the old picture or old clip bits survive, so all three are
    // opened before the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, mClearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear covered the whole framebuffer; from here on drawing maps to the design's viewport,
    // which may start left of or below the frame.
    glViewport(std::lround(mViewport[0]), std::lround(mViewport[1]), std::lround(mViewport[2]),
               std::lround(mViewport[3]));
    glEnable(GL_BLEND);

    const auto& vertices = mQueue.vertices();
    const auto& indices = mQueue.indices();
    mStats.vertices = static_cast<uint32_t>(vertices.size());
    mStats.indices = static_cast<uint32_t>(indices.size());
    // Without vertices no command can draw anything, so the buffers and states are left alone.
    if (vertices.empty()) {
        checkGL("clear");
        return;
    }

    size_t vertexBytes = vertices.size() * sizeof(RenderVertex);
    size_t indexBytes = indices.size() * sizeof(uint16_t);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // The buffer grows at least to twice its size, so a scene that grows slowly does not
    // reallocate at each frame: a buffer of 40000 bytes asked for 41000 becomes 80000. It is not
    // shrunk here.
    if (vertexBytes > mVertexBufferBytes) {
        mVertexBufferBytes = std::max(vertexBytes, mVertexBufferBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertexBufferBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    if (indexBytes > mIndexBufferBytes) {
        mIndexBufferBytes = std::max(indexBytes, mIndexBufferBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mIndexBufferBytes), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
    // The four attribute locations of GLProgram: position, colour, texture coordinate and slot.
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);

    for (const RenderQueue::Command& c : mQueue.commands()) {
        switch (c.type) {
            case RenderQueue::CommandType::Draw:
                if (c.indexCount == 0) break;
                // Without a usable shader the draw is left out and the rest of the frame goes on.
                if (!bindDraw(c)) break;
                // With an index buffer bound, the pointer argument is a byte offset into it:
                // firstIndex 6 becomes 12.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint16_t)));
                ++mStats.drawCalls;
                break;
            case RenderQueue::CommandType::Scissor:
                applyScissor(c);
                break;
            default:
                applyStencil(c);
                break;
        }
    }
    // Leaves clipping off and colours writable for whatever uses the context next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    checkGL("frame");
}

bool GLRenderer::bindDraw(const RenderQueue::Command& c) {
    BatchProgram* p = program(c.alphaTest, c.textureCount);
    // A variant that failed to build is replaced by the one with all picture units, which can draw
    // fewer pictures as well.
    if (!p) p = program(c.alphaTest, RenderQueue::kPictureSlots);
    if (!p) return false;
    p->program.use();
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, mViewProjection.m);
    if (c.alphaTest) glUniform1f(p->threshold, c.alphaThreshold);
    // Vertex colours are premultiplied, so the source factor is GL_ONE in both modes. Additive
    // keeps the destination whole, while normal blending reduces it by the source's alpha.
    if (c.blend == BlendMode::Additive) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    for (int i = 0; i < c.textureCount; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, c.textures[i]);
    }
    glActiveTexture(GL_TEXTURE0 + RenderQueue::kTextSlot);
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    // Back to unit 0, because the upload code binds textures without choosing a unit first.
    glActiveTexture(GL_TEXTURE0);

    const size_t stride = sizeof(RenderVertex);
    // Indices have 16 bits and ES 2.0 has no base vertex for a draw, so the attribute pointers are
    // shifted instead: with vertexBase 1000, index 0 reads vertex 1000. This lets a frame hold
    // more than 65536 vertices.
    const size_t base = static_cast<size_t>(c.vertexBase) * stride;
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(GLProgram::kPosition, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RenderVertex, x)));
    // Colours are normalised, so 255 arrives as 1.0; the slot below is not, so it arrives as the
    // plain number that selects a texture.
    glVertexAttribPointer(GLProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(RenderVertex, r)));
    glVertexAttribPointer(GLProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(RenderVertex, u)));
    glVertexAttribPointer(GLProgram::kSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(RenderVertex, slot)));
    return true;
}

void GLRenderer::applyScissor(const RenderQueue::Command& c) {
    if (!c.scissorEnabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.scissor[0], c.scissor[1], c.scissor[2], c.scissor[3]);
}

// Nested stencil clips use one bit per level: content at level L passes where the bits of all
// levels 0..L are set. Every bit is 0 outside an open clip: a clip stamps its shape at the start
// and erases it again at the end by drawing the same geometry once more, which costs far less
// than clearing the whole stencil buffer per clip. Inverted clips do need the full clears.
void GLRenderer::applyStencil(const RenderQueue::Command& c) {
    // For level 2 the bit is 4 and the mask of levels 0 to 2 is 7.
    GLuint bit = 1u << c.stencilLevel;
    GLuint levelsMask = (bit << 1) - 1;
    switch (c.type) {
        case RenderQueue::CommandType::StencilBegin:
            glEnable(GL_STENCIL_TEST);
            // Only this level's bit can be written, so the stamps of the clips around it survive,
            // even through the clear for an inverted clip.
            glStencilMask(bit);
            if (c.stencilInverted) {
                glClearStencil(0xFF);
                glClear(GL_STENCIL_BUFFER_BIT);
            }
            // Every fragment of the shape fails the test, and failing writes the reference: the
            // bit is set, or for an inverted clip taken out of the field of ones cleared above.
            // Colours stay untouched as they are masked off.
            glStencilFunc(GL_NEVER, c.stencilInverted ? 0 : bit, bit);
            glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            break;
        case RenderQueue::CommandType::StencilContent:
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            // The content shows where the bits of all open levels are set; the stencil itself is
            // write-protected meanwhile.
            glStencilFunc(GL_EQUAL, levelsMask, levelsMask);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case RenderQueue::CommandType::StencilEnd: {
            glStencilMask(bit);
            if (c.stencilInverted) {
                glClearStencil(0);
                // The mask still limits the clear to this level's bit, which returns to 0
                // everywhere.
                glClear(GL_STENCIL_BUFFER_BIT);
            } else {
                const auto& commands = mQueue.commands();
                // The end command points to its begin, and the begin points to its content
                // command, so the shape's draws lie between the two. The limit to the size of the
                // list keeps the loop inside it.
                uint32_t first = c.pairedCommand + 1;
                uint32_t last = std::min<uint32_t>(commands[c.pairedCommand].pairedCommand,
                                                   static_cast<uint32_t>(commands.size()));
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // The reference is 0 this time, so drawing the same triangles again takes the bit
                // out exactly where it was stamped.
                glStencilFunc(GL_NEVER, 0, bit);
                glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
                for (uint32_t i = first; i < last; ++i) {
                    const RenderQueue::Command& draw = commands[i];
                    if (draw.type != RenderQueue::CommandType::Draw || draw.indexCount == 0) continue;
                    if (!bindDraw(draw)) continue;
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.firstIndex) *
                                                                 sizeof(uint16_t)));
                    ++mStats.drawCalls;
                }
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            }
            glStencilMask(0);
            if (c.stencilLevel == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
                // The bits of the levels outside this one: leaving level 2 gives 4 - 1 = 3, so the
                // parent's content goes on under levels 0 and 1.
                GLuint parentMask = bit - 1;
                glStencilFunc(GL_EQUAL, parentMask, parentMask);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            }
            break;
        }
        default:
            break;
    }
}

// Reads the framebuffer as RGBA with the top row first. width and height are set even when it
// returns false.
bool GLRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = mFrameWidth;
    height = mFrameHeight;
    if (!mReady || width <= 0 || height <= 0) return false;
    size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL hands the bottom row first.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle; with an odd height the middle row is already
    // in place.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    checkGL("readPixels");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Textures

unsigned int GLRenderer::prepareTexture(Texture2D* texture) {
    // Returns 0 for as long as the picture cannot be drawn, and the caller then leaves its quad
    // out. A texture that still has pixel data is not fully uploaded; once it is, the pixels are
    // released and the name alone remains.
    if (!texture || !mReady) return 0;
    unsigned int name = texture->getName();
    // A name from another renderer's context (or a dead one's) would sample garbage.
    const bool ours = name && texture->getNameOwner() == mSerial;
    if (!texture->hasPixelData()) {
        if (ours) return name;
        // Uploaded to a context that is gone: the pixels come again from the picture's source.
        if (name && texture->requestReload()) waitForUpload();
        return 0;
    }
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const auto& pixels = texture->getPixelData();
    // GL reads width × height × 4 bytes from this pointer, 20000 for a picture of 100 × 50, so a
    // shorter buffer is refused.
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h * 4) return 0;
    if (mMaxTextureSide == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSide);
    if (w > mMaxTextureSide || h > mMaxTextureSide) {
        log("GLRenderer: texture %s is %d x %d, larger than the GL limit %d; not drawn",
            texture->getPath().c_str(), w, h, mMaxTextureSide);
        return 0;
    }
    // The rest of this frame's upload budget, in rows of this picture (one row at the least, so
    // that a frame always gets on).
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // The second condition lets the first upload of a frame through even if one row exceeds the
    // whole budget. Without it a very wide picture would wait forever.
    if (mUploadBudget < rowBytes && mUploadBudget < kUploadBytesPerFrame) {
        waitForUpload();
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    // Pictures from files come premultiplied from the loader thread; generated ones are done here.
    texture->premultiplyPixelData();
    // A picture begun in an earlier frame goes on at its next row; one whose name is not ours
    // starts from the top.
    int done = ours ? texture->getUploadedRows() : 0;
    // As many rows as the budget holds, up to the picture's end: with 524288 bytes left, a picture
    // 4096 texels wide takes 16384 bytes a row and gets 32 rows.
    const int rows = std::min(h - done, static_cast<int>(std::max<size_t>(1, mUploadBudget / rowBytes)));
    if (!ours) {
        glGenTextures(1, &name);
        mOwnTextures.insert(name);
        // The serial stored with the name lets another renderer see that the name is not its own.
        texture->setName(name, mSerial);
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Filter, wrapping and storage belong to the texture and are set once, with its first rows.
    if (done == 0) {
        GLint filter = texture->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Straight from the texture's buffer; a picture larger than the budget is given its
        // storage first and its rows in bands over the next frames.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows == h ? pixels.data() : nullptr);
    }
    // Passed over when the picture went up whole in the call above.
    if (rows < h || done > 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, done, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() + done * rowBytes);
    }
    done += rows;
    // The smaller of the two is taken off, as a single row may exceed what is left and the
    // unsigned budget would wrap round.
    mUploadBudget -= std::min(mUploadBudget, rows * rowBytes);
    checkGL("texture upload");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    mStats.longestUploadSeconds = std::max(mStats.longestUploadSeconds, seconds);
    if (done < h) {
        // The pixels stay with the texture until the last row is up. Until then it is not drawn,
        // since its remaining rows hold nothing defined.
        texture->setUploadedRows(done);
        waitForUpload();
        return 0;
    }
    // From now on, missing pixel data together with our name marks the texture as ready.
    texture->releasePixelData();
    ++mStats.textureUploads;
    return name;
}

void GLRenderer::waitForUpload() {
    ++mStats.texturesWaiting;
    // What is drawn without the picture must not be repeated once it has come.
    ++mTaints;
    // The same for the node being recorded: its quads were built without the picture and must not
    // be kept.
    mRecording.mixed |= mRecording.active;
}

// ---------------------------------------------------------------------------------------------
// Raw drawing

void GLRenderer::drawSolidQuad(const Mat4& t, const Rect& r, const Color4B colors[4]) {
    // Empty, infinite and invisible rectangles end here. The colours follow the order of the
    // vertices: bottom-left, bottom-right, top-left, top-right.
    if (!finiteRect(r) || r.size.width <= 0 || r.size.height <= 0 || isOffscreen(t, r)) return;
    const float w = whiteTexel();
    RenderVertex quad[4] = {
        makeVertex(t, r.getMinX(), r.getMinY(), colors[0], w, w),
        makeVertex(t, r.getMaxX(), r.getMinY(), colors[1], w, w),
        makeVertex(t, r.getMinX(), r.getMaxY(), colors[2], w, w),
        makeVertex(t, r.getMaxX(), r.getMaxY(), colors[3], w, w),
    };
    emitQuad(quad, TextureKind::Solid, 0);
}

void GLRenderer::drawSolidRect(const Mat4& t, const Rect& r, const Color4B& color) {
    // Nothing is queued for a transparent colour; a recording then stays empty and is not kept.
    if (color.a == 0) return;
    Color4B colors[4] = {color, color, color, color};
    drawSolidQuad(t, r, colors);
}

void GLRenderer::drawTexturedRect(const Mat4& t, const Rect& r, Texture2D* texture, const Rect& texels,
                                  bool rotated, const Color4B& color, bool flipX, bool flipY) {
    if (!finiteRect(r) || !finiteRect(texels) || r.size.width <= 0 || r.size.height <= 0 || color.a == 0) return;
    // Off screen nothing is uploaded either: pages out of view cost nothing until they scroll in.
    if (isOffscreen(t, r)) return;
    unsigned int name = prepareTexture(texture);
    if (!name) return;
    float tw = static_cast<float>(texture->getPixelsWide());
    float th = static_cast<float>(texture->getPixelsHigh());
    // Texel positions become 0 to 1 over the texture. Rows are uploaded from the top, so v = 0 is
    // the picture's top edge while y in node space points up; the lower vertices therefore take
    // the larger v.
    float left = texels.getMinX() / tw;
    float top = texels.getMinY() / th;
    RenderVertex quad[4];
    if (!rotated) {
        float right = texels.getMaxX() / tw;
        float bottom = texels.getMaxY() / th;
        quad[0] = makeVertex(t, r.getMinX(), r.getMinY(), color, left, bottom);
        quad[1] = makeVertex(t, r.getMaxX(), r.getMinY(), color, right, bottom);
        quad[2] = makeVertex(t, r.getMinX(), r.getMaxY(), color, left, top);
        quad[3] = makeVertex(t, r.getMaxX(), r.getMaxY(), color, right, top);
    } else {
        // Turned clockwise: the picture's top edge runs down the region's right column.
        float right = (texels.getMinX() + texels.size.height) / tw;
        // texels.size is the upright size, so width and height change places in the sheet: a
        // picture of 40 × 20 at (100, 50) covers x 100 to 120 and y 50 to 90.
        float bottom = (texels.getMinY() + texels.size.width) / th;
        quad[0] = makeVertex(t, r.getMinX(), r.getMinY(), color, left, top);
        quad[1] = makeVertex(t, r.getMaxX(), r.getMinY(), color, left, bottom);
        quad[2] = makeVertex(t, r.getMinX(), r.getMaxY(), color, right, top);
        quad[3] = makeVertex(t, r.getMaxX(), r.getMaxY(), color, right, bottom);
    }
    auto swapUV = [&quad](int a, int b) {
        std::swap(quad[a].u, quad[b].u);
        std::swap(quad[a].v, quad[b].v);
    };
    // A flip exchanges texture coordinates and leaves the positions alone, so the box tested for
    // culling is still the one drawn.
    if (flipX) {
        swapUV(0, 1);
        swapUV(2, 3);
    }
    if (flipY) {
        swapUV(0, 2);
        swapUV(1, 3);
    }
    emitQuad(quad, TextureKind::Picture, name);
}

void GLRenderer::drawPolygon(const Mat4& t, const Vec2* points, int count, const Color4F& fill,
                             float borderWidth, const Color4F& border) {
    // The limit keeps indices within 16 bits: a border takes four vertices an edge, at most 16384
    // for 4096 points.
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
        // A fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4). It fills convex
        // outlines whose points are in order.
        for (int i = 1; i + 1 < count; ++i) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(i));
            indices.push_back(static_cast<uint16_t>(i + 1));
        }
        // Triangles go straight to the queue and not through emitQuad, so shapes are not recorded
        // with their node and are not tested against the view here.
        mQueue.addTriangles(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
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
        Vec2 a = points[i], b = points[(i + 1) % count];
        Vec2 d = b - a;
        float length = d.length();
        // Repeated points make an edge without direction, and dividing by its length would give
        // NaN.
        if (length <= 0) continue;
        Vec2 dir = d / length;
        Vec2 n(-dir.y * half, dir.x * half);
        // For an edge from (0, 0) to (10, 0) and a border of 2, the ends move to x = -1 and 11 and
        // the normal reaches y = -1 and 1, so the quad covers a square at each corner and meets
        // its neighbours.
        Vec2 a2 = a - dir * half, b2 = b + dir * half;
        auto base = static_cast<uint16_t>(vertices.size());
        vertices.push_back(makeVertex(t, a2.x - n.x, a2.y - n.y, borderColor, w, w));
        vertices.push_back(makeVertex(t, b2.x - n.x, b2.y - n.y, borderColor, w, w));
        vertices.push_back(makeVertex(t, a2.x + n.x, a2.y + n.y, borderColor, w, w));
        vertices.push_back(makeVertex(t, b2.x + n.x, b2.y + n.y, borderColor, w, w));
        // Two triangles that share the diagonal between corners 1 and 2, offset to this edge's own
        // four vertices.
        for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    mQueue.addTriangles(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                        static_cast<uint32_t>(indices.size()), TextureKind::Solid, 0);
}

// ---------------------------------------------------------------------------------------------
// Clipping

bool GLRenderer::pushScissor(const Mat4& t, const Size& size) {
    // The clip is the bounding rectangle of the four projected corners, so a turned or mirrored
    // box still gives an ordered rectangle in framebuffer pixels.
    Vec2 corners[4] = {
        projectToFramebuffer(t.transformPoint(Vec3(0, 0, 0))),
        projectToFramebuffer(t.transformPoint(Vec3(size.width, 0, 0))),
        projectToFramebuffer(t.transformPoint(Vec3(0, size.height, 0))),
        projectToFramebuffer(t.transformPoint(Vec3(size.width, size.height, 0))),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A box that cannot be projected becomes an empty clip, which shows nothing.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) {
        minX = maxX = minY = maxY = 0;
    }
    // Limited before rounding, so that huge coordinates fit the integer types they are converted
    // to.
    auto clampPixel = [](float v) { return static_cast<long>(std::lround(std::max(-1e6f, std::min(1e6f, v)))); };
    long x0 = clampPixel(minX), y0 = clampPixel(minY), x1 = clampPixel(maxX), y1 = clampPixel(maxY);
    if (!mClipStack.empty()) {
        // A clip inside a clip shows only what both show.
        const ClipState& parent = mClipStack.back();
        x0 = std::max<long>(x0, parent.rect[0]);
        y0 = std::max<long>(y0, parent.rect[1]);
        x1 = std::min<long>(x1, parent.rect[0] + parent.rect[2]);
        y1 = std::min<long>(y1, parent.rect[1] + parent.rect[3]);
    }
    ClipState state;
    state.scissor = true;
    state.rect[0] = static_cast<int>(x0);
    state.rect[1] = static_cast<int>(y0);
    // Clips that do not meet would come out negative: a parent from 0 to 100 and a box from 120 to
    // 200 give x0 = 120 and x1 = 100, and the width becomes 0.
    state.rect[2] = static_cast<int>(std::max(0L, x1 - x0));
    state.rect[3] = static_cast<int>(std::max(0L, y1 - y0));
    mClipStack.push_back(state);
    mQueue.setScissor(true, state.rect[0], state.rect[1], state.rect[2], state.rect[3]);
    return true;
}

// What is queued between the two stencil commands is the clip's shape. The depth rises after the
// content command, so both commands carry this clip's own level. The caller records the clip in
// mOpenedClip for endChildren.
void GLRenderer::pushStencilRect(const Mat4& t, const Size& size, bool inverted) {
    mQueue.beginStencil(mStencilDepth, inverted);
    drawSolidRect(t, Rect(0, 0, size.width, size.height), Color4B::WHITE);
    mQueue.beginStencilContent(mStencilDepth);
    ++mStencilDepth;
}

// Closes the clip opened last: 1 stands for a scissor, 2 for a stencil. It must follow each
// beginChildren that returned true, as another call would close an outer clip.
void GLRenderer::endChildren(Node*) {
    if (mOpenedClip.empty()) return;
    uint8_t kind = mOpenedClip.back();
    mOpenedClip.pop_back();
    if (kind == 1) {
        mClipStack.pop_back();
        if (mClipStack.empty()) {
            mQueue.setScissor(false, 0, 0, 0, 0);
        } else {
            // The outer rectangle was stored already cut to its own parents, so it can be set
            // again as it stands.
            const ClipState& s = mClipStack.back();
            mQueue.setScissor(true, s.rect[0], s.rect[1], s.rect[2], s.rect[3]);
        }
    } else if (kind == 2) {
        // Lowered first, so that the end command gets the level its begin command had.
        --mStencilDepth;
        mQueue.endStencil(mStencilDepth);
    }
}

void GLRenderer::uploadToAtlas(const TextBitmap& bitmap, const LabelAtlas::Slot& slot) {
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Writes just the slot's rectangle; the bitmap must hold a byte for each of its texels, which
    // prepareLabel has checked.
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, slot.width, slot.height, GL_ALPHA, GL_UNSIGNED_BYTE,
                    bitmap.alpha.data());
    checkGL("label upload");
}

void GLRenderer::sweepLabels() {
    for (auto it = mLabels.begin(); it != mLabels.end();) {
        // Age alone does not decide, because a wholly repeated frame does not touch its labels. If
        // the log of frame 500 is still repeated at frame 1200, a label last used at 500 stays,
        // since 500 < 500 is false, and one last used at 300 goes.
        if (mFrame - it->second.lastFrame > 120 && it->second.lastFrame < mLogFrame) {
            if (it->second.ownTexture) glDeleteTextures(1, &it->second.ownTexture);
            it = mLabels.erase(it);
            // Quads kept with a node point at their entry. What subtrees repeat comes from the last
            // frame, whose entries were all in use then: none of them is swept.
            ++mLabelEpoch;
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Nodes

void GLRenderer::drawNode(Node* node, const Mat4& transform) {
    if (!node) return;
    // The kind decides which class the node is cast to without a further check, so a node must
    // report the kind that matches its class.
    switch (node->getDrawKind()) {
        case DrawKind::Sprite: drawSprite(node, transform); break;
        case DrawKind::Label: drawLabel(node, transform); break;
        case DrawKind::DrawNode: drawDrawNode(node, transform); break;
        case DrawKind::LayerColor: drawLayerColor(node, transform); break;
        case DrawKind::LayerGradient: drawLayerGradient(node, transform); break;
        case DrawKind::Scale9Sprite: drawScale9(node, transform); break;
        default: break;
    }
}

// True means a clip is open and endChildren has to close it. On false the children are drawn
// without a clip of their own.
bool GLRenderer::beginChildren(Node* node, const Mat4& transform) {
    if (!node) return false;
    switch (node->getChildClip()) {
        case ChildClip::ClippingNode: return beginClippingNode(node, transform);
        case ChildClip::Box:
        case ChildClip::StencilBox: break;
        default: return false;
    }
    const Size& size = node->getContentSize();
    // A stencil clip of a box that is not turned is the same as a scissor, which costs no extra draws.
    const float* m = transform.m;
    // Elements 0 and 5 are left out: scaling or mirroring keeps the sides parallel to the axes,
    // which is all a scissor needs.
    const bool axisAligned = m[1] == 0 && m[4] == 0 && m[2] == 0 && m[6] == 0 && m[3] == 0 && m[7] == 0 &&
                             m[15] == 1 && m[14] == 0;
    if (node->getChildClip() == ChildClip::StencilBox && !axisAligned) {
        // No stencil bit is left at this depth, so the children show unclipped.
        if (mStencilDepth >= kMaxStencilDepth) return false;
        pushStencilRect(transform, size, false);
        mOpenedClip.push_back(2);
        return true;
    }
    // A plain Box is clipped this way even when turned, and then by the upright rectangle around
    // it.
    pushScissor(transform, size);
    mOpenedClip.push_back(1);
    return true;
}

void GLRenderer::drawLayerColor(Node* node, const Mat4& t) {
    auto* layer = static_cast<LayerColor*>(node);
    const Size& size = layer->getContentSize();
    const Color4B color = layer->getDisplayedColor4B();
    InputKey inputs;
    // The key holds what the quad is made from besides the world transform, which drawKept
    // compares by its version. An input left out would leave an old quad on screen.
    inputs << size << color;
    if (drawKept(node, inputs.bytes, inputs.size, 0)) return;
    beginKeep();
    const Rect box(Vec2::ZERO, size);
    drawSolidRect(t, box, color);
    // The box goes in as culledBy, so a layer out of view costs a single bounds test in later
    // frames.
    endKeep(node, t, inputs.bytes, inputs.size, nullptr, nullptr, &box);
}

// Colours at the corners so that the gradient runs from start to end along the vector; with
// compressed interpolation a diagonal vector still reaches both end colours at the corners.
void GLRenderer::drawLayerGradient(Node* node, const Mat4& t) {
    auto* layer = static_cast<LayerGradient*>(node);
    Vec2 u = layer->getVector();
    float length = u.length();
    // A vector without length gives no direction, and nothing is drawn.
    if (!(length > 0) || !std::isfinite(length)) return;
    const float c = std::sqrt(2.0f);
    u = u / length;
    // For the vector (0, -1) compression stretches it to (0, -1.414): the top corners mix at k =
    // 1, purely the start colour, and the bottom corners at k = 0, purely the end colour.
    // Uncompressed they would mix at about 0.85 and 0.15.
    if (layer->isCompressedInterpolation()) u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));
    Color4F start(layer->getDisplayedStartColor4B());
    Color4F end(layer->getDisplayedEndColor4B());
    auto mix = [&](float k) {
        return toColor4B(Color4F(end.r + (start.r - end.r) * k, end.g + (start.g - end.g) * k,
                                 end.b + (start.b - end.b) * k, end.a + (start.a - end.a) * k));
    };
    Color4B colors[4] = {
        mix((c + u.x + u.y) / (2 * c)),  // bottom-left
        mix((c - u.x + u.y) / (2 * c)),  // bottom-right
        mix((c + u.x - u.y) / (2 * c)),  // top-left
        mix((c - u.x - u.y) / (2 * c)),  // top-right
    };
    // Tested on the four results, since one transparent end may still leave visible corners.
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    drawSolidQuad(t, Rect(Vec2::ZERO, layer->getContentSize()), colors);
}

void GLRenderer::drawSprite(Node* node, const Mat4& t) {
    auto* sprite = static_cast<Sprite*>(node);
    Texture2D* texture = sprite->getTexture();
    if (!texture) return;
    const Rect& rect = sprite->getTextureRect();
    const Vec2& offset = sprite->getOffsetPosition();
    const Color3B& tint = sprite->getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b, sprite->getDisplayedOpacity());
    const bool rotated = sprite->isTextureRectRotated(), flippedX = sprite->isFlippedX(),
               flippedY = sprite->isFlippedY();
    InputKey inputs;
    // The texture's size is in the key because the texture coordinates are divided by it. Its GL
    // name is not: drawKept compares that separately, after the picture has been prepared.
    inputs << texture << texture->getPixelsWide() << texture->getPixelsHigh() << rect << offset << color << rotated
           << flippedX << flippedY;
    if (drawKept(node, inputs.bytes, inputs.size, texture)) return;
    beginKeep();
    // Built just as the quad is, so culling by this box is the same as culling the sprite.
    const Rect box(offset, rect.size);
    drawTexturedRect(t, box, texture, rect, rotated, color, flippedX, flippedY);
    endKeep(node, t, inputs.bytes, inputs.size, nullptr, nullptr, &box);
}

void GLRenderer::drawDrawNode(Node* node, const Mat4& t) {
    auto* shapes = static_cast<DrawNode*>(node);
    const Color3B& tint = shapes->getDisplayedColor();
    const float opacity = shapes->getDisplayedOpacity() / 255.0f;
    // Tint and opacity are 0 to 255 and scale the shape's own 0 to 1 colour.
    auto shade = [&](const Color4F& c) {
        return Color4F(c.r * tint.r / 255.0f, c.g * tint.g / 255.0f, c.b * tint.b / 255.0f, c.a * opacity);
    };
    for (const DrawNode::Polygon& polygon : shapes->getPolygons()) {
        drawPolygon(t, polygon.points.data(), static_cast<int>(polygon.points.size()), shade(polygon.fill),
                    polygon.borderWidth, shade(polygon.borderColor));
    }
    for (const DrawNode::Segment& segment : shapes->getSegments()) {
        Vec2 d = segment.to - segment.from;
        float length = d.length();
        if (!(length > 0) || !(segment.radius > 0)) continue;
        Vec2 dir = d / length;
        // A segment becomes a rectangle reaching one radius beyond it on all sides: from (0, 0) to
        // (10, 0) with radius 2 it covers x from -2 to 12 and y from -2 to 2.
        Vec2 n(-dir.y * segment.radius, dir.x * segment.radius);
        Vec2 a = segment.from - dir * segment.radius, b = segment.to + dir * segment.radius;
        // The corners go round the outline, as the fan in drawPolygon needs; a zigzag order would
        // fold the shape.
        const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
        drawPolygon(t, corners, 4, shade(segment.color), 0, Color4F());
    }
}

bool GLRenderer::beginClippingNode(Node* node, const Mat4& t) {
    auto* clipper = static_cast<ClippingNode*>(node);
    Node* stencil = clipper->getStencil();
    if (!stencil) return false;  // nothing to clip against: the children show as they are
    if (mStencilDepth >= kMaxStencilDepth) {
        log("GLRenderer: clipping nested deeper than %d levels; %s draws unclipped", kMaxStencilDepth,
            node->getDescription().c_str());
        return false;
    }
    // The order matters: what the stencil node draws has to fall between the begin and the content
    // command, as that is the range applyStencil replays to erase it.
    mQueue.beginStencil(mStencilDepth, clipper->isInverted());
    float threshold = clipper->getAlphaThreshold();
    // Below 1 the stencil's own alpha decides where it clips; at 1 or more the whole area of its
    // quads does. Negative thresholds count as 0.
    if (threshold < 1) mQueue.setAlphaTest(true, std::max(0.0f, threshold));
    stencil->visit(this, t, 0);
    // Switched off before the content begins, so that the children are not tested as well.
    mQueue.setAlphaTest(false, 1);
    mQueue.beginStencilContent(mStencilDepth);
    ++mStencilDepth;
    mOpenedClip.push_back(2);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Labels

namespace {

// Numbers are compared before the strings, so most differences are found without reading the text.
bool sameDefinition(const TextDefinition& a, const TextDefinition& b) {
    return a.fontSize == b.fontSize && a.dimensions == b.dimensions && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign && a.maxLineWidth == b.maxLineWidth &&
           a.lineBreakWithoutSpace == b.lineBreakWithoutSpace && a.text == b.text && a.fontName == b.fontName;
}

}  // namespace

// Returns the label's entry with its texels in place, rasterising only if the definition changed
// or the place was lost. The result is stamped as used in this frame.
GLRenderer::LabelEntry* GLRenderer::prepareLabel(const Node* label, const TextDefinition& definition) {
    auto found = mLabels.find(label);
    if (found != mLabels.end()) {
        LabelEntry& entry = found->second;
        // A place is valid if none is needed, if the label has its own texture, or if the atlas
        // has not been reset since its slot was given out.
        bool placed = entry.empty || entry.ownTexture || entry.generation == mAtlas.generation();
        // Compared by content, not by the label's revision: a new label may reuse a dead one's address.
        if (placed && sameDefinition(entry.definition, definition)) {
            entry.lastFrame = mFrame;
            return &entry;
        }
    }
    // Entry addresses are stored as queue markers and with node geometry, so the container must
    // not move its elements when others are added.
    LabelEntry& entry = mLabels[label];
    if (entry.ownTexture) {
        glDeleteTextures(1, &entry.ownTexture);
        entry.ownTexture = 0;
    }
    entry.definition = definition;
    entry.lastFrame = mFrame;
    entry.generation = mAtlas.generation();
    // Counted so that sameAsLastExecuted does not skip this frame: texels change even where the
    // commands stay equal.
    ++mStats.labelRasterizations;
    // A failed or empty rasterisation, or a buffer shorter than its size says, is remembered as
    // empty; the same text is then not tried again at each visit.
    entry.empty = !FontRasterizer::getInstance()->rasterize(definition, mBitmap) || mBitmap.width <= 0 ||
                  mBitmap.height <= 0 ||
                  mBitmap.alpha.size() < static_cast<size_t>(mBitmap.width) * mBitmap.height;
    entry.contentSize = mBitmap.contentSize;
    if (entry.empty) return &entry;
    if (mAtlas.allocate(mBitmap.width, mBitmap.height, entry.slot)) {
        uploadToAtlas(mBitmap, entry.slot);
        return &entry;
    }
    // The atlas is full. Its texels are still in use by labels queued this frame, so it is reset
    // at the start of the next one; until then this label gets a texture of its own.
    if (mBitmap.width + 2 * LabelAtlas::kPadding <= mAtlas.side() &&
        mBitmap.height + 2 * LabelAtlas::kPadding <= mAtlas.side()) {
        // Asked for only if the bitmap would fit an empty atlas with its padding. For a larger one
        // a reset would change nothing, and it would be repeated each time such a label is
        // rasterised.
        mAtlasResetPending = true;
    }
    size_t count = static_cast<size_t>(mBitmap.width) * mBitmap.height;
    // The label will be drawn as a picture, which needs four channels where the atlas has one.
    mStaging.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        // White at this coverage, premultiplied.
        mStaging[i * 4] = mStaging[i * 4 + 1] = mStaging[i * 4 + 2] = mStaging[i * 4 + 3] = mBitmap.alpha[i];
    }
    glGenTextures(1, &entry.ownTexture);
    glBindTexture(GL_TEXTURE_2D, entry.ownTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mBitmap.width, mBitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 mStaging.data());
    // emitLabel takes the quad's size from the slot, so it is filled in for a separate texture as
    // well.
    entry.slot = LabelAtlas::Slot{0, 0, mBitmap.width, mBitmap.height};
    checkGL("label texture");
    return &entry;
}

void GLRenderer::drawLabel(Node* node, const Mat4& t) {
    if (!mReady) return;
    auto* label = static_cast<Label*>(node);
    const Color4B& text = label->getTextColor();
    const Color3B& tint = label->getDisplayedColor();
    Color4B color(static_cast<uint8_t>(text.r * tint.r / 255), static_cast<uint8_t>(text.g * tint.g / 255),
                  static_cast<uint8_t>(text.b * tint.b / 255),
                  static_cast<uint8_t>(text.a * label->getDisplayedOpacity() / 255));
    if (color.a == 0) return;
    const Size& content = label->getContentSize();
    InputKey inputs;
    // The label epoch covers entries that were swept, the atlas generation covers slots lost in a
    // reset, and the definition revision covers the text itself.
    inputs << mLabelEpoch << label->getDefinitionRevision() << mAtlas.generation() << content << color;
    if (drawKept(node, inputs.bytes, inputs.size, nullptr)) {
        // The entry outlives the kept quads: a sweep changes the epoch in the key.
        ++mSnaps;  // its quads may be snapped: a subtree around it moves by whole pixels only
        // Null when only the box of a culled label was kept.
        if (auto* entry = static_cast<LabelEntry*>(node->getGeometry()->extra)) {
            entry->lastFrame = mFrame;
            mQueue.addMarker(entry);  // so that repeating this drawing keeps the entry in use too
        }
        return;
    }
    beginKeep();
    LabelEntry* entry = emitLabel(label, t, color);
    if (entry) mQueue.addMarker(entry);
    const Rect box(Vec2::ZERO, content);
    // The box serves twice: as the test that may have culled the label, and as part of its bounds,
    // since the text quad need not fill it.
    endKeep(node, t, inputs.bytes, inputs.size, &box, entry, &box);
}

GLRenderer::LabelEntry* GLRenderer::emitLabel(Label* label, const Mat4& t, const Color4B& color) {
    // Labels out of view are not even rasterised until they come into view.
    const Size& content = label->getContentSize();
    // The same box drawLabel passes to endKeep; the two must agree for a culled label to be kept
    // correctly.
    if (isOffscreen(t, Rect(0, 0, content.width, content.height))) return nullptr;
    LabelEntry* entry = prepareLabel(label, label->getTextDefinition());
    // An empty text draws nothing, but its entry goes back all the same: the caller's marker keeps
    // it in use while the frame is repeated, or the sweep drops it and rasterising it again makes
    // the frame after count as changed.
    if (!entry || entry->empty) return entry;
    // The bitmap's top-left is the content box's top-left (a capped bitmap keeps only that corner).
    const float w = static_cast<float>(entry->slot.width), h = static_cast<float>(entry->slot.height);
    // y points up, so the bitmap hangs from the box's top edge: in a box 40 high, a bitmap 48 high
    // runs from y = -8 to 40.
    const float top = label->getContentSize().height;
    Rect rect(0, top - h, w, h);
    // Text that is only moved (not scaled, turned or lifted off the plane) lands on whole
    // framebuffer pixels: half-pixel positions, common with centred anchors, blur every glyph.
    Mat4 snapped = t;
    const float* m = t.m;
    if (m[0] == 1 && m[5] == 1 && m[1] == 0 && m[4] == 0 && m[2] == 0 && m[6] == 0 && m[14] == 0 &&
        m[3] == 0 && m[7] == 0 && m[15] == 1 && mDesign.width > 0) {
        const float scale = mViewport[2] / mDesign.width;
        if (scale > 0) {
            // Counted even if the text already lies on whole pixels, because a later move by a
            // fraction would snap differently.
            ++mSnaps;
            float x = m[12], y = m[13] + rect.getMinY();
            // The shift goes to the nearest pixel and is turned back into design units: at a scale
            // of 1.5 and a viewport starting at 0, x = 10.5 lies at 15.75, rounds to 16, and the
            // text moves by 16 / 1.5 - 10.5, about 0.17 units.
            snapped.m[12] += (std::round(mViewport[0] + x * scale) - mViewport[0]) / scale - x;
            snapped.m[13] += (std::round(mViewport[1] + y * scale) - mViewport[1]) / scale - y;
        }
    }
    RenderVertex quad[4];
    // A separate texture holds nothing but this bitmap, so its coordinates run over the full 0 to
    // 1, with v = 0 at the top row.
    if (entry->ownTexture) {
        quad[0] = makeVertex(snapped, rect.getMinX(), rect.getMinY(), color, 0, 1);
        quad[1] = makeVertex(snapped, rect.getMaxX(), rect.getMinY(), color, 1, 1);
        quad[2] = makeVertex(snapped, rect.getMinX(), rect.getMaxY(), color, 0, 0);
        quad[3] = makeVertex(snapped, rect.getMaxX(), rect.getMaxY(), color, 1, 0);
        emitQuad(quad, TextureKind::Picture, entry->ownTexture);
        return entry;
    }
    const float side = static_cast<float>(mAtlas.side());
    float u0 = entry->slot.x / side, u1 = (entry->slot.x + w) / side;
    float v0 = entry->slot.y / side, v1 = (entry->slot.y + h) / side;
    quad[0] = makeVertex(snapped, rect.getMinX(), rect.getMinY(), color, u0, v1);
    quad[1] = makeVertex(snapped, rect.getMaxX(), rect.getMinY(), color, u1, v1);
    quad[2] = makeVertex(snapped, rect.getMinX(), rect.getMaxY(), color, u0, v0);
    quad[3] = makeVertex(snapped, rect.getMaxX(), rect.getMaxY(), color, u1, v0);
    // No texture name is given: bindDraw binds the atlas for every draw.
    emitQuad(quad, TextureKind::Text, 0);
    return entry;
}

// Nine slices: corners keep their size (shrunk evenly when the box is smaller than both corners),
// edges stretch along one axis, the centre along both. Slice bounds are in the untrimmed picture;
// a trimmed frame covers only part of it, so each slice is cut to the texels that exist.
void GLRenderer::drawScale9(Node* node, const Mat4& transform) {
    auto* nine = static_cast<ui::Scale9Sprite*>(node);
    Texture2D* texture = nine->getTexture();
    SpriteFrame* frame = nine->getSpriteFrame();
    if (!texture || !frame) return;
    const Color3B& tint = nine->getDisplayedColor();
    InputKey inputs;
    // The frame's contents are in the key beside its address, so a frame that was changed in
    // place, or another one at the same address, does not match.
    inputs << texture << frame << texture->getPixelsWide() << texture->getPixelsHigh() << frame->getRect()
           << frame->getOffset() << frame->isRotated() << nine->getResolvedCapInsets() << nine->getOriginalSize()
           << nine->getContentSize() << Color4B(tint.r, tint.g, tint.b, nine->getDisplayedOpacity())
           << nine->isFlippedX() << nine->isFlippedY() << nine->isScale9Enabled();
    if (drawKept(node, inputs.bytes, inputs.size, texture)) return;
    beginKeep();
    // Every slice lies inside the box: a box out of view culls them all (and uploads nothing).
    const Rect box(Vec2::ZERO, nine->getContentSize());
    // An empty box skips the test and is turned away by emitScale9 itself, without a cull being
    // recorded.
    if (!(box.size.width > 0) || !(box.size.height > 0) || !isOffscreen(transform, box)) emitScale9(nine, transform);
    endKeep(node, transform, inputs.bytes, inputs.size, nullptr, nullptr, &box);
}

void GLRenderer::emitScale9(ui::Scale9Sprite* nine, const Mat4& transform) {
    Texture2D* texture = nine->getTexture();
    SpriteFrame* frame = nine->getSpriteFrame();
    const Size& box = nine->getContentSize();
    if (!texture || !frame || !(box.width > 0) || !(box.height > 0)) return;
    const Rect rect = frame->getRect();
    const Size original = nine->getOriginalSize();
    if (!(rect.size.width > 0) || !(rect.size.height > 0) || !(original.width > 0) || !(original.height > 0)) return;
    const bool rotated = frame->isRotated();
    const Color3B& tint = nine->getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b, nine->getDisplayedOpacity());

    Mat4 t = transform;
    // Mirrors the node about its own box: a point is negated first and then moved by the width, so
    // x = 10 in a box 100 wide lands on 90.
    if (nine->isFlippedX()) t = t * Mat4::translation(box.width, 0, 0) * Mat4::scale(-1, 1, 1);
    if (nine->isFlippedY()) t = t * Mat4::translation(0, box.height, 0) * Mat4::scale(1, -1, 1);

    // Source bounds (original picture, x from the left, y from the top) and destination bounds
    // (node space, x from the left, y from the top of the box).
    float sx[4], sy[4], dx[4], dy[4];
    int slices = 3;
    if (nine->isScale9Enabled()) {
        Rect caps = nine->getResolvedCapInsets();
        float left = caps.getMinX(), right = original.width - caps.getMaxX();
        float top = caps.getMinY(), bottom = original.height - caps.getMaxY();
        // Two caps of 30 in a box 40 wide give 40 / 60, so each shrinks to 20 and the middle
        // column vanishes. Caps that fit keep a factor of 1.
        float kx = left + right > box.width ? box.width / (left + right) : 1;
        float ky = top + bottom > box.height ? box.height / (top + bottom) : 1;
        const float sxs[4] = {0, caps.getMinX(), caps.getMaxX(), original.width};
        const float sys[4] = {0, caps.getMinY(), caps.getMaxY(), original.height};
        const float dxs[4] = {0, left * kx, box.width - right * kx, box.width};
        const float dys[4] = {0, top * ky, box.height - bottom * ky, box.height};
        std::copy(sxs, sxs + 4, sx);
        std::copy(sys, sys + 4, sy);
        std::copy(dxs, dxs + 4, dx);
        std::copy(dys, dys + 4, dy);
    } else {
        // Without nine slices the picture is one slice stretched over the box, through the same
        // cutting as below.
        slices = 1;
        sx[0] = 0, sx[1] = original.width, sy[0] = 0, sy[1] = original.height;
        dx[0] = 0, dx[1] = box.width, dy[0] = 0, dy[1] = box.height;
    }
    // Where the trimmed texels sit inside the original picture.
    const Vec2 offset = frame->getOffset();
    // The offset moves the trimmed part from the picture's centre: 60 of 100 texels with an offset
    // of 5 start at 20 + 5 = 25. The offset's y points up while source rows count down, hence the
    // minus for trimY.
    const float trimX = (original.width - rect.size.width) / 2 + offset.x;
    const float trimY = (original.height - rect.size.height) / 2 - offset.y;
    // Cuts [s0, s1] to the texels that exist and maps the cut onto [d0, d1].
    auto cut = [](float s0, float s1, float d0, float d1, float lo, float hi, float& a, float& b, float& e0,
                  float& e1) {
        // Of a slice from 0 to 30 shown on 0 to 15, texels existing from 10 on leave 10 to 30,
        // which at a factor of 0.5 lands on 5 to 15.
        a = std::max(s0, lo);
        b = std::min(s1, hi);
        // Also keeps the division below from a slice without width, as with a cap inset of 0.
        if (!(b > a) || !(s1 > s0)) return false;
        float k = (d1 - d0) / (s1 - s0);
        e0 = d0 + (a - s0) * k;
        e1 = d0 + (b - s0) * k;
        // False for a slice squeezed to nothing in the box, so no empty quad is sent on.
        return e1 > e0;
    };
    for (int row = 0; row < slices; ++row) {
        float a0, a1, top, bottom;
        if (!cut(sy[row], sy[row + 1], dy[row], dy[row + 1], trimY, trimY + rect.size.height, a0, a1, top, bottom)) {
            continue;
        }
        for (int col = 0; col < slices; ++col) {
            float b0, b1, left, right;
            if (!cut(sx[col], sx[col + 1], dx[col], dx[col + 1], trimX, trimX + rect.size.width, b0, b1, left,
                     right)) {
                continue;
            }
            // The slice's texels inside the frame, in the frame's own (unrotated) coordinates.
            float px = b0 - trimX, py = a0 - trimY, pw = b1 - b0, ph = a1 - a0;
            // A rotated frame has its top edge down the right column, so a distance from the top
            // counts leftwards there. For an upright size of 40 × 20 at (100, 50), the top-left
            // piece of 10 × 5 starts at x = 100 + 20 - 5 = 115 and y = 50. The size stays upright,
            // as drawTexturedRect expects.
            Rect texels = rotated ? Rect(rect.getMinX() + rect.size.height - py - ph, rect.getMinY() + px, pw, ph)
                                  : Rect(rect.getMinX() + px, rect.getMinY() + py, pw, ph);
            // Destination rows were counted from the top, while node space counts from the bottom:
            // in a box 100 high, rows 0 to 20 become y = 80 with a height of 20.
            Rect destination(left, box.height - bottom, right - left, bottom - top);
            // Flips are not passed on, since t is already mirrored. All slices use one texture,
            // which lets endKeep store them as one set.
            drawTexturedRect(t, destination, texture, texels, rotated, color);
        }
    }
}

}  // namespace engine
