#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLBackend.h"
#include "engine/render/LabelCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"

namespace engine {

class DrawContext;
class DrawingRetainer;
class GLView;
class Texture2D;

// The renderer of the scene graph on OpenGL ES 2.0, composed of rooms: the GL backend (programs,
// buffers, texture uploads, execution), the label cache, the view (camera, viewport, clips), the
// retained drawing (what a frame takes back from the one before) and one emitter per node kind.
// A frame is: beginFrame, the scene visit (drawNode / beginChildren /
// endChildren append to the RenderQueue), endFrame (one upload of the frame's vertices and
// indices, then the commands). Needs a current context for init and endFrame; without one, init
// fails and nothing is drawn.
//
// Coordinates: the queue holds world (design) space, which RenderView's camera shows.
class GLRenderer : public Renderer {
public:
    using FrameStats = engine::FrameStats;

    // Texture bytes uploaded a frame at the most (a picture's rows beyond it go up in later frames),
    // so that a screenful of new pictures never holds up one frame.
    static constexpr size_t kUploadBytesPerFrame = GLBackend::kUploadBytesPerFrame;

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
    int getFrameWidth() const { return mView.frameWidth(); }
    int getFrameHeight() const { return mView.frameHeight(); }
    const Size& getDesignResolution() const { return mView.design(); }
    // The design area in framebuffer pixels (x, y, width, height); may extend past the frame.
    const float* getViewport() const { return mView.viewport(); }
    const Mat4& getViewProjection() const { return mView.viewProjection(); }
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
    void invalidateLastFrame();
    // False when the last endFrame skipped an unchanged frame (nothing to swap or show).
    bool lastFrameDrawn() const;
    uint64_t getSkippedFrameCount() const;

    // On by default: a subtree in which nothing changed since the last frame (no node marked
    // itself dirty, the same world transform, the same clip, projection, atlas and textures) is
    // drawn by repeating the queue calls that drew it then, without visiting it. One whose world
    // transform changed by a translation alone is repeated moved along, where that draws what a
    // visit would: what it culled stays out of view and no box it drew leaves the view, its
    // pixel-snapped text is snapped again where it lands (unless its origin lands within 1/128 of
    // a half pixel, which a visit may round either way), and it opens no scissor (rounded to
    // pixels through the projection, a moved one may round otherwise). Elsewhere it is visited.
    void setRetainSubtrees(bool retain);
    // Checking mode (also turned on by the environment variable NIMBUS_VERIFY_RETAINED=1, which
    // the test presets set): each subtree that would be repeated is visited instead and its fresh
    // drawing compared with what would have been repeated; a difference is logged and aborts.
    void setVerifyRetained(bool verify);
    bool isVerifyingRetained() const;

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
    FrameStats mStats;
    FrameStats mLastStats;
    RenderQueue mQueue;
    RenderView mView;
    GLBackend mBackend;
    LabelCache mLabels;
    std::unique_ptr<DrawingRetainer> mRetainer;
    std::unique_ptr<DrawContext> mContext;
    bool mReady = false;
    bool mExecute = true;
    Color4F mClearColor{0, 0, 0, 1};
    uint64_t mFrame = 0;
    uint64_t mLastSweep = 0;  // the frame of the last label sweep
    std::vector<uint8_t> mGroupOpacities;  // the queue's group opacity outside each open group
};

}  // namespace engine
