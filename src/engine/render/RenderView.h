#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct NodeGeometry;

// Where the frame's drawing lands: the framebuffer, the design area and its viewport, the camera,
// and the clips open at this point of the visit. No GL: culling and the retained drawing ask it
// what shows.
//
// A default 3-D camera (fov 60°, eye at z = (designHeight / 2) / tan 30°) shows the design area
// exactly at z = 0, and the viewport places it in the frame by the no-border rule (uniform scale
// to cover, overflow cut evenly).
class RenderView {
public:
    struct Scissor {
        int rect[4] = {0, 0, 0, 0};
    };
    enum class Coverage { Outside, Inside, Partial };

    RenderView() { updateProjection(); }

    void setFrameSize(int width, int height);
    void setDesign(const Size& design);
    // A viewport of the host's own (its policy may differ from no-border).
    void setViewport(const Rect& port);
    // The camera and the no-border viewport for the current frame and design sizes.
    void updateProjection();

    int frameWidth() const { return mFrameWidth; }
    int frameHeight() const { return mFrameHeight; }
    const Size& design() const { return mDesign; }
    const float* viewport() const { return mViewport; }
    const Mat4& viewProjection() const { return mViewProjection; }
    // Bumped by every change of the design area, viewport or frame size: drawing kept from an
    // earlier frame (snapped text) may depend on them.
    uint64_t projectionStamp() const { return mProjection; }
    // Framebuffer pixels per design unit; 0 when the design area or viewport is empty.
    float scaleX() const { return mDesign.width > 0 ? mViewport[2] / mDesign.width : 0; }
    float scaleY() const { return mDesign.height > 0 ? mViewport[3] / mDesign.height : 0; }

    // World point to framebuffer pixels (origin bottom-left).
    Vec2 projectToFramebuffer(const Vec3& world) const;
    // The framebuffer area that shows: the frame, cut by the open scissor.
    void visibleWindow(float& x0, float& y0, float& x1, float& y1) const {
        x0 = 0, y0 = 0, x1 = static_cast<float>(mFrameWidth), y1 = static_cast<float>(mFrameHeight);
        if (!mScissors.empty()) clipToScissor(x0, y0, x1, y1);
    }
    // True when the box (in the space of `t`) lies entirely outside the frame or the open scissor.
    bool boxOutside(const Mat4& t, const Rect& r) const {
        float pixels[4];
        return boxOutside(t, r, pixels) == Test::Outside;
    }
    // The same test, with the box's framebuffer bounds (minX, minY, maxX, maxY) when it was made
    // (the box lies in the z = 0 plane and the view is not empty).
    enum class Test { Skipped, Inside, Outside };
    Test boxOutside(const Mat4& t, const Rect& r, float pixels[4]) const;
    // Where kept quads lie against the frame and the open scissor.
    Coverage coverage(const NodeGeometry& kept) const;
    // Whether none of the kept quads would be culled now (only asked of planar geometry that
    // coverage() found partly in view, so the design area and viewport are not empty).
    bool everyQuadInView(const NodeGeometry& kept) const;

    // --- clips open at this point of the visit ---
    // The node box of `size` under `t`, in framebuffer pixels, cut by the open scissor.
    const Scissor& pushScissor(const Mat4& t, const Size& size);
    // The scissor open after closing the innermost one; null when none is left.
    const Scissor* popScissor();
    const Scissor* openScissor() const { return mScissors.empty() ? nullptr : &mScissors.back(); }
    // Scissors pushed since the view was made.
    uint64_t scissorsPushed() const { return mScissorsPushed; }
    int stencilDepth() const { return mStencilDepth; }
    void pushStencil() { ++mStencilDepth; }
    void popStencil() { --mStencilDepth; }
    void resetClips();

private:
    int mFrameWidth = 1920;
    int mFrameHeight = 1080;
    Size mDesign{1920, 1080};
    float mViewport[4] = {0, 0, 1920, 1080};
    Mat4 mViewProjection;
    uint64_t mProjection = 1;
    void clipToScissor(float& x0, float& y0, float& x1, float& y1) const;

    std::vector<Scissor> mScissors;  // one entry per open scissor
    uint64_t mScissorsPushed = 0;
    int mStencilDepth = 0;
};

}  // namespace engine
