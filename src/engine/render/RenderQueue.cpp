/*
 * Records a frame in two forms: commands, which batch neighbouring geometry into shared draws, and
 * a log of ops, from which parts of the frame can be replayed in the next one. reset turns the
 * recorded frame into the previous one; repeatPrevious then sends a range of its ops through the
 * same adders as fresh drawing, so they are logged again for the frame after. A move that resnaps
 * needs previousQuadsMove to have accepted the same range first. addTriangles and appendQuads
 * share one path: check the input, get a draw and texture slot from openDraw, append vertices and
 * indices, log the op.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// Swapping before clearing keeps the finished frame readable as the previous one and reuses the
// storage of the frame before it. Op ranges index into the vertex and index buffers, so all five
// buffers have to change places together.
void RenderQueue::reset() {
    mVertices.swap(mPreviousVertices);
    mIndices.swap(mPreviousIndices);
    mCommands.swap(mPreviousCommands);
    mOps.swap(mPreviousOps);
    mOpIndices.swap(mPreviousOpIndices);
    mVertices.clear();
    mIndices.clear();
    mCommands.clear();
    mOps.clear();
    mOpIndices.clear();
    mOpenStencils.clear();
    mDrawOpen = false;
    mAlphaTest = false;
    mAlphaThreshold = 1;
    mGroupOpacity = 255;
    mOpSealed = true;
}

// Puts the previous frame back as the current one, which works only while nothing has been
// recorded since reset. The swap leaves the empty buffers as the previous frame, so there is
// nothing left to repeat or compare against until the next reset.
bool RenderQueue::restorePrevious() {
    if (!mOps.empty() || !mVertices.empty() || !mCommands.empty()) return false;
    mVertices.swap(mPreviousVertices);
    mIndices.swap(mPreviousIndices);
    mCommands.swap(mPreviousCommands);
    mOps.swap(mPreviousOps);
    mOpIndices.swap(mPreviousOpIndices);
    // Whatever comes next starts a draw of its own rather than guess at the restored one's state.
    mDrawOpen = false;
    mOpSealed = true;
    return true;
}

// The returned reference points into mOps and holds until the next op is logged, which may move
// the vector. Clearing mOpSealed lets logQuads extend this op if it turns out to hold quads.
RenderQueue::Op& RenderQueue::logOp(Op::Type type) {
    mOps.emplace_back();
    Op& op = mOps.back();
    op.type = type;
    mOpSealed = false;
    return op;
}

// Extends the last op when the new quads have the same state and follow it directly in mVertices.
// An op of 3 quads from vertex 100 ends at 112, so quads starting at 112 join it. Any op logged
// between them, a marker included, keeps them apart.
void RenderQueue::logQuads(uint32_t first, uint32_t quadCount, TextureKind kind, uint32_t texture, BlendMode blend) {
    if (!mOpSealed && !mOps.empty()) {
        Op& last = mOps.back();
        if (last.type == Op::Type::Quads && last.kind == kind && last.texture == texture && last.blend == blend &&
            last.first + last.count * 4 == first) {
            last.count += quadCount;
            return;
        }
    }
    Op& op = logOp(Op::Type::Quads);
    op.kind = kind;
    op.texture = texture;
    op.blend = blend;
    op.first = first;
    op.count = quadCount;
}

// Goes into the log alone and adds no command, so geometry before and after a marker can still
// share one draw.
void RenderQueue::addMarker(void* marker) {
    logOp(Op::Type::Marker).marker = marker;
}

namespace {

// Snap shifts are kept in 1/2048 pixel, 12 bits an axis, biased so that a snapped quad never
// reads as zero. Each move rounds the shift again, by 1/4096 pixel at most: over the moves a
// subtree makes between visits (16) a moved origin is known within 1/256 pixel.
constexpr float kSnapUnits = 2048;
// Shifts are clamped to half a pixel either way, so codes run from 1024 to 3072: within 12 bits,
// with 0 left to mean not snapped.
constexpr int kSnapBias = 2048;
// Moved origins nearer a half pixel than this are not snapped by the repeat: the shift's rounding
// and the float rounding of the transforms a visit multiplies out may put them on either side.
// Twice the shift's error; a larger margin sends more moved text to a visit.
constexpr float kHalfPixelMargin = 1.0f / 128;

// std::round (half away from zero) without the library call, for |x| < 2^22 (callers keep to it).
float roundHalfAway(float x) {
    // The cast truncates towards zero, so rest has the sign of x: -2.5 gives whole -2 and rest
    // -0.5, and rounds to -3.
    const float whole = static_cast<float>(static_cast<int32_t>(x));
    const float rest = x - whole;
    return rest >= 0.5f ? whole + 1 : rest <= -0.5f ? whole - 1 : whole;
}

// x - floor(x), for |x| < 2^22.
float fractionOf(float x) {
    // Truncation leaves a negative rest for negative x, and adding one turns it into the distance
    // from the floor: -0.25 gives 0.75.
    const float rest = x - static_cast<float>(static_cast<int32_t>(x));
    return rest < 0 ? rest + 1 : rest;
}

// Testing the x code is enough, as markSnapped writes both axes together and its codes are at
// least 1024. The low nibble of snap[1] must be looked at too: a code such as 0xA00 leaves snap[0]
// at zero.
bool isSnapped(const RenderVertex& v) { return v.snap[0] != 0 || (v.snap[1] & 0x0F) != 0; }

// The x code has its low 8 bits in snap[0] and its high 4 in the low nibble of snap[1]; the y code
// has its low 4 bits in the high nibble of snap[1] and the rest in snap[2]. markSnapped must pack
// them the same way.
float snapShiftX(const RenderVertex& v) { return float((v.snap[0] | (v.snap[1] & 0x0F) << 8) - kSnapBias) / kSnapUnits; }
float snapShiftY(const RenderVertex& v) { return float((v.snap[1] >> 4 | v.snap[2] << 4) - kSnapBias) / kSnapUnits; }

// One axis of a snapped quad moved by `moved` pixels: the whole pixels it moves by and its new
// shift. Its pixel is a whole number, so only the shift and the move decide where the moved
// origin rounds to. False near a half pixel.
bool resnapAxis(float shift, float moved, float& whole, float& newShift) {
    // A shift is the snapped position minus the true one, so moved - shift is the new true origin
    // measured from the old pixel. With shift 0.25 and a move of 0.5, rest is 0.25: the quad stays
    // on its pixel and its shift becomes -0.25.
    const float rest = moved - shift;
    // The first test is negated so that NaN fails it as well; its bound lies below 2^22, the range
    // the integer casts in the helpers are held to.
    if (!(std::fabs(rest) < 4e6f) || std::fabs(fractionOf(rest) - 0.5f) < kHalfPixelMargin) return false;
    whole = roundHalfAway(rest);
    newShift = whole - rest;
    return true;
}

}  // namespace

// Stores the shift in all four vertices, though moveQuad and previousQuadsMove read it from the
// first. Shifts of 0.25 and -0.125 give the codes 0xA00 and 0x700, stored as the bytes 0x00, 0x0A,
// 0x70.
void RenderQueue::markSnapped(RenderVertex quad[4], float shiftX, float shiftY) {
    auto code = [](float shift) {
        const float clamped = std::max(-0.5f, std::min(0.5f, shift));
        return static_cast<uint32_t>(static_cast<int32_t>(roundHalfAway(clamped * kSnapUnits)) + kSnapBias);
    };
    const uint32_t x = code(shiftX), y = code(shiftY);
    for (int k = 0; k < 4; ++k) {
        quad[k].snap[0] = static_cast<uint8_t>(x & 0xFF);
        quad[k].snap[1] = static_cast<uint8_t>((x >> 8) | (y & 0x0F) << 4);
        quad[k].snap[2] = static_cast<uint8_t>(y >> 4);
    }
}

// Moves a quad in place; a snapped one goes by whole pixels so that it stays on the pixel grid. At
// scale 2 a move of 0.3 is 0.6 pixels: with shift 0 the quad moves one pixel, 0.5 in its own
// units, and keeps a shift of 0.4. Both axes are worked out before anything is written, so a false
// result leaves the quad untouched.
bool RenderQueue::moveQuad(RenderVertex quad[4], const Move& move) {
    if (!move.resnap || !isSnapped(quad[0])) {
        for (int k = 0; k < 4; ++k) quad[k].x += move.dx, quad[k].y += move.dy;
        return true;
    }
    float wholeX, wholeY, shiftX, shiftY;
    if (!resnapAxis(snapShiftX(quad[0]), move.dx * move.scaleX, wholeX, shiftX) ||
        !resnapAxis(snapShiftY(quad[0]), move.dy * move.scaleY, wholeY, shiftY)) {
        return false;
    }
    const float byX = wholeX / move.scaleX, byY = wholeY / move.scaleY;
    for (int k = 0; k < 4; ++k) quad[k].x += byX, quad[k].y += byY;
    markSnapped(quad, shiftX, shiftY);
    return true;
}

// A dry run of moveQuad over a range of the previous log. It has to come before repeatPrevious
// with the same range and move, because appendQuads ignores moveQuad's result and would leave a
// refused quad where it was. Triangles are passed over: they move by the plain offset, which
// cannot fail.
bool RenderQueue::previousQuadsMove(uint32_t first, uint32_t end, const Move& move) const {
    if (!move.resnap) return true;
    const float fx = move.dx * move.scaleX, fy = move.dy * move.scaleY;
    end = std::min<uint32_t>(end, static_cast<uint32_t>(mPreviousOps.size()));
    for (uint32_t i = first; i < end; ++i) {
        const Op& op = mPreviousOps[i];
        if (op.type != Op::Type::Quads) continue;
        for (uint32_t q = 0; q < op.count; ++q) {
            const RenderVertex& v = mPreviousVertices[op.first + q * 4];
            float whole, shift;
            if (isSnapped(v) && (!resnapAxis(snapShiftX(v), fx, whole, shift) || !resnapAxis(snapShiftY(v), fy, whole, shift))) {
                return false;
            }
        }
    }
    return true;
}

// Works on a copy so that the previous frame stays as it was drawn, for further repeats and for
// sameAsPrevious. The result lives in mMoved and is overwritten by the next call.
const RenderVertex* RenderQueue::movedCopy(uint32_t first, uint32_t count, const Move& move) {
    mMoved.assign(mPreviousVertices.begin() + first, mPreviousVertices.begin() + first + count);
    for (RenderVertex& v : mMoved) v.x += move.dx, v.y += move.dy;
    return mMoved.data();
}

// Replays ops of the previous frame in their logged order. It reads the previous buffers while the
// adders grow the current ones, so the pointers handed to them stay valid throughout. An end
// beyond the log is cut to its size.
void RenderQueue::repeatPrevious(uint32_t first, uint32_t end, void (*onMarker)(void*, void*), void* context,
                                 const Move* move) {
    end = std::min<uint32_t>(end, static_cast<uint32_t>(mPreviousOps.size()));
    // The repeated vertices carry the group opacity they were drawn with already.
    const uint8_t groupOpacity = mGroupOpacity;
    // A colour value of 200 drawn at opacity 128 is logged as 100; scaling it again would give 50.
    mGroupOpacity = 255;
    const bool moved = move && move->any();
    for (uint32_t i = first; i < end; ++i) {
        const Op& op = mPreviousOps[i];
        switch (op.type) {
            case Op::Type::Quads: {
                constexpr uint32_t kChunk = kMaxBatchVertices / 4;
                // logQuads merges without an upper limit, while appendQuads refuses more quads
                // than one batch can hold, so a long op is handed over in pieces.
                for (uint32_t done = 0; done < op.count; done += kChunk) {
                    const uint32_t quads = std::min(kChunk, op.count - done), at = op.first + done * 4;
                    appendQuads(&mPreviousVertices[at], quads, op.kind, op.texture, op.blend, moved ? move : nullptr);
                }
                break;
            }
            case Op::Type::Triangles:
                addTriangles(moved ? movedCopy(op.first, op.count, *move) : &mPreviousVertices[op.first],
                             op.count, &mPreviousOpIndices[op.firstIndex], op.indexCount, op.kind, op.texture, op.blend);
                break;
            case Op::Type::AlphaTest: setAlphaTest(op.flag, op.threshold); break;
            case Op::Type::Scissor: setScissor(op.flag, op.rect[0], op.rect[1], op.rect[2], op.rect[3]); break;
            // Stencil ops have no texture, so their level travels in that field.
            case Op::Type::StencilBegin: beginStencil(static_cast<int>(op.texture), op.flag); break;
            case Op::Type::StencilContent: beginStencilContent(static_cast<int>(op.texture)); break;
            case Op::Type::StencilEnd: endStencil(static_cast<int>(op.texture)); break;
            case Op::Type::Marker:
                // Logged again first, so that a repeat in the next frame finds the marker too.
                addMarker(op.marker);
                if (onMarker) onMarker(context, op.marker);
                break;
        }
    }
    mGroupOpacity = groupOpacity;
}

namespace {

// One quad, one triangle call or one state change: ops split and merged differently still
// flatten to the same items when they draw the same.
struct FlatItem {
    const RenderQueue::Op* op;
    const RenderVertex* vertices;  // Quads: the item's four; Triangles: all of them
};

void flatten(const std::vector<RenderQueue::Op>& ops, uint32_t first, uint32_t end,
             const std::vector<RenderVertex>& vertices, std::vector<FlatItem>& out) {
    for (uint32_t i = first; i < end && i < ops.size(); ++i) {
        const RenderQueue::Op& op = ops[i];
        if (op.type == RenderQueue::Op::Type::Quads) {
            for (uint32_t q = 0; q < op.count; ++q) out.push_back({&op, &vertices[op.first + q * 4]});
        } else {
            out.push_back({&op, op.type == RenderQueue::Op::Type::Triangles ? &vertices[op.first] : nullptr});
        }
    }
}

// `b` as it would be repeated, within `tolerance`.
bool sameVertex(const RenderVertex& a, const RenderVertex& b, float tolerance) {
    // The tolerance covers x and y alone; depth, colours and texture coordinates must match
    // exactly. The slot is left out, since it depends on which draw the vertex landed in and not
    // on what it shows.
    const bool placed = tolerance > 0 ? std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
                                      : a.x == b.x && a.y == b.y;
    return placed && a.z == b.z && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.u == b.u && a.v == b.v;
}

}  // namespace

namespace {

// The state an op sets (everything but its vertices) is the same.
bool sameState(const RenderQueue::Op& a, const RenderQueue::Op& b) {
    using Type = RenderQueue::Op::Type;
    switch (a.type) {
        case Type::Quads:
            return a.kind == b.kind && a.texture == b.texture && a.blend == b.blend;
        case Type::Triangles:
            // Equal counts are needed before the vertices and indices are compared, as those loops
            // run over both sides with the length of one. Quads need no such test: flatten gives
            // one item for each.
            return a.kind == b.kind && a.texture == b.texture && a.blend == b.blend && a.count == b.count &&
                   a.indexCount == b.indexCount;
        case Type::AlphaTest:
            return a.flag == b.flag && a.threshold == b.threshold;
        case Type::Scissor:
            // With the scissor off its rectangle has no effect, so differing ones still count as
            // the same state.
            return a.flag == b.flag && (!a.flag || std::equal(a.rect, a.rect + 4, b.rect));
        case Type::StencilBegin:
        case Type::StencilContent:
        case Type::StencilEnd:
            return a.texture == b.texture && a.flag == b.flag;
        case Type::Marker:
            return a.marker == b.marker;
    }
    return false;
}

// A quad drawn now is the one of before, moved as a repeat would move it.
bool sameQuad(const RenderVertex* now, const RenderVertex* before, const RenderQueue::Move& by, float tolerance) {
    RenderVertex repeated[4];
    std::copy(before, before + 4, repeated);
    // A quad that the repeat could not move counts as different, even where the two might agree.
    if (!RenderQueue::moveQuad(repeated, by)) return false;
    for (int k = 0; k < 4; ++k) {
        if (!sameVertex(now[k], repeated[k], tolerance)) return false;
    }
    return true;
}

bool sameTriangleVertices(const RenderVertex* now, const RenderVertex* before, uint32_t count,
                          const RenderQueue::Move& by, float tolerance) {
    for (uint32_t k = 0; k < count; ++k) {
        RenderVertex repeated = before[k];
        // The same plain offset as in movedCopy; the two must stay alike for the comparison to
        // foretell a repeat.
        repeated.x += by.dx, repeated.y += by.dy;
        if (!sameVertex(now[k], repeated, tolerance)) return false;
    }
    return true;
}

}  // namespace

// Tells whether ops drawn this frame equal a range of the previous log, as repeatPrevious would
// have redrawn it with this move. The flattened items are compared in pairs and in order, so the
// same quads drawn in another order count as different.
bool RenderQueue::sameAsPrevious(uint32_t first, uint32_t end, uint32_t previousFirst, uint32_t previousEnd,
                                 const Move* move, float tolerance) const {
    const Move still;
    const Move& by = move ? *move : still;
    std::vector<FlatItem> now, before;
    flatten(mOps, first, end, mVertices, now);
    flatten(mPreviousOps, previousFirst, previousEnd, mPreviousVertices, before);
    if (now.size() != before.size()) return false;
    for (size_t i = 0; i < now.size(); ++i) {
        const Op& a = *now[i].op;
        const Op& b = *before[i].op;
        if (a.type != b.type || !sameState(a, b)) return false;
        if (a.type == Op::Type::Quads && !sameQuad(now[i].vertices, before[i].vertices, by, tolerance)) return false;
        // The log holds indices as the caller gave them, before a batch's base is added, so the
        // same triangles match wherever they lie in their draws.
        if (a.type == Op::Type::Triangles &&
            (!sameTriangleVertices(now[i].vertices, before[i].vertices, a.count, by, tolerance) ||
             !std::equal(mOpIndices.begin() + a.firstIndex, mOpIndices.begin() + a.firstIndex + a.indexCount,
                         mPreviousOpIndices.begin() + b.firstIndex))) {
            return false;
        }
    }
    return true;
}

uint32_t RenderQueue::drawCount() const {
    uint32_t count = 0;
    for (const Command& c : mCommands) count += c.type == CommandType::Draw && c.indexCount > 0;
    return count;
}

// Returns a draw that can take vertexCount more vertices, the open one if its state agrees, and
// sets the slot its vertices must carry. Solid and text have fixed slots and so fit beside any
// pictures. The callers cap vertexCount at one batch, so a new draw has room for it. The pointer
// is good until the next command is pushed.
RenderQueue::Command* RenderQueue::openDraw(TextureKind kind, uint32_t texture, BlendMode blend,
                                            uint32_t vertexCount, uint8_t& slot) {
    if (mDrawOpen) {
        // While mDrawOpen is set the last command has to be the open draw, which is why scissor
        // and stencil calls run closeDraw before they push their own.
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
            // A picture not yet in the draw takes the next free slot; once the slots are used up,
            // control falls through to a new draw.
            if (draw.textureCount < kPictureSlots) {
                slot = draw.textureCount;
                draw.textures[draw.textureCount++] = texture;
                return &draw;
            }
        }
    }
    Command draw;
    draw.type = CommandType::Draw;
    // Both starts are the current buffer sizes, so openDraw must run before the caller appends its
    // vertices and indices.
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

void RenderQueue::applyGroupOpacity(RenderVertex* vertices, uint32_t count) const {
    // With the alpha test on, vertices keep their colours whatever the group opacity.
    if (mGroupOpacity == 255 || mAlphaTest) return;
    const uint32_t scale = mGroupOpacity;
    // Adding 127 before the division rounds to the nearest value: 200 at opacity 128 is 25727 /
    // 255, which gives 100. The product is computed in 32 bits, where 255 * 255 fits easily.
    auto scaled = [scale](uint8_t c) { return static_cast<uint8_t>((c * scale + 127) / 255); };
    for (uint32_t i = 0; i < count; ++i) {
        RenderVertex& v = vertices[i];
        v.r = scaled(v.r);
        v.g = scaled(v.g);
        v.b = scaled(v.b);
        v.a = scaled(v.a);
    }
}

// All checks come before openDraw, so a refused call leaves no empty draw behind. The vertices
// must not lie in mVertices itself, which may move as it grows.
bool RenderQueue::addTriangles(const RenderVertex* vertices, uint32_t vertexCount,
                               const uint16_t* indices, uint32_t indexCount, TextureKind kind,
                               uint32_t texture, BlendMode blend) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return false;
    if (vertexCount > kMaxBatchVertices) return false;
    if (kind == TextureKind::Picture && texture == 0) return false;
    for (uint32_t i = 0; i < indexCount; ++i) {
        // An index beyond the call's own vertices would, once base is added, reach those of other
        // geometry in the same draw.
        if (indices[i] >= vertexCount) return false;
    }
    uint8_t slot = 0;
    Command* draw = openDraw(kind, texture, blend, vertexCount, slot);
    uint32_t base = draw->vertexCount;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        mVertices.push_back(vertices[i]);
        mVertices.back().slot = slot;
    }
    applyGroupOpacity(mVertices.data() + mVertices.size() - vertexCount, vertexCount);
    // Indices count from the start of the draw: with 8 vertices already in it, index 2 becomes 10.
    // That is why base is read before the draw's vertexCount is raised.
    for (uint32_t i = 0; i < indexCount; ++i) mIndices.push_back(static_cast<uint16_t>(base + indices[i]));
    draw->vertexCount += vertexCount;
    draw->indexCount += indexCount;
    Op& op = logOp(Op::Type::Triangles);
    op.kind = kind;
    op.texture = texture;
    op.blend = blend;
    op.first = static_cast<uint32_t>(mVertices.size() - vertexCount);
    op.count = vertexCount;
    op.firstIndex = static_cast<uint32_t>(mOpIndices.size());
    op.indexCount = indexCount;
    // Kept without the base, because a repeat goes through addTriangles again and gets the base of
    // its new draw.
    mOpIndices.insert(mOpIndices.end(), indices, indices + indexCount);
    return true;
}

bool RenderQueue::addQuad(const RenderVertex quad[4], TextureKind kind, uint32_t texture, BlendMode blend) {
    return addQuads(quad, 1, kind, texture, blend);
}

bool RenderQueue::addQuads(const RenderVertex* quads, uint32_t quadCount, TextureKind kind, uint32_t texture,
                           BlendMode blend) {
    return appendQuads(quads, quadCount, kind, texture, blend, nullptr);
}

// The shared path of addQuads and repeatPrevious, with move null for quads taken as they are. The
// slot is always written anew, since repeated vertices still carry that of their old draw.
bool RenderQueue::appendQuads(const RenderVertex* quads, uint32_t quadCount, TextureKind kind, uint32_t texture,
                              BlendMode blend, const Move* move) {
    if (!quads || quadCount == 0 || quadCount > kMaxBatchVertices / 4) return false;
    if (kind == TextureKind::Picture && texture == 0) return false;
    const uint32_t vertexCount = quadCount * 4;
    uint8_t slot = 0;
    Command* draw = openDraw(kind, texture, blend, vertexCount, slot);
    const uint32_t base = draw->vertexCount;
    const size_t first = mVertices.size();
    mVertices.insert(mVertices.end(), quads, quads + vertexCount);
    // Taken after the insert, which may have moved the buffer.
    RenderVertex* added = mVertices.data() + first;
    if (!move) {
        for (uint32_t i = 0; i < vertexCount; ++i) added[i].slot = slot;
    } else if (!move->resnap) {
        const float dx = move->dx, dy = move->dy;
        for (uint32_t i = 0; i < vertexCount; ++i) added[i].x += dx, added[i].y += dy, added[i].slot = slot;
    } else {
        // previousQuadsMove said yes for every one of them.
        for (uint32_t i = 0; i < vertexCount; i += 4) {
            moveQuad(added + i, *move);
            added[i].slot = added[i + 1].slot = added[i + 2].slot = added[i + 3].slot = slot;
        }
    }
    applyGroupOpacity(added, vertexCount);
    const size_t firstIndex = mIndices.size();
    mIndices.resize(firstIndex + size_t(quadCount) * 6);
    uint16_t* out = mIndices.data() + firstIndex;
    for (uint32_t q = 0; q < quadCount; ++q, out += 6) {
        // Two triangles wound the same way, sharing the edge between the second and third corners:
        // a quad at base 4 gives 4, 5, 6 and 6, 5, 7.
        const auto b = static_cast<uint16_t>(base + q * 4);
        out[0] = b;
        out[1] = static_cast<uint16_t>(b + 1);
        out[2] = static_cast<uint16_t>(b + 2);
        out[3] = static_cast<uint16_t>(b + 2);
        out[4] = static_cast<uint16_t>(b + 1);
        out[5] = static_cast<uint16_t>(b + 3);
    }
    draw->vertexCount += vertexCount;
    draw->indexCount += quadCount * 6;
    logQuads(static_cast<uint32_t>(first), quadCount, kind, texture, blend);
    return true;
}

// Adds no command and leaves the draw open: openDraw compares the state when geometry arrives, so
// switching the test on and off with nothing between does not split a batch. The op is logged so
// that a repeat switches it as well.
void RenderQueue::setAlphaTest(bool enabled, float threshold) {
    mAlphaTest = enabled;
    mAlphaThreshold = threshold;
    Op& op = logOp(Op::Type::AlphaTest);
    op.flag = enabled;
    op.threshold = threshold;
}

void RenderQueue::setScissor(bool enabled, int x, int y, int width, int height) {
    closeDraw();
    Command c;
    c.type = CommandType::Scissor;
    c.scissorEnabled = enabled;
    c.scissor[0] = x;
    c.scissor[1] = y;
    // Negative sizes become zero here, and the log takes the rectangle after that, so a repeat or
    // a comparison sees the values the command holds.
    c.scissor[2] = width < 0 ? 0 : width;
    c.scissor[3] = height < 0 ? 0 : height;
    mCommands.push_back(c);
    Op& op = logOp(Op::Type::Scissor);
    op.flag = enabled;
    std::copy(c.scissor, c.scissor + 4, op.rect);
}

// Remembers the command by its index, not by a pointer, because mCommands may move as it grows.
// The index is taken before the push, when the size is still the place the command will get.
void RenderQueue::beginStencil(int level, bool inverted) {
    closeDraw();
    Command c;
    c.type = CommandType::StencilBegin;
    c.stencilLevel = level;
    c.stencilInverted = inverted;
    mOpenStencils.push_back(static_cast<uint32_t>(mCommands.size()));
    mCommands.push_back(c);
    Op& op = logOp(Op::Type::StencilBegin);
    op.texture = static_cast<uint32_t>(level);
    op.flag = inverted;
}

void RenderQueue::beginStencilContent(int level) {
    closeDraw();
    Command c;
    c.type = CommandType::StencilContent;
    c.stencilLevel = level;
    // Links the innermost open begin to this command. With a begin at command 5, its content at 7
    // and its end at 9, the begin is paired with 7 and the end with 5.
    if (!mOpenStencils.empty()) mCommands[mOpenStencils.back()].pairedCommand = static_cast<uint32_t>(mCommands.size());
    mCommands.push_back(c);
    logOp(Op::Type::StencilContent).texture = static_cast<uint32_t>(level);
}

void RenderQueue::endStencil(int level) {
    closeDraw();
    Command c;
    c.type = CommandType::StencilEnd;
    c.stencilLevel = level;
    // The end takes its inversion from the begin it closes, so callers do not pass it again and
    // its op does not record it; a repeated range gets it from its own begin. Without an open
    // begin the command goes in unpaired.
    if (!mOpenStencils.empty()) {
        c.pairedCommand = mOpenStencils.back();
        c.stencilInverted = mCommands[c.pairedCommand].stencilInverted;
        mOpenStencils.pop_back();
    }
    mCommands.push_back(c);
    logOp(Op::Type::StencilEnd).texture = static_cast<uint32_t>(level);
}

}  // namespace engine
