/*
 * Maps design space to framebuffer pixels and decides what shows there. Setting the frame size or
 * the design area rebuilds the camera and the viewport, so a viewport given through setViewport
 * lasts only until the next such change. The culling tests leave the camera matrix out and scale
 * by the viewport alone, which is exact only in the z = 0 plane. Each pushed scissor is already
 * cut by the one below it, so the top of the stack alone, met with the frame in visibleWindow,
 * bounds what the tests compare against.
 */
#include "engine/render/RenderView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/NodeGeometry.h"

namespace engine {

void RenderView::setFrameSize(int width, int height) {
    mFrameWidth = std::max(0, width);
    mFrameHeight = std::max(0, height);
    updateProjection();
}

void RenderView::setDesign(const Size& design) {
    mDesign = design;
    updateProjection();
}

// The camera stays as it was; only the stamp tells holders of kept drawing that pixel positions
// changed.
void RenderView::setViewport(const Rect& port) {
    mViewport[0] = port.origin.x;
    mViewport[1] = port.origin.y;
    mViewport[2] = port.size.width;
    mViewport[3] = port.size.height;
    ++mProjection;
}

void RenderView::updateProjection() {
    float scale = 1;
    // The larger ratio covers the frame: a 2400 x 1080 frame over a 1920 x 1080 design gives 1.25,
    // so a 2400 x 1350 viewport at (0, -135). With an empty size the scale stays 1 and nothing is
    // divided by zero.
    if (mDesign.width > 0 && mDesign.height > 0 && mFrameWidth > 0 && mFrameHeight > 0) {
        scale = std::max(mFrameWidth / mDesign.width, mFrameHeight / mDesign.height);
    }
    mViewport[2] = mDesign.width * scale;
    mViewport[3] = mDesign.height * scale;
    mViewport[0] = (mFrameWidth - mViewport[2]) / 2;
    mViewport[1] = (mFrameHeight - mViewport[3]) / 2;

    // Half of the 60 degree field of view is 30 degrees, so a 1080 high design puts the eye at
    // about 935. The far plane lies one design height behind z = 0.
    float zEye = (mDesign.height / 2) / std::tan(30.0f * 3.14159265358979f / 180.0f);
    Mat4 projection = Mat4::perspective(60, mDesign.width / mDesign.height, 1, zEye + mDesign.height);
    Vec3 centre(mDesign.width / 2, mDesign.height / 2, 0);
    Mat4 view = Mat4::lookAt(Vec3(centre.x, centre.y, zEye), centre, Vec3(0, 1, 0));
    mViewProjection = projection * view;
    ++mProjection;
}

Vec2 RenderView::projectToFramebuffer(const Vec3& world) const {
    Vec3 ndc = mViewProjection.transformPoint(world);
    return Vec2(mViewport[0] + (ndc.x + 1) / 2 * mViewport[2], mViewport[1] + (ndc.y + 1) / 2 * mViewport[3]);
}

void RenderView::clipToScissor(float& x0, float& y0, float& x1, float& y1) const {
    // Needs an open scissor; visibleWindow checks for one before calling.
    const Scissor& clip = mScissors.back();
    x0 = std::max(x0, float(clip.rect[0]));
    y0 = std::max(y0, float(clip.rect[1]));
    x1 = std::min(x1, float(clip.rect[0] + clip.rect[2]));
    y1 = std::min(y1, float(clip.rect[1] + clip.rect[3]));
}

RenderView::Test RenderView::boxOutside(const Mat4& t, const Rect& r, float pixels[4]) const {
    const float* m = t.m;
    // Only boxes in the z = 0 plane, where the camera maps design points linearly to the frame.
    if (m[2] != 0 || m[6] != 0 || m[14] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1) return Test::Skipped;
    const float scale = scaleX(), scaleY = this->scaleY();
    // Written as a negated comparison so that a NaN scale is skipped too. `pixels` is left
    // unwritten on both Skipped returns.
    if (!(scale > 0) || !(scaleY > 0)) return Test::Skipped;
    const float left = r.getMinX(), right = r.getMaxX(), bottom = r.getMinY(), top = r.getMaxY();
    const float vx = mViewport[0], vy = mViewport[1];
    auto fx = [&](float x, float y) { return vx + (m[0] * x + m[4] * y + m[12]) * scale; };
    auto fy = [&](float x, float y) { return vy + (m[1] * x + m[5] * y + m[13]) * scaleY; };
    // Each bound is reached at the corner the signs of the matrix pick (rounding keeps the order),
    // so two corners an axis give what all four would.
    float minX = fx(m[0] >= 0 ? left : right, m[4] >= 0 ? bottom : top);
    float maxX = fx(m[0] >= 0 ? right : left, m[4] >= 0 ? top : bottom);
    float minY = fy(m[1] >= 0 ? left : right, m[5] >= 0 ? bottom : top);
    float maxY = fy(m[1] >= 0 ? right : left, m[5] >= 0 ? top : bottom);
    // The sum is NaN if any bound is, so one check covers all four. In the loop std::min and
    // std::max keep the running value when the new one is NaN, so bad corners drop out; if all are
    // NaN the bounds stay inverted and the box counts as Outside.
    if (std::isnan(minX + maxX + minY + maxY)) {
        // Not a number somewhere: the corners one by one, as the comparisons treat them.
        minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (float x : {left, right}) {
            for (float y : {bottom, top}) {
                minX = std::min(minX, fx(x, y)), maxX = std::max(maxX, fx(x, y));
                minY = std::min(minY, fy(x, y)), maxY = std::max(maxY, fy(x, y));
            }
        }
    }
    pixels[0] = minX, pixels[1] = minY, pixels[2] = maxX, pixels[3] = maxY;
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    // Touching an edge counts as outside, since no pixel is covered. Inside here includes boxes
    // that only partly overlap the window, unlike Coverage::Inside.
    return maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1 ? Test::Outside : Test::Inside;
}

RenderView::Coverage RenderView::coverage(const NodeGeometry& kept) const {
    // The same test as boxOutside, once for the bounds of all the node's quads: out of view as a
    // whole means every quad was culled, in view as a whole means none was.
    if (!kept.planar) return Coverage::Inside;  // boxOutside never culls off the plane
    const float scale = scaleX(), scaleY = this->scaleY();
    // An empty view culls nothing, matching boxOutside's Skipped.
    if (!(scale > 0) || !(scaleY > 0)) return Coverage::Inside;
    const float minX = mViewport[0] + kept.minX * scale, maxX = mViewport[0] + kept.maxX * scale;
    const float minY = mViewport[1] + kept.minY * scaleY, maxY = mViewport[1] + kept.maxY * scaleY;
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return Coverage::Outside;
    if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) return Coverage::Inside;
    return Coverage::Partial;
}

bool RenderView::everyQuadInView(const NodeGeometry& kept) const {
    // As boxOutside, for each kept quad by the bounds of its four (world, z = 0) vertices.
    const float scale = mViewport[2] / mDesign.width, scaleY = mViewport[3] / mDesign.height;
    float x0, y0, x1, y1;
    visibleWindow(x0, y0, x1, y1);
    const RenderVertex* v = kept.vertices.data();
    // Four consecutive vertices form one quad. The first quad out of view ends the scan, and empty
    // geometry gives true.
    for (size_t q = 0; q + 4 <= kept.vertices.size(); q += 4) {
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (size_t i = q; i < q + 4; ++i) {
            minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
        }
        minX = mViewport[0] + minX * scale, maxX = mViewport[0] + maxX * scale;
        minY = mViewport[1] + minY * scaleY, maxY = mViewport[1] + maxY * scaleY;
        if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return false;
    }
    return true;
}

const RenderView::Scissor& RenderView::pushScissor(const Mat4& t, const Size& size) {
    ++mScissorsPushed;
    // All four corners are needed because `t` may rotate the box; the scissor is their
    // axis-aligned bounds.
    Vec2 corners[4] = {
        projectToFramebuffer(t.transformPoint(Vec3(0, 0, 0))),
        projectToFramebuffer(t.transformPoint(Vec3(size.width, 0, 0))),
        projectToFramebuffer(t.transformPoint(Vec3(0, size.height, 0))),
        projectToFramebuffer(t.transformPoint(Vec3(size.width, size.height, 0))),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A corner that is not finite collapses the clip to an empty rectangle, which hides the
    // content.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) {
        minX = maxX = minY = maxY = 0;
    }
    // Clamping first keeps lround in range and the later differences within int. Edges are
    // rounded, not the size: 10.4 to 20.6 becomes 10 to 21, a width of 11.
    auto clampPixel = [](float v) { return static_cast<long>(std::lround(std::max(-1e6f, std::min(1e6f, v)))); };
    long x0 = clampPixel(minX), y0 = clampPixel(minY), x1 = clampPixel(maxX), y1 = clampPixel(maxY);
    if (!mScissors.empty()) {
        // A clip inside a clip shows only what both show.
        const Scissor& parent = mScissors.back();
        x0 = std::max<long>(x0, parent.rect[0]);
        y0 = std::max<long>(y0, parent.rect[1]);
        x1 = std::min<long>(x1, parent.rect[0] + parent.rect[2]);
        y1 = std::min<long>(y1, parent.rect[1] + parent.rect[3]);
    }
    Scissor state;
    state.rect[0] = static_cast<int>(x0);
    state.rect[1] = static_cast<int>(y0);
    // Disjoint clips cross over: a parent of 0 to 100 and a child of 150 to 200 give x0 = 150, x1
    // = 100, so the width is held at 0.
    state.rect[2] = static_cast<int>(std::max(0L, x1 - x0));
    state.rect[3] = static_cast<int>(std::max(0L, y1 - y0));
    mScissors.push_back(state);
    // The reference points into the vector, so it must not be kept past the next push, pop or
    // reset.
    return mScissors.back();
}

const RenderView::Scissor* RenderView::popScissor() {
    // An unmatched pop is harmless and returns null.
    if (!mScissors.empty()) mScissors.pop_back();
    return openScissor();
}

// The count of pushed scissors is kept, so it goes on growing across resets.
void RenderView::resetClips() {
    mScissors.clear();
    mStencilDepth = 0;
}

}  // namespace engine
