/*
 * Keeps the times and draw calls of recent frames in a ring and draws them as a graph with a line
 * of text above it. addFrame writes one sample and rebuilds the text, hidden or not, so the graph
 * already has its history when it is shown. draw only reads the ring and appends to the renderer's
 * queue, so it belongs before endFrame and after the scene it covers.
 */
#include "engine/scene/draw/FrameTimeOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/draw/GLRenderer.h"
#include "engine/scene/Label.h"

namespace engine {

namespace {

constexpr float kBarWidth = 3;
constexpr float kGraphHeight = 80;       // 2 × the budget line
// 80 / (2 × 16.67) = 2.4 points per millisecond: a frame on budget reaches 40, and draw caps a bar
// of 33.3 ms or more at 80.
constexpr float kMsScale = kGraphHeight / (2 * FrameTimeOverlay::kBudgetMs);
constexpr float kDrawCallScale = 1;      // one pixel per draw call
constexpr float kMargin = 10;
constexpr float kTextHeight = 28;

}  // namespace

FrameTimeOverlay::FrameTimeOverlay() { updateText(); }

FrameTimeOverlay::~FrameTimeOverlay() {
    if (mLabel) mLabel->release();
}

void FrameTimeOverlay::addFrame(float milliseconds, uint32_t drawCalls) {
    // A NaN kept here would spoil the average until its slot was overwritten, so non-finite and
    // negative times count as 0.
    mMs[mNext] = std::isfinite(milliseconds) && milliseconds > 0 ? milliseconds : 0;
    mDraws[mNext] = drawCalls;
    mNext = (mNext + 1) % kSamples;
    mCount = std::min(mCount + 1, kSamples);
    updateText();
}

float FrameTimeOverlay::getAverageMs() const {
    if (mCount == 0) return 0;
    float sum = 0;
    // Slots fill from 0, so the first mCount are the used ones both before and after the ring
    // wraps.
    for (int i = 0; i < mCount; ++i) sum += mMs[i];
    return sum / mCount;
}

uint32_t FrameTimeOverlay::getLastDrawCalls() const {
    return mCount == 0 ? 0 : mDraws[(mNext + kSamples - 1) % kSamples];
}

void FrameTimeOverlay::updateText() {
    char text[96];
    float last = mCount == 0 ? 0 : mMs[(mNext + kSamples - 1) % kSamples];
    std::snprintf(text, sizeof(text), "%.1f ms (avg %.1f)  %u draws", last, getAverageMs(), getLastDrawCalls());
    // Assigning into the existing string reuses its buffer: no allocation per frame.
    mText.assign(text);
}

void FrameTimeOverlay::draw(GLRenderer& renderer) {
    if (!mVisible) return;
    // The bottom-left corner of what is on screen, in design points (no-border may cut the edges).
    const float* vp = renderer.getViewport();
    const Size& design = renderer.getDesignResolution();
    float scale = vp[2] > 0 ? vp[2] / design.width : 1;
    // With vp[0] = -100 and a scale of 2, 50 points are cut off and left is 60; a viewport
    // starting inside the frame gives 10.
    float left = std::max(0.0f, -vp[0] / scale) + kMargin;
    float bottom = std::max(0.0f, -vp[1] / scale) + kMargin;

    Mat4 identity;
    float width = kSamples * kBarWidth;
    renderer.drawSolidRect(identity, Rect(left - 4, bottom - 4, width + 8, kGraphHeight + kTextHeight + 12),
                           Color4B(0, 0, 0, 160));
    // Oldest sample first, so the newest bar is at the right.
    for (int i = 0; i < mCount; ++i) {
        // With a full ring and mNext = 5, i = 0 gives (5 - 120 + 0 + 120) % 120 = 5, the slot
        // addFrame overwrites next.
        int index = (mNext - mCount + i + kSamples) % kSamples;
        float x = left + (kSamples - mCount + i) * kBarWidth;
        float h = std::min(kGraphHeight, mMs[index] * kMsScale);
        Color4B color = mMs[index] <= kBudgetMs ? Color4B(80, 220, 80, 230) : Color4B(240, 70, 60, 230);
        renderer.drawSolidRect(identity, Rect(x, bottom, kBarWidth - 1, h), color);
        float d = std::min(kGraphHeight, mDraws[index] * kDrawCallScale);
        renderer.drawSolidRect(identity, Rect(x, bottom, 1, d), Color4B(90, 160, 255, 255));
    }
    renderer.drawSolidRect(identity, Rect(left, bottom + kBudgetMs * kMsScale, width, 1), Color4B(255, 255, 255, 200));

    if (!mLabel) {
        mLabel = Label::createWithSystemFont(mText, "", 20, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
        if (!mLabel) return;
        mLabel->retain();
        mLabel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    }
    mLabel->setString(mText);
    mLabel->setPosition(left, bottom + kGraphHeight + 4);
    mLabel->visit(&renderer, identity, 0);
}

}  // namespace engine
