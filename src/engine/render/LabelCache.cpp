#include "engine/render/LabelCache.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/render/GLBackend.h"

namespace engine {

namespace {

bool sameDefinition(const TextDefinition& a, const TextDefinition& b) {
    return a.fontSize == b.fontSize && a.dimensions == b.dimensions && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign && a.maxLineWidth == b.maxLineWidth &&
           a.lineBreakWithoutSpace == b.lineBreakWithoutSpace && a.text == b.text && a.fontName == b.fontName;
}

void setLinearClamped() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

LabelCache::~LabelCache() {
    // Nothing was made without a context; with one, it must still be current here.
    if (!mAtlasTexture) return;
    glDeleteTextures(1, &mAtlasTexture);
    for (auto& entry : mEntries) {
        if (entry.second.ownTexture) glDeleteTextures(1, &entry.second.ownTexture);
    }
}

void LabelCache::init() {
    if (mAtlasTexture) return;
    glGenTextures(1, &mAtlasTexture);
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    setLinearClamped();
    // Zeroed once, so the padding around every label reads as transparent.
    std::vector<uint8_t> zeros(static_cast<size_t>(mAtlas.side()) * mAtlas.side(), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, mAtlas.side(), mAtlas.side(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 zeros.data());
    const uint8_t white[LabelAtlas::kReserved * LabelAtlas::kReserved] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, LabelAtlas::kReserved, LabelAtlas::kReserved, GL_ALPHA,
                    GL_UNSIGNED_BYTE, white);
}

bool LabelCache::beginFrame(uint64_t frame, uint64_t inUseSince) {
    mFrame = frame;
    mInUseSince = inUseSince;
    mRoomMade = false;
    if (!mResetPending) {
        // Between frames nothing queued draws from a released label's space any more.
        mAtlas.reclaim();
        return false;
    }
    mResetPending = false;
    mAtlas.reset();
    ++mEpoch;
    // Labels that fell back to textures of their own move back into the fresh atlas.
    for (auto& entry : mEntries) {
        if (entry.second.ownTexture) {
            glDeleteTextures(1, &entry.second.ownTexture);
            entry.second.ownTexture = 0;
            entry.second.generation = 0;
        }
    }
    return true;
}

LabelCache::Entry* LabelCache::prepare(const void* label, const TextDefinition& definition, FrameStats& stats) {
    auto found = mEntries.find(label);
    if (found != mEntries.end()) {
        Entry& entry = found->second;
        bool placed = entry.empty || entry.ownTexture || entry.generation == mAtlas.generation();
        // Compared by content, not by the label's revision: a new label may reuse a dead one's address.
        if (placed && sameDefinition(entry.definition, definition)) {
            entry.lastFrame = mFrame;
            return &entry;
        }
    }
    Entry& entry = mEntries[label];
    release(entry);
    entry.definition = definition;
    entry.lastFrame = mFrame;
    entry.generation = mAtlas.generation();
    ++stats.labelRasterizations;
    entry.empty = !FontRasterizer::getInstance()->rasterize(definition, mBitmap) || mBitmap.width <= 0 ||
                  mBitmap.height <= 0 ||
                  mBitmap.alpha.size() < static_cast<size_t>(mBitmap.width) * mBitmap.height;
    entry.contentSize = mBitmap.contentSize;
    if (entry.empty) return &entry;
    bool overOldTexels = false;
    if (mAtlas.allocate(mBitmap.width, mBitmap.height, entry.slot, &overOldTexels) ||
        (makeRoom() && mAtlas.allocate(mBitmap.width, mBitmap.height, entry.slot, &overOldTexels))) {
        if (overOldTexels) clearPadding(entry.slot);
        uploadToAtlas(mBitmap, entry.slot);
        return &entry;
    }
    // The atlas is full. Its texels are still in use by labels queued this frame, so it is reset
    // at the start of the next one; until then this label gets a texture of its own.
    if (mBitmap.width + 2 * LabelAtlas::kPadding <= mAtlas.side() &&
        mBitmap.height + 2 * LabelAtlas::kPadding <= mAtlas.side()) {
        mResetPending = true;
    }
    giveOwnTexture(entry);
    return &entry;
}

void LabelCache::giveOwnTexture(Entry& entry) {
    const int width = mBitmap.width, height = mBitmap.height;
    glGenTextures(1, &entry.ownTexture);
    glBindTexture(GL_TEXTURE_2D, entry.ownTexture);
    setLinearClamped();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Drawn as a picture: luminance and alpha both at the coverage sample as white premultiplied,
    // in half the bytes of RGBA. Converted a band of rows at a time, through a buffer small enough
    // to stay warm: a buffer the size of the label would be fresh memory at every larger label.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 nullptr);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    const int band = static_cast<int>(std::max<size_t>(1, kStagingBytes / rowBytes));
    mStaging.resize(rowBytes * static_cast<size_t>(std::min(band, height)));
    for (int y = 0; y < height; y += band) {
        const int rows = std::min(band, height - y);
        // Through plain pointers: bytes written through the vector could alias its own members,
        // which would keep the loop from being vectorised.
        uint8_t* out = mStaging.data();
        const uint8_t* coverage = mBitmap.alpha.data() + static_cast<size_t>(y) * width;
        const size_t count = static_cast<size_t>(rows) * width;
        for (size_t i = 0; i < count; ++i) out[i * 2] = out[i * 2 + 1] = coverage[i];
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, out);
    }
    entry.slot = LabelAtlas::Slot{0, 0, width, height};
    GLBackend::checkErrors("label texture");
}

void LabelCache::release(Entry& entry) {
    if (entry.ownTexture) {
        glDeleteTextures(1, &entry.ownTexture);
        entry.ownTexture = 0;
    } else if (!entry.empty && entry.generation == mAtlas.generation()) {
        mAtlas.release(entry.slot);
    }
    entry.empty = true;
}

bool LabelCache::makeRoom() {
    // What nothing in a frame may draw only shrinks as the frame goes on: a second pass would find
    // nothing the first left.
    if (mRoomMade) return false;
    mRoomMade = true;
    bool released = false;
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        Entry& entry = it->second;
        // Used this frame, or by the log a repeat draws from: its texels may be queued.
        if (entry.lastFrame >= mInUseSince || entry.lastFrame == mFrame) {
            ++it;
            continue;
        }
        released |= !entry.empty && !entry.ownTexture && entry.generation == mAtlas.generation();
        release(entry);
        it = mEntries.erase(it);
        ++mEpoch;
    }
    // Nothing queued so far this frame draws from what was released: its shelves may serve now.
    return released && mAtlas.reclaim() > 0;
}

void LabelCache::clearPadding(const LabelAtlas::Slot& slot) {
    // Earlier labels' ink there would bleed into this one where it is drawn scaled. The label's own
    // texels are uploaded next; only the ring around them needs zeros.
    const int p = LabelAtlas::kPadding;
    const int width = slot.width + 2 * p, height = slot.height;
    mZeros.assign(static_cast<size_t>(std::max(width, height)) * p, 0);
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int rows[2] = {slot.y - p, slot.y + slot.height}, columns[2] = {slot.x - p, slot.x + slot.width};
    for (int y : rows) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x - p, y, width, p, GL_ALPHA, GL_UNSIGNED_BYTE, mZeros.data());
    }
    for (int x : columns) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, slot.y, p, height, GL_ALPHA, GL_UNSIGNED_BYTE, mZeros.data());
    }
    GLBackend::checkErrors("label padding clear");
}

void LabelCache::uploadToAtlas(const TextBitmap& bitmap, const LabelAtlas::Slot& slot) {
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, slot.width, slot.height, GL_ALPHA, GL_UNSIGNED_BYTE,
                    bitmap.alpha.data());
    GLBackend::checkErrors("label upload");
}

void LabelCache::sweep(uint64_t logFrame) {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (mFrame - it->second.lastFrame > 120 && it->second.lastFrame < logFrame) {
            release(it->second);
            it = mEntries.erase(it);
            // Quads kept with a node point at their entry. What subtrees repeat comes from the last
            // frame, whose entries were all in use then: none of them is swept.
            ++mEpoch;
        } else {
            ++it;
        }
    }
}

}  // namespace engine
