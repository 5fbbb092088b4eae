#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

// The frame-time overlay's figure over a whole run: the CPU time of every library frame (the
// engine's main loop with its drawing, as the window's overlay measures it), with named marks
// where the run reached a screen, drawn as a chart against the 16.7 ms budget.
class FrameChart {
public:
    static constexpr float kBudgetMs = 1000.0f / 60.0f;

    void add(float milliseconds) { mMs.push_back(milliseconds); }
    // Names the place the next frame belongs to.
    void mark(const std::string& name) { mMarks.emplace_back(mMs.size(), name); }

    size_t frames() const { return mMs.size(); }
    const std::vector<float>& times() const { return mMs; }
    // The q-quantile (0..1) of the frame times, 0 without frames.
    float quantile(double q) const;
    size_t overBudget() const;
    // "N frames, median …, 99th percentile …, max …, K over 16.7 ms".
    std::string summary() const;

    // The chart as a node tree of the given size (autoreleased), for the headless renderer.
    engine::Node* build(float width, float height, const std::string& title) const;

private:
    std::vector<float> mMs;
    std::vector<std::pair<size_t, std::string>> mMarks;
};
