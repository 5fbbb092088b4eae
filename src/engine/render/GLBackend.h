#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class RenderView;
class Texture2D;

// What talks to OpenGL ES 2.0: the batch programs, the vertex and index buffers, the names and
// uploads of pictures, and the execution of a queued frame. Everything else of the renderer is
// GL-free.
class GLBackend {
public:
    // Texture bytes uploaded a frame at the most (a picture's rows beyond it go up in later frames),
    // so that a screenful of new pictures never holds up one frame. Half a MiB copies in about
    // 0.6 ms here (a box's core is five times slower): a poster or a still goes up whole, larger
    // pictures in bands.
    static constexpr size_t kUploadBytesPerFrame = 1 << 19;

    // Pictures up to this size go up whole, in one texture (one quad, kept between frames), alone in
    // a frame when they exceed its budget: a cover of 435 × 604 would cost three quads and its
    // retained drawing as bands.
    static constexpr size_t kOneTextureBytes = 3 * kUploadBytesPerFrame;

    enum class Upload { Ready, None, Waiting };

    // `serial` is unique to the renderer: the owner of the texture names this backend makes.
    explicit GLBackend(uint64_t serial) : mSerial(serial) {}
    ~GLBackend();
    GLBackend(const GLBackend&) = delete;
    GLBackend& operator=(const GLBackend&) = delete;

    // Programs and buffers in the current context. False without a context (not logged here).
    bool init();
    bool isReady() const { return mReady; }
    // Called when a texture name of this backend is freed (another texture may be given it).
    void setNameFreedHandler(std::function<void()> handler) { mNameFreed = std::move(handler); }

    void beginFrame() { mUploadBudget = kUploadBytesPerFrame; }
    // The GL name of a texture, uploading its CPU pixels on first use. `upload` says why it is 0:
    // None (nothing to draw), Waiting (its upload waits for a later frame's budget, or for its
    // pixels to come again from its source after a lost context).
    // A large picture goes up in bands, a texture each; a sheet of frames stays one texture, so that
    // its frames batch together and are kept between frames, and goes up in rows.
    unsigned int prepareTexture(Texture2D* texture, FrameStats& stats, Upload& upload);

    // Clears the frame and draws the queue's commands; `textTexture` is the label atlas.
    void execute(const RenderQueue& queue, const RenderView& view, const Color4F& clear, unsigned int textTexture,
                 FrameStats& stats);
    void finish();
    bool readPixels(std::vector<uint8_t>& rgba, int width, int height) const;

#ifndef NDEBUG
    static void checkErrors(const char* where);
#else
    static void checkErrors(const char*) {}
#endif

private:
    struct BatchProgram {
        GLProgram program;
        int mvp = -1;
        int threshold = -1;
        bool failed = false;
    };
    // [alpha test][picture units used], built on first use.
    BatchProgram* program(bool alphaTest, int pictureSlots);
    void installNameDeleter();
    // Takes `bytes` from this frame's upload budget; false (nothing taken) when they wait for the next.
    bool takeBudget(size_t bytes);
    // Rows [firstRow, firstRow + rows) of the texture's pixels into `name` (0: a new one); the name.
    unsigned int upload(Texture2D* texture, unsigned int name, int firstRow, int rows, FrameStats& stats);
    // True when the picture is all up.
    bool uploadWhole(Texture2D* texture, bool ours, FrameStats& stats);
    bool uploadBand(Texture2D* texture, bool ours, FrameStats& stats);
    bool uploadRows(Texture2D* texture, bool ours, FrameStats& stats);
    void dropBands(Texture2D* texture);
    bool bindDraw(const RenderQueue::Command& c, const Mat4& viewProjection, unsigned int textTexture);
    void applyScissor(const RenderQueue::Command& c);
    void applyStencil(const RenderQueue::Command& c, const RenderQueue& queue, const Mat4& viewProjection,
                      unsigned int textTexture, FrameStats& stats);

    bool mReady = false;
    uint64_t mSerial = 0;
    BatchProgram mPrograms[2][RenderQueue::kPictureSlots + 1];
    unsigned int mVertexBuffer = 0;
    unsigned int mIndexBuffer = 0;
    size_t mVertexBufferBytes = 0;
    size_t mIndexBufferBytes = 0;
    std::unordered_set<unsigned int> mOwnTextures;
    std::function<void()> mNameFreed;
    size_t mUploadBudget = kUploadBytesPerFrame;  // left this frame
    int mMaxTextureSide = 0;
};

}  // namespace engine
