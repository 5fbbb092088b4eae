/*
 * Checks how quads are gathered into draws, without needing a GL context. Quads added in a row
 * share one draw until the state, the blend mode, the number of textures or the vertex limit
 * forces a new one. The tests read the recorded commands, vertices and indices back from the
 * queue, and the last one follows the vertex arrays across resets.
 */
#include "engine/render/RenderQueue.h"

#include <gtest/gtest.h>

using engine::BlendMode;
using engine::RenderQueue;
using engine::RenderVertex;
using engine::TextureKind;

namespace {

// Stands in for any quad: the tests look at batching, not at positions, so no vertex field is
// filled in.
struct Geometry {
    RenderVertex quad[4];
};

const RenderQueue::Command& onlyDraw(const RenderQueue& q) {
    // An EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(q.drawCount(), 1u);
    return q.commands().front();
}

}  // namespace

TEST(RenderQueue, MixedSolidTextAndFewPicturesShareOneDraw) {
    RenderQueue q;
    Geometry g;
    // Interleaved as a tile grid draws: picture, text, solid frame, next picture from another atlas.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(q.addQuad(g.quad, TextureKind::Picture, 10 + i % 3));
        ASSERT_TRUE(q.addQuad(g.quad, TextureKind::Text, 0));
        ASSERT_TRUE(q.addQuad(g.quad, TextureKind::Solid, 0));
    }
    const auto& draw = onlyDraw(q);
    EXPECT_EQ(draw.textureCount, 3);
    EXPECT_EQ(draw.indexCount, 40u * 3 * 6);
    EXPECT_EQ(q.vertices().size(), 40u * 3 * 4);
    // The slot each vertex samples matches the texture it was added with.
    for (int i = 0; i < 40; ++i) {
        // Each round adds three quads of four vertices, so round i starts at vertex 12 × i, with
        // the picture at 0, text at 4 and solid at 8. Round 4 starts at vertex 48 and must sample
        // texture 11.
        const RenderVertex* v = &q.vertices()[i * 12];
        EXPECT_EQ(draw.textures[v[0].slot], 10u + i % 3);
        EXPECT_EQ(v[4].slot, RenderQueue::kTextSlot);
        EXPECT_EQ(v[8].slot, RenderQueue::kSolidSlot);
    }
}

TEST(RenderQueue, StateChangesStartNewDraws) {
    struct Case {
        const char* what;
        void (*between)(RenderQueue&);
        uint32_t draws;
    };
    // Each case runs between two identical picture quads, so any draw beyond the first is caused
    // by the case itself.
    const Case cases[] = {
        {"nothing", [](RenderQueue&) {}, 1},
        {"scissor", [](RenderQueue& q) { q.setScissor(true, 0, 0, 10, 10); }, 2},
        {"stencil", [](RenderQueue& q) { q.beginStencil(0, false); }, 2},
        {"alpha test", [](RenderQueue& q) { q.setAlphaTest(true, 0.5f); }, 2},
        // Seven more pictures: the eighth texture opens a second draw, which the last quad joins.
        {"eighth picture", [](RenderQueue& q) {
             Geometry g;
             for (uint32_t t = 1; t <= 7; ++t) q.addQuad(g.quad, TextureKind::Picture, 100 + t);
         }, 2},
        {"additive blending", [](RenderQueue& q) {
             Geometry g;
             // Counts twice: the additive quad leaves the first draw, and the normal quad after it
             // cannot join the additive one.
             q.addQuad(g.quad, TextureKind::Solid, 0, BlendMode::Additive);
         }, 3},
    };
    for (const Case& c : cases) {
        RenderQueue q;
        Geometry g;
        q.addQuad(g.quad, TextureKind::Picture, 1);
        c.between(q);
        q.addQuad(g.quad, TextureKind::Picture, 1);
        EXPECT_EQ(q.drawCount(), c.draws) << c.what;
    }
}

TEST(RenderQueue, IndicesStayWithinEachDrawAndSplitBefore16BitOverflow) {
    RenderQueue q;
    Geometry g;
    const int quads = 20000;  // 80000 vertices: more than one 16-bit batch
    for (int i = 0; i < quads; ++i) q.addQuad(g.quad, TextureKind::Solid, 0);
    EXPECT_EQ(q.drawCount(), 2u);
    uint32_t indexTotal = 0;
    for (const auto& c : q.commands()) {
        ASSERT_LE(c.vertexCount, RenderQueue::kMaxBatchVertices);
        // Indices count from the draw's own first vertex, not from the start of the shared array,
        // which is what lets them fit in 16 bits.
        for (uint32_t i = 0; i < c.indexCount; ++i) ASSERT_LT(q.indices()[c.firstIndex + i], c.vertexCount);
        indexTotal += c.indexCount;
    }
    // No quad may be lost or doubled at the split: 20000 × 6 = 120000 indices.
    EXPECT_EQ(indexTotal, quads * 6u);
}

TEST(RenderQueue, BadGeometryIsDropped) {
    RenderQueue q;
    Geometry g;
    // With four vertices the valid indices are 0 to 3.
    const uint16_t outOfRange[3] = {0, 1, 4};
    EXPECT_FALSE(q.addQuad(g.quad, TextureKind::Picture, 0)) << "a picture without a texture";
    EXPECT_FALSE(q.addTriangles(g.quad, 4, outOfRange, 3, TextureKind::Solid, 0));
    EXPECT_FALSE(q.addTriangles(nullptr, 4, outOfRange, 3, TextureKind::Solid, 0));
    EXPECT_FALSE(q.addTriangles(g.quad, 0, outOfRange, 0, TextureKind::Solid, 0));
    // A refused call must leave nothing behind, neither an empty draw nor stray vertices.
    EXPECT_EQ(q.drawCount(), 0u);
    EXPECT_TRUE(q.vertices().empty());
}

TEST(RenderQueue, ResetKeepsCapacity) {
    RenderQueue q;
    Geometry g;
    // The previous frame is kept until the next reset: frames take turns with two arrays.
    for (int i = 0; i < 100; ++i) q.addQuad(g.quad, TextureKind::Solid, 0);
    const RenderVertex* storage = q.vertices().data();
    q.reset();
    EXPECT_TRUE(q.commands().empty());
    EXPECT_TRUE(q.ops().empty());
    for (int i = 0; i < 100; ++i) q.addQuad(g.quad, TextureKind::Solid, 0);
    const RenderVertex* other = q.vertices().data();
    for (int frame = 0; frame < 4; ++frame) {
        q.reset();
        for (int i = 0; i < 100; ++i) q.addQuad(g.quad, TextureKind::Solid, 0);
        // Even frames return to the first array and odd ones to the second, so both addresses must
        // stay as recorded.
        EXPECT_EQ(q.vertices().data(), frame % 2 ? other : storage) << "a steady frame must not reallocate its vertex array";
    }
}
