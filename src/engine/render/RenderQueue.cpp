#include "engine/render/RenderQueue.h"

#include <cstddef>

namespace engine {

void RenderQueue::reset() {
    mVertices.clear();
    mIndices.clear();
    mCommands.clear();
    mOpenStencils.clear();
    mDrawOpen = false;
    mAlphaTest = false;
    mAlphaThreshold = 1;
}

uint32_t RenderQueue::drawCount() const {
    uint32_t count = 0;
    for (const Command& c : mCommands) count += c.type == CommandType::Draw && c.indexCount > 0;
    return count;
}

RenderQueue::Command* RenderQueue::openDraw(TextureKind kind, uint32_t texture, BlendMode blend,
                                            uint32_t vertexCount, uint8_t& slot) {
    if (mDrawOpen) {
        Command& draw = mCommands.back();
        bool compatible = draw.blend == blend && draw.alphaTest == mAlphaTest &&
                          (!mAlphaTest || draw.alphaThreshold == mAlphaThreshold) &&
                          draw.vertexCount + vertexCount <= kMaxBatchVertices;
        if (compatible) {
            if (kind == TextureKind::Solid) {
                slot = kSolidSlot;
                return &draw;
            }
            if (kind == TextureKind::Text) {
                slot = kTextSlot;
                return &draw;
            }
            for (uint8_t i = 0; i < draw.textureCount; ++i) {
                if (draw.textures[i] == texture) {
                    slot = i;
                    return &draw;
                }
            }
            if (draw.textureCount < kPictureSlots) {
                slot = draw.textureCount;
                draw.textures[draw.textureCount++] = texture;
                return &draw;
            }
        }
    }
    Command draw;
    draw.type = CommandType::Draw;
    draw.firstIndex = static_cast<uint32_t>(mIndices.size());
    draw.vertexBase = static_cast<uint32_t>(mVertices.size());
    draw.blend = blend;
    draw.alphaTest = mAlphaTest;
    draw.alphaThreshold = mAlphaThreshold;
    if (kind == TextureKind::Picture) {
        draw.textures[0] = texture;
        draw.textureCount = 1;
        slot = 0;
    } else {
        slot = kind == TextureKind::Text ? kTextSlot : kSolidSlot;
    }
    mCommands.push_back(draw);
    mDrawOpen = true;
    return &mCommands.back();
}

bool RenderQueue::addTriangles(const RenderVertex* vertices, uint32_t vertexCount,
                               const uint16_t* indices, uint32_t indexCount, TextureKind kind,
                               uint32_t texture, BlendMode blend) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return false;
    if (vertexCount > kMaxBatchVertices) return false;
    if (kind == TextureKind::Picture && texture == 0) return false;
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) return false;
    }
    uint8_t slot = 0;
    Command* draw = openDraw(kind, texture, blend, vertexCount, slot);
    uint32_t base = draw->vertexCount;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        mVertices.push_back(vertices[i]);
        mVertices.back().slot = slot;
    }
    for (uint32_t i = 0; i < indexCount; ++i) mIndices.push_back(static_cast<uint16_t>(base + indices[i]));
    draw->vertexCount += vertexCount;
    draw->indexCount += indexCount;
    return true;
}

bool RenderQueue::addQuad(const RenderVertex quad[4], TextureKind kind, uint32_t texture, BlendMode blend) {
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    return addTriangles(quad, 4, kQuadIndices, 6, kind, texture, blend);
}

bool RenderQueue::addQuads(const RenderVertex* quads, uint32_t quadCount, TextureKind kind, uint32_t texture,
                           BlendMode blend) {
    if (!quads || quadCount == 0 || quadCount > kMaxBatchVertices / 4) return false;
    if (kind == TextureKind::Picture && texture == 0) return false;
    const uint32_t vertexCount = quadCount * 4;
    uint8_t slot = 0;
    Command* draw = openDraw(kind, texture, blend, vertexCount, slot);
    const uint32_t base = draw->vertexCount;
    const size_t first = mVertices.size();
    mVertices.insert(mVertices.end(), quads, quads + vertexCount);
    for (size_t i = first; i < mVertices.size(); ++i) mVertices[i].slot = slot;
    for (uint32_t q = 0; q < quadCount; ++q) {
        const auto b = static_cast<uint16_t>(base + q * 4);
        for (uint16_t k : {0, 1, 2, 2, 1, 3}) mIndices.push_back(static_cast<uint16_t>(b + k));
    }
    draw->vertexCount += vertexCount;
    draw->indexCount += quadCount * 6;
    return true;
}

void RenderQueue::setAlphaTest(bool enabled, float threshold) {
    mAlphaTest = enabled;
    mAlphaThreshold = threshold;
}

void RenderQueue::setScissor(bool enabled, int x, int y, int width, int height) {
    closeDraw();
    Command c;
    c.type = CommandType::Scissor;
    c.scissorEnabled = enabled;
    c.scissor[0] = x;
    c.scissor[1] = y;
    c.scissor[2] = width < 0 ? 0 : width;
    c.scissor[3] = height < 0 ? 0 : height;
    mCommands.push_back(c);
}

void RenderQueue::beginStencil(int level, bool inverted) {
    closeDraw();
    Command c;
    c.type = CommandType::StencilBegin;
    c.stencilLevel = level;
    c.stencilInverted = inverted;
    mOpenStencils.push_back(static_cast<uint32_t>(mCommands.size()));
    mCommands.push_back(c);
}

void RenderQueue::beginStencilContent(int level) {
    closeDraw();
    Command c;
    c.type = CommandType::StencilContent;
    c.stencilLevel = level;
    if (!mOpenStencils.empty()) mCommands[mOpenStencils.back()].pairedCommand = static_cast<uint32_t>(mCommands.size());
    mCommands.push_back(c);
}

void RenderQueue::endStencil(int level) {
    closeDraw();
    Command c;
    c.type = CommandType::StencilEnd;
    c.stencilLevel = level;
    if (!mOpenStencils.empty()) {
        c.pairedCommand = mOpenStencils.back();
        c.stencilInverted = mCommands[c.pairedCommand].stencilInverted;
        mOpenStencils.pop_back();
    }
    mCommands.push_back(c);
}

}  // namespace engine
