#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/RenderQueue.h"

namespace engine {

// The quads a renderer built for one node in an earlier frame, kept with the node so that a
// frame in which nothing the quads depend on changed hands them to the queue as they are. The
// renderer fills `key` with every input it read (colours, texture, frame, size, ...); with the
// node's world version and the renderer's projection stamp they decide whether the quads still
// hold. Quads are in world space; `minX`..`maxY` bound them for culling.
struct NodeGeometry {
    static constexpr size_t kKeyBytes = 128;

    const void* owner = nullptr;  // the renderer that built them; null = nothing kept
    uint64_t worldVersion = 0;
    uint64_t projection = 0;
    unsigned char key[kKeyBytes] = {};
    size_t keySize = 0;
    void* extra = nullptr;  // the renderer's own per-node record (a label's atlas entry)
    TextureKind kind = TextureKind::Solid;
    uint32_t texture = 0;
    bool planar = true;  // in the z = 0 plane, where culling by bounds applies
    bool quadsCull = true;  // culling looks at the quads alone (not at a box of the node's as well)
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Of the boxes its drawing found in view, the edges nearest to leaving it (framebuffer pixels:
    // the largest left and bottom, the smallest right and top), for a subtree moved around it.
    float shown[4] = {0, 0, 0, 0};
    std::vector<RenderVertex> vertices;  // 4 a quad: bottom-left, bottom-right, top-left, top-right

    bool matches(const void* renderer, uint64_t world, uint64_t projectionStamp, const void* inputs,
                 size_t size) const {
        return owner == renderer && worldVersion == world && projection == projectionStamp && keySize == size &&
               std::memcmp(key, inputs, size) == 0;
    }
};

}  // namespace engine
