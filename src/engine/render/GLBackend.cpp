/*
 * Replays a render queue as OpenGL ES 2 calls and brings texture pixels to the GPU within a byte
 * budget per frame. Textures are prepared first, each by one of three upload paths, and the names
 * go into the draw commands that execute later runs strictly in order, since scissor and stencil
 * commands change the state for the draws after them. A successful init with a current context
 * must come before both. The serial stored with a texture name tells whose context it belongs to,
 * and mOwnTextures holds the names this backend may delete.
 */
#include "engine/render/GLBackend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/RenderView.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Live backends, latest last. Texture names are freed through the latest one; a process normally
// has one, but tests open a window beside the headless surface.
std::vector<GLBackend*>& liveBackends() {
    // Never destroyed: a renderer held by a static (the library's own, on a device) may outlive
    // every other static at exit.
    static auto* backends = new std::vector<GLBackend*>();
    return *backends;
}

// Indices are 16 bits wide and count from the command's own vertex base, so bindDraw must have
// shifted the attribute pointers first. firstIndex counts indices, while GL wants bytes into the
// bound index buffer: index 6 becomes offset 12.
void drawElements(const RenderQueue::Command& c) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint16_t)));
}

}  // namespace

#ifndef NDEBUG
// Loops because GL can hold several error flags at once and returns one per call. The error may
// come from any call since the last check, so `where` gives only the end of the stretch to search.
void GLBackend::checkErrors(const char* where) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        log("GLRenderer: GL error 0x%04x after %s", error, where);
    }
}
#endif

// A backend that never became ready is not in the live list and has installed no deleter, so there
// is nothing to hand over.
GLBackend::~GLBackend() {
    if (!mReady) return;
    // The context must still be current here. Textures this backend uploaded keep stale names,
    // which another renderer refuses (prepareTexture).
    auto& live = liveBackends();
    // Leaves the list before the deleter is settled, so that back() below is a surviving backend
    // and not this one.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (live.empty()) {
        Texture2D::setNameDeleter(nullptr);
    } else {
        // The installed deleter captures a backend pointer; handing it to the survivor keeps it
        // from pointing at this destroyed object.
        live.back()->installNameDeleter();
    }
    if (mVertexBuffer) glDeleteBuffers(1, &mVertexBuffer);
    if (mIndexBuffer) glDeleteBuffers(1, &mIndexBuffer);
}

// Does nothing once it has succeeded. Without a current context glGetString gives null, and a
// later call can still succeed; a failed shader build is remembered by program(), so later calls
// fail as well. The variant with all picture slots is built here because bindDraw falls back on
// it.
bool GLBackend::init() {
    if (mReady) return true;
    if (!glGetString(GL_VERSION)) return false;
    if (!program(false, 0) || !program(false, RenderQueue::kPictureSlots)) return false;
    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mIndexBuffer);
    liveBackends().push_back(this);
    installNameDeleter();
    mReady = true;
    return true;
}

// Builds each shader variant at its first request and keeps it, indexed by alpha test and picture
// count. A failure is kept too, so that a broken variant is not compiled again for every draw. The
// returned pointer refers into mPrograms and stays owned by it.
GLBackend::BatchProgram* GLBackend::program(bool alphaTest, int pictureSlots) {
    BatchProgram& p = mPrograms[alphaTest ? 1 : 0][pictureSlots];
    if (p.program.name()) return &p;
    if (p.failed) return nullptr;
    // Two pictures with alpha test give "#define PICTURE_SLOTS 2" and "#define ALPHA_TEST 1", each
    // on its own line.
    std::string defines = "#define PICTURE_SLOTS " + std::to_string(pictureSlots) + "\n";
    if (alphaTest) defines += "#define ALPHA_TEST 1\n";
    if (!p.program.build(kBatchVertexShader, kBatchFragmentShader, defines)) {
        p.failed = true;
        return nullptr;
    }
    static const char* const samplers[8] = {"u_texture0", "u_texture1", "u_texture2", "u_texture3",
                                            "u_texture4", "u_texture5", "u_texture6", "u_text"};
    // glUniform1i writes to the program in use, so this one must be bound before its samplers are
    // set. The values stay with the program, and bindDraw need not set them again.
    p.program.use();
    for (int i = 0; i < 8; ++i) {
        int location = p.program.uniform(samplers[i]);
        // A variant without some sampler reports a negative location for it. Sampler i reads
        // texture unit i, which puts u_text on unit 7; bindDraw's kTextSlot has to agree with
        // that.
        if (location >= 0) glUniform1i(location, i);
    }
    p.mvp = p.program.uniform("u_mvp");
    p.threshold = p.program.uniform("u_alphaThreshold");
    return &p;
}

// Replaces the deleter of whichever backend had it. Names are small numbers that separate contexts
// can both hand out, so a name missing from mOwnTextures is left alone; deleting it could hit an
// unrelated texture.
void GLBackend::installNameDeleter() {
    Texture2D::setNameDeleter([this](unsigned int name) {
        if (mOwnTextures.erase(name)) {
            glDeleteTextures(1, &name);
            if (mNameFreed) mNameFreed();
        }
    });
}

void GLBackend::finish() {
    if (mReady) glFinish();
}

// ---------------------------------------------------------------------------------------------
// Textures

unsigned int GLBackend::prepareTexture(Texture2D* texture, FrameStats& stats, Upload& upload) {
    // The result and `upload` belong together: a name with Ready can be drawn, 0 with Waiting is
    // worth asking for again in a later frame, and 0 with None means the texture cannot be drawn
    // as it is.
    upload = Upload::None;
    if (!texture || !mReady) return 0;
    unsigned int name = texture->getName();
    // A name from another renderer's context (or a dead one's) would sample garbage.
    bool ours = name && texture->getNameOwner() == mSerial;
    if (!texture->hasPixelData()) {
        if (ours) {
            upload = Upload::Ready;
            return name;
        }
        // Uploaded to a context that is gone: the pixels come again from the picture's source.
        if (name && texture->requestReload()) upload = Upload::Waiting;
        return 0;
    }
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    // GL reads the full w × h × 4 bytes without knowing the buffer's length, so a short buffer is
    // refused here: 100 × 50 pixels need 20000 bytes. The cast comes first to keep the product out
    // of int range limits.
    if (w <= 0 || h <= 0 || texture->getPixelData().size() < static_cast<size_t>(w) * h * 4) return 0;
    if (mMaxTextureSide == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSide);
    if (w > mMaxTextureSide || h > mMaxTextureSide) {
        log("GLRenderer: texture %s is %d x %d, larger than the GL limit %d; not drawn",
            texture->getPath().c_str(), w, h, mMaxTextureSide);
        return 0;
    }
    if (ours && texture->getUploadedRows() == 0 && !texture->getBands().empty()) {
        // New pixels for a picture that went up in bands: they are cut afresh.
        dropBands(texture);
        // dropBands has just cleared the name, so the upload below must start at row 0 with a new
        // one.
        ours = false;
    }
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Once begun, a picture goes on the way it started.
    const bool banded = ours && texture->getUploadedRows() > 0 ? !texture->getBands().empty() : !texture->isSheet();
    // Small pictures go up in one piece. Larger ones are split into several textures, except
    // sheets, which stay one texture filled row by row. For a picture already begun, the presence
    // of bands tells which of the two was chosen.
    bool done;
    if (rowBytes * h <= kOneTextureBytes) {
        done = uploadWhole(texture, ours, stats);
    } else if (banded) {
        done = uploadBand(texture, ours, stats);
    } else {
        done = uploadRows(texture, ours, stats);
    }
    // Either the budget was refused or only part went up. The pixels are kept, and the next call
    // resumes at the stored row count.
    if (!done) {
        upload = Upload::Waiting;
        return 0;
    }
    texture->releasePixelData();
    // Counts finished pictures, however many bands or row steps they took.
    ++stats.textureUploads;
    upload = Upload::Ready;
    // For a banded picture this is the name of its first band.
    return texture->getName();
}

// If a frame's budget were 400 bytes, a request for 150 with 100 left would be refused and leave
// the 100 untouched, while a request for 900 with all 400 left would pass and leave 0. The min
// keeps the unsigned budget from wrapping below zero.
bool GLBackend::takeBudget(size_t bytes) {
    // A full frame's budget takes anything it holds, so that a frame always gets on.
    if (mUploadBudget < bytes && mUploadBudget < kUploadBytesPerFrame) return false;
    mUploadBudget -= std::min(mUploadBudget, bytes);
    return true;
}

// Puts a run of rows into a texture of exactly that height and returns its name; 0 asks for a new
// one. Callers take the budget beforehand and store the name afterwards.
unsigned int GLBackend::upload(Texture2D* texture, unsigned int name, int firstRow, int rows, FrameStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    // Pictures from files come premultiplied from the loader thread; generated ones are done here.
    texture->premultiplyPixelData();
    if (!name) {
        glGenTextures(1, &name);
        mOwnTextures.insert(name);
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint filter = texture->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Without clamping and a filter free of mipmaps, ES 2 treats a texture whose sides are not
    // powers of two as incomplete and samples it as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Straight from the texture's buffer, storage and texels in one call.
    const int w = texture->getPixelsWide();
    // Row 10 of a picture 64 pixels wide starts at byte 10 × 64 × 4 = 2560.
    const unsigned char* pixels = texture->getPixelData().data() + static_cast<size_t>(firstRow) * w * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    checkErrors("texture upload");
    // Includes premultiplying, but only the time spent in the calls: the driver may finish the
    // transfer later.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stats.longestUploadSeconds = std::max(stats.longestUploadSeconds, seconds);
    return name;
}

bool GLBackend::uploadWhole(Texture2D* texture, bool ours, FrameStats& stats) {
    const int h = texture->getPixelsHigh();
    // Whole or not at all: what is left of this frame's budget may be too little, the next frame's is not.
    if (!takeBudget(static_cast<size_t>(texture->getPixelsWide()) * 4 * h)) return false;
    // Reusing our own name replaces the old storage under it, even when the size has changed.
    const unsigned int name = upload(texture, ours ? texture->getName() : 0, 0, h, stats);
    texture->setName(name, mSerial);
    return true;
}

// Uploads one band per call and returns true with the last. Neighbouring bands overlap, so that
// linear filtering at a seam finds the same rows on both sides.
bool GLBackend::uploadBand(Texture2D* texture, bool ours, FrameStats& stats) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Rows a band draws: its texture (with the row beyond each side) fills one frame's budget.
    const int core = std::max(1, static_cast<int>(kUploadBytesPerFrame / rowBytes) - 2);
    if (!ours) texture->clearBands();  // names of a context that is gone
    // If the budget holds 10 rows, core is 8. A picture 20 rows high then gets bands drawing rows
    // 0–7, 8–15 and 16–19, whose textures hold rows 0–8, 7–16 and 15–19.
    Texture2D::Band band;
    band.coreFirst = ours ? texture->getUploadedRows() : 0;
    band.coreEnd = std::min(h, band.coreFirst + core);
    band.firstRow = std::max(0, band.coreFirst - 1);
    band.rows = std::min(h, band.coreEnd + 1) - band.firstRow;
    if (!takeBudget(band.rows * rowBytes)) return false;
    // The first band keeps the name the picture had in this context (its old pixels' texture).
    const unsigned int reuse = band.coreFirst == 0 && ours ? texture->getName() : 0;
    band.name = upload(texture, reuse, band.firstRow, band.rows, stats);
    // Marks the picture as ours from the first band on; otherwise the next call would start over.
    if (band.coreFirst == 0) texture->setName(band.name, mSerial);
    texture->addBand(band);
    // Stores the end of the drawn rows, not of the extra one, since the next band's core begins
    // there.
    texture->setUploadedRows(band.coreEnd);
    return band.coreEnd == h;
}

// Fills a single texture over as many calls as the budget requires. With 10000 bytes left and rows
// of 2048 bytes, 4 rows go up and 1808 bytes remain.
bool GLBackend::uploadRows(Texture2D* texture, bool ours, FrameStats& stats) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // The rest of this frame's budget in rows of this picture (one row at the least, so that a
    // frame always gets on).
    if (mUploadBudget < rowBytes && mUploadBudget < kUploadBytesPerFrame) return false;
    const auto start = std::chrono::steady_clock::now();
    texture->premultiplyPixelData();
    // Rows sent to another context cannot be continued here, so such a picture restarts at the
    // top.
    int done = ours ? texture->getUploadedRows() : 0;
    const int rows = std::min(h - done, static_cast<int>(std::max<size_t>(1, mUploadBudget / rowBytes)));
    unsigned int name = ours ? texture->getName() : 0;
    if (!name) {
        glGenTextures(1, &name);
        mOwnTextures.insert(name);
        texture->setName(name, mSerial);
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only before the first rows: allocating the storage again would discard those already
    // uploaded.
    if (done == 0) {
        GLint filter = texture->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // FIXME: the empty storage is zero-filled by a software GL, costing about what the upload
        // does; a sheet is loaded once, before the screens that draw from it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, done, w, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    texture->getPixelData().data() + done * rowBytes);
    done += rows;
    mUploadBudget -= std::min(mUploadBudget, rows * rowBytes);
    checkErrors("texture upload");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stats.longestUploadSeconds = std::max(stats.longestUploadSeconds, seconds);
    texture->setUploadedRows(done);
    return done == h;
}

// Deletes the band textures while the bands still list their names, then clears the picture's own
// name, which was the first band's.
void GLBackend::dropBands(Texture2D* texture) {
    for (const Texture2D::Band& band : texture->getBands()) {
        unsigned int name = band.name;
        if (mOwnTextures.erase(name)) glDeleteTextures(1, &name);
    }
    texture->clearBands();
    texture->setName(0, 0);
    if (mNameFreed) mNameFreed();
}

// ---------------------------------------------------------------------------------------------
// Execution

void GLBackend::execute(const RenderQueue& queue, const RenderView& view, const Color4F& clear,
                        unsigned int textTexture, FrameStats& stats) {
    const float* viewport = view.viewport();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, view.frameWidth(), view.frameHeight());
    // glClear obeys the scissor box and the write masks, so leftovers from earlier drawing must go
    // before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear ignores the viewport and fills the whole surface; what lies outside the view's
    // rectangle therefore shows the clear colour.
    glViewport(std::lround(viewport[0]), std::lround(viewport[1]), std::lround(viewport[2]),
               std::lround(viewport[3]));
    glEnable(GL_BLEND);

    const auto& vertices = queue.vertices();
    const auto& indices = queue.indices();
    stats.vertices = static_cast<uint32_t>(vertices.size());
    stats.indices = static_cast<uint32_t>(indices.size());
    if (vertices.empty()) {
        checkErrors("clear");
        return;
    }

    // The buffers grow to at least double and never shrink: with 1000 bytes held and 1200 needed,
    // 2000 are allocated. Later frames of similar size then only overwrite the contents.
    size_t vertexBytes = vertices.size() * sizeof(RenderVertex);
    size_t indexBytes = indices.size() * sizeof(uint16_t);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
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
    // Only switched on here; bindDraw sets where each attribute reads from for every draw.
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);

    const Mat4& viewProjection = view.viewProjection();
    for (const RenderQueue::Command& c : queue.commands()) {
        switch (c.type) {
            case RenderQueue::CommandType::Draw:
                if (c.indexCount == 0) break;
                if (!bindDraw(c, viewProjection, textTexture)) break;
                drawElements(c);
                ++stats.drawCalls;
                break;
            case RenderQueue::CommandType::Scissor:
                applyScissor(c);
                break;
            default:
                applyStencil(c, queue, viewProjection, textTexture, stats);
                break;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    checkErrors("frame");
}

// Sets everything a draw depends on, so no draw relies on the one before it. The variant with all
// slots stands in when the exact one failed to build; false means that neither exists and the draw
// is skipped. The vertex buffer must be bound, since the attribute pointers attach to it.
bool GLBackend::bindDraw(const RenderQueue::Command& c, const Mat4& viewProjection, unsigned int textTexture) {
    BatchProgram* p = program(c.alphaTest, c.textureCount);
    if (!p) p = program(c.alphaTest, RenderQueue::kPictureSlots);
    if (!p) return false;
    p->program.use();
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, viewProjection.m);
    if (c.alphaTest) glUniform1f(p->threshold, c.alphaThreshold);
    // Colours are premultiplied, so the source factor is 1 in both modes. White at half alpha is
    // stored as 0.5; over 0.4 grey it gives 0.5 + 0.4 × 0.5 = 0.7 normally and 0.9 when additive.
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
    glBindTexture(GL_TEXTURE_2D, textTexture);
    // Back to unit 0, or the next plain glBindTexture would replace the text texture.
    glActiveTexture(GL_TEXTURE0);

    const size_t stride = sizeof(RenderVertex);
    // ES 2 has no draw call with a base vertex, so the pointers move instead: with vertexBase
    // 1000, index 5 fetches vertex 1005. This lets 16-bit indices serve a queue of more than 65536
    // vertices.
    const size_t base = static_cast<size_t>(c.vertexBase) * stride;
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(GLProgram::kPosition, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RenderVertex, x)));
    glVertexAttribPointer(GLProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(RenderVertex, r)));
    glVertexAttribPointer(GLProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(RenderVertex, u)));
    // Not normalised, unlike the colour: slot 3 reaches the shader as 3.0, whereas colour byte 255
    // arrives as 1.0.
    glVertexAttribPointer(GLProgram::kSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(RenderVertex, slot)));
    return true;
}

// The box is in window pixels counted from the bottom left, as glScissor expects, and holds until
// the next scissor command.
void GLBackend::applyScissor(const RenderQueue::Command& c) {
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
void GLBackend::applyStencil(const RenderQueue::Command& c, const RenderQueue& queue, const Mat4& viewProjection,
                             unsigned int textTexture, FrameStats& stats) {
    // Level 2 gives bit 4 and levelsMask 7. The stencil mask used here has eight bits, enough for
    // levels 0 to 7.
    GLuint bit = 1u << c.stencilLevel;
    GLuint levelsMask = (bit << 1) - 1;
    switch (c.type) {
        case RenderQueue::CommandType::StencilBegin:
            glEnable(GL_STENCIL_TEST);
            // The mask limits the clear below as well as the stamping to this level's bit, so the
            // enclosing clips keep theirs.
            glStencilMask(bit);
            if (c.stencilInverted) {
                glClearStencil(0xFF);
                glClear(GL_STENCIL_BUFFER_BIT);
            }
            // GL_NEVER fails every fragment, and the fail operation writes the reference value:
            // the shape marks the stencil without being drawn. An inverted clip starts with the
            // bit set everywhere and punches the shape out as 0.
            glStencilFunc(GL_NEVER, c.stencilInverted ? 0 : bit, bit);
            glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            break;
        case RenderQueue::CommandType::StencilContent:
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            // At level 2, content passes where the low three bits are all set. This test confines
            // a nested clip to its parents, as the stamping itself does not look at them.
            glStencilFunc(GL_EQUAL, levelsMask, levelsMask);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case RenderQueue::CommandType::StencilEnd: {
            glStencilMask(bit);
            if (c.stencilInverted) {
                glClearStencil(0);
                glClear(GL_STENCIL_BUFFER_BIT);
            } else {
                const auto& commands = queue.commands();
                // The paired command is the clip's begin, whose own partner ends the shape's
                // draws: a begin at 4 paired with 7 replays commands 5 and 6.
                uint32_t first = c.pairedCommand + 1;
                uint32_t last = std::min<uint32_t>(commands[c.pairedCommand].pairedCommand,
                                                   static_cast<uint32_t>(commands.size()));
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // Same trick as at the start, with reference 0, so each pixel the shape stamped
                // loses its bit.
                glStencilFunc(GL_NEVER, 0, bit);
                glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
                for (uint32_t i = first; i < last; ++i) {
                    const RenderQueue::Command& draw = commands[i];
                    if (draw.type != RenderQueue::CommandType::Draw || draw.indexCount == 0) continue;
                    if (!bindDraw(draw, viewProjection, textTexture)) continue;
                    drawElements(draw);
                    // Erasing counts too: a clip shape made of 2 draws adds 4 draw calls to the
                    // frame.
                    ++stats.drawCalls;
                }
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            }
            glStencilMask(0);
            // Content of an outer clip may follow, so its test is restored: leaving level 2 goes
            // back to requiring mask 3.
            if (c.stencilLevel == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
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

// Delivers the top row first. When it returns false, `rgba` is left as it was.
bool GLBackend::readPixels(std::vector<uint8_t>& rgba, int width, int height) const {
    if (!mReady || width <= 0 || height <= 0) return false;
    size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL hands the bottom row first.
    std::vector<uint8_t> swap(row);
    // With 5 rows, 0 swaps with 4 and 1 with 3, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    checkErrors("readPixels");
    return true;
}

}  // namespace engine
