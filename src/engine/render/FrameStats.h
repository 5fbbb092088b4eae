#pragma once

#include <cstdint>

namespace engine {

// What a frame of the renderer did, counted as it is queued and executed.
struct FrameStats {
    uint32_t drawCalls = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t textureUploads = 0;
    uint32_t labelRasterizations = 0;
    uint32_t subtreesRepeated = 0;  // drawn from the last frame's calls without a visit
    uint32_t subtreesChecked = 0;   // checking mode: would have been repeated, visited and compared
    uint32_t subtreesMoved = 0;     // of those repeated, the ones whose drawing was moved along
    bool wholeFrameRepeated = false;  // the scene repeated as a whole: nothing was queued anew
    uint32_t texturesWaiting = 0;  // pictures not drawn yet: their upload waits for a later frame
    double longestUploadSeconds = 0;  // the longest single upload step of the frame
};

}  // namespace engine
