#pragma once

#include <cstdint>
#include <string>

namespace engine {

class GLRenderer;
class Label;

// Frame statistics for the windowed mode, drawn over the scene in the bottom-left corner of the
// visible area: a bar per recent frame (its time against a 16.7 ms line; red bars missed it), the
// draw calls per frame as a second, thinner series, and a text line through a Label. Off by default.
class FrameTimeOverlay {
public:
    static constexpr int kSamples = 120;
    static constexpr float kBudgetMs = 1000.0f / 60.0f;

    FrameTimeOverlay();
    ~FrameTimeOverlay();
    FrameTimeOverlay(const FrameTimeOverlay&) = delete;
    FrameTimeOverlay& operator=(const FrameTimeOverlay&) = delete;

    void setVisible(bool visible) { mVisible = visible; }
    bool isVisible() const { return mVisible; }

    void addFrame(float milliseconds, uint32_t drawCalls);
    // Appends the overlay to the renderer's current frame (nothing while hidden).
    void draw(GLRenderer& renderer);

    float getAverageMs() const;
    uint32_t getLastDrawCalls() const;
    int getSampleCount() const { return mCount; }
    // The text the label shows, e.g. "4.2 ms (avg 3.9)  12 draws".
    const std::string& getText() const { return mText; }

private:
    void updateText();

    bool mVisible = false;
    float mMs[kSamples] = {};
    uint32_t mDraws[kSamples] = {};
    int mNext = 0;
    int mCount = 0;
    std::string mText;
    Label* mLabel = nullptr;  // retained, created on first draw
};

}  // namespace engine
