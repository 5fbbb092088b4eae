#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/FrameStats.h"
#include "engine/render/LabelAtlas.h"

namespace engine {

// The rasterised text of every label drawn lately, in one alpha atlas texture shared by all (its
// white corner also serves solid geometry). A label too large for the atlas, or one met while the
// atlas is full, gets a texture of its own. Entries unused for a while are swept, and the atlas
// shelves they emptied serve new labels.
class LabelCache {
public:
    struct Entry {
        TextDefinition definition;
        uint32_t generation = 0;
        uint64_t lastFrame = 0;
        LabelAtlas::Slot slot;
        unsigned int ownTexture = 0;  // labels too large for the atlas get a texture of their own
        Size contentSize;
        bool empty = true;
    };

    LabelCache() = default;
    ~LabelCache();
    LabelCache(const LabelCache&) = delete;
    LabelCache& operator=(const LabelCache&) = delete;

    // The atlas texture in the current context.
    void init();
    unsigned int atlasTexture() const { return mAtlasTexture; }
    const LabelAtlas& atlas() const { return mAtlas; }
    // Texture coordinate of the centre of the atlas's white corner (both axes).
    float whiteTexel() const { return LabelAtlas::kReserved / 2.0f / mAtlas.side(); }
    // Bumped when entries are swept: quads kept with a label point at its entry.
    uint64_t epoch() const { return mEpoch; }
    // The atlas filled up this frame: it starts afresh with the next.
    bool resetPending() const { return mResetPending; }

    // True when the atlas was reset (everything drawn from it before is stale). Labels last used
    // before `inUseSince` are drawn by nothing this frame may repeat.
    bool beginFrame(uint64_t frame, uint64_t inUseSince = 0);
    // The entry of `label` (by address) for `definition`, rasterised and placed when it is new or
    // changed; its `empty` says there is nothing to draw.
    Entry* prepare(const void* label, const TextDefinition& definition, FrameStats& stats);
    // Drops entries unused for 120 frames that no frame since `logFrame` has drawn.
    void sweep(uint64_t logFrame);
    // Marks an entry (of `cache`) in use this frame: for markers of repeated drawing.
    static void touch(void* cache, void* entry) {
        static_cast<Entry*>(entry)->lastFrame = static_cast<LabelCache*>(cache)->mFrame;
    }
    void touch(Entry& entry) const { entry.lastFrame = mFrame; }

private:
    // Gives back what the entry holds: its own texture, or its space in the atlas.
    void release(Entry& entry);
    void clearPadding(const LabelAtlas::Slot& slot);
    // With the atlas full: drops the entries nothing drawn or repeated this frame uses, however
    // recent, and makes the shelves they emptied free. True when some shelf came free.
    bool makeRoom();
    void uploadToAtlas(const TextBitmap& bitmap, const LabelAtlas::Slot& slot);
    void giveOwnTexture(Entry& entry);

    unsigned int mAtlasTexture = 0;
    LabelAtlas mAtlas;
    std::unordered_map<const void*, Entry> mEntries;
    static constexpr size_t kStagingBytes = 64 * 1024;
    std::vector<uint8_t> mStaging;  // at most kStagingBytes (or one row)
    std::vector<uint8_t> mZeros;
    TextBitmap mBitmap;  // reused by every rasterisation
    bool mResetPending = false;
    uint64_t mFrame = 0;
    uint64_t mInUseSince = 0;
    bool mRoomMade = false;  // makeRoom ran this frame
    uint64_t mEpoch = 0;
};

}  // namespace engine
