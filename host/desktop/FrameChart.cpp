/*
 * Turns a list of frame times into a one-line summary and a chart made of one draw node and text
 * labels under a common root. Both rest on quantile(), which also sets the chart's vertical scale.
 * build() maps times to heights and frame numbers to x positions, then draws grid, columns, budget
 * line, marks and border in that order, so later shapes lie over earlier ones.
 */
#include "FrameChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace {

const engine::Color4F kBackground(0.08f, 0.09f, 0.11f, 1);
const engine::Color4F kGrid(0.25f, 0.27f, 0.31f, 1);
const engine::Color4F kPeak(0.45f, 0.62f, 0.85f, 1);  // the slowest frame of a column
const engine::Color4F kMean(0.20f, 0.42f, 0.75f, 1);  // the column's mean
const engine::Color4F kOver(0.90f, 0.30f, 0.25f, 1);  // a column whose slowest frame missed the budget
const engine::Color4F kBudget(0.95f, 0.35f, 0.30f, 1);
const engine::Color4F kMarkLine(0.55f, 0.57f, 0.60f, 1);

engine::Color4B bytes(const engine::Color4F& c) {
    // The clamp comes before the conversion because a byte would wrap: 1.2 would become 306 and
    // end up as 50. In range, 0.08 gives 20.4, rounded to 20.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return engine::Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The result may be null, so each use in build() tests it and simply leaves that text out.
engine::Label* text(const std::string& string, float size,
                    const engine::Color4B& colour = engine::Color4B::WHITE) {
    engine::Label* label = engine::Label::createWithSystemFont(string, "", size);
    if (label)
        label->setTextColor(colour);
    return label;
}

}  // namespace

// Takes the nearest rank without interpolating, for q from 0 to 1: with 101 frames, 0.99 picks
// index 99, the second slowest. It sorts a copy because the frame order is needed for the chart.
// No frames give 0.
float FrameChart::quantile(double q) const {
    if (mMs.empty())
        return 0;
    std::vector<float> sorted = mMs;
    std::sort(sorted.begin(), sorted.end());
    size_t index = static_cast<size_t>(std::lround(q * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(index, sorted.size() - 1)];
}

size_t FrameChart::overBudget() const {
    // The comparison is strict, so a frame exactly on the budget is not counted; the red columns
    // use the same test.
    return static_cast<size_t>(
        std::count_if(mMs.begin(), mMs.end(), [](float ms) { return ms > kBudgetMs; }));
}

std::string FrameChart::summary() const {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%zu frames: median %.2f ms, 99th percentile %.2f ms, max %.2f ms; %zu over 16.7 ms",
                  mMs.size(), quantile(0.5), quantile(0.99), quantile(1), overBudget());
    return line;
}

// The caller gets the root node, or null when the root or the draw node could not be created.
engine::Node* FrameChart::build(float width, float height, const std::string& title) const {
    engine::LayerColor* root = engine::LayerColor::create(bytes(kBackground), width, height);
    engine::DrawNode* draw = engine::DrawNode::create();
    if (!root || !draw)
        return nullptr;
    root->addChild(draw);

    // The margins hold the tick labels on the left, the key below and the titles above. A 1920 by
    // 1080 chart leaves a plot 1760 wide and 570 high.
    const float left = 110, right = width - 50, bottom = 300, top = height - 210;
    const float plotWidth = right - left, plotHeight = top - bottom;
    // Room for twice the budget, more when the 99th percentile needs it; slower frames are clipped
    // at the top (their columns still show red).
    float scaleMs = std::max(2 * kBudgetMs, std::ceil(quantile(0.99) / 5) * 5);
    // Heights grow upwards from `bottom`: in a plot of 570 above 300, half the scale lands at 585.
    // The min keeps slower frames inside the plot.
    auto yOf = [&](float ms) { return bottom + std::min(ms, scaleMs) / scaleMs * plotHeight; };

    // The slack keeps the top line from being lost to float rounding. A 99th percentile of 42 ms
    // gives a scale of 45 and ten lines, from 0 to 45.
    for (float ms = 0; ms <= scaleMs + 0.01f; ms += 5) {
        draw->drawLine(engine::Vec2(left, yOf(ms)), engine::Vec2(right, yOf(ms)), kGrid);
        char tick[16];
        std::snprintf(tick, sizeof tick, "%.0f ms", ms);
        if (engine::Label* label = text(tick, 22, engine::Color4B(170, 175, 185, 255))) {
            label->setAnchorPoint(engine::Vec2(1, 0.5f));
            label->setPosition(engine::Vec2(left - 12, yOf(ms)));
            root->addChild(label);
        }
    }

    // One column per pixel when there are more frames than pixels: its slowest frame and its mean.
    const size_t count = mMs.size();
    // There are never more columns than frames, so none is empty. With no frames the count is 0,
    // which skips the loop below and the division for the width.
    const int columns =
        count == 0 ? 0 : static_cast<int>(std::min<size_t>(count, static_cast<size_t>(plotWidth)));
    const float columnWidth = columns > 0 ? plotWidth / static_cast<float>(columns) : 0;
    auto xOfFrame = [&](size_t frame) {
        return left + plotWidth * static_cast<float>(frame) / static_cast<float>(std::max<size_t>(count, 1));
    };
    for (int c = 0; c < columns; ++c) {
        // Integer division shares out the frames without gaps or overlaps: 5 frames in 2 columns
        // give frames 0 to 1 and 2 to 4.
        size_t from = count * static_cast<size_t>(c) / static_cast<size_t>(columns);
        size_t to = std::max(from + 1, count * static_cast<size_t>(c + 1) / static_cast<size_t>(columns));
        float peak = 0, sum = 0;
        for (size_t i = from; i < to; ++i) {
            peak = std::max(peak, mMs[i]);
            sum += mMs[i];
        }
        float mean = sum / static_cast<float>(to - from);
        float x = left + columnWidth * static_cast<float>(c);
        // Columns wider than 3 leave a gap of 1 between them; narrower ones touch, and none is
        // drawn thinner than 1.
        float w = std::max(1.0f, columnWidth - (columnWidth > 3 ? 1 : 0));
        draw->drawSolidRect(engine::Vec2(x, bottom), engine::Vec2(x + w, yOf(peak)),
                            peak > kBudgetMs ? kOver : kPeak);
        // Drawn after the peak, from the same base: the mean is no higher than the peak, so in the
        // other order it would be hidden.
        draw->drawSolidRect(engine::Vec2(x, bottom), engine::Vec2(x + w, yOf(mean)), kMean);
    }

    draw->drawSegment(engine::Vec2(left, yOf(kBudgetMs)), engine::Vec2(right, yOf(kBudgetMs)), 1.5f, kBudget);
    if (engine::Label* label = text("16.7 ms (60 fps)", 24, bytes(kBudget))) {
        label->setAnchorPoint(engine::Vec2(1, 0));
        label->setPosition(engine::Vec2(right, yOf(kBudgetMs) + 6));
        root->addChild(label);
    }

    // Where the walk reached each screen: a line up the plot and the name below the axis.
    // Where the walk took each screenshot: a numbered line up the plot, the names in a key below.
    // Numbers closer than their width climb over each other (the host's pages pause the library,
    // so their marks fall on nearly the same frame).
    float previousX = -1e9f;
    int climb = 0;
    const int keyColumns = 4;
    // Rounds up, so 9 marks in 4 columns take 3 rows.
    const int keyRows = static_cast<int>((mMarks.size() + keyColumns - 1) / keyColumns);
    // Rows move closer together when the key would run off the bottom: 240 units are available, so
    // 10 rows get a pitch of 24 instead of 34.
    const float keyTop = bottom - 40, keyPitch = keyRows > 0 ? std::min(34.0f, (keyTop - 20) / keyRows) : 34;
    for (size_t i = 0; i < mMarks.size(); ++i) {
        float x = xOfFrame(mMarks[i].first);
        draw->drawLine(engine::Vec2(x, bottom), engine::Vec2(x, top), kMarkLine);
        // Each mark is compared with its direct neighbour. Marks at 100, 110, 120 and 130 climb 0,
        // 1, 2 and 3, and the modulo below puts the fourth back on the lowest level.
        climb = x - previousX < 26 ? climb + 1 : 0;
        previousX = x;
        std::string number = std::to_string(i + 1);
        if (engine::Label* label = text(number, 20, engine::Color4B(220, 224, 230, 255))) {
            label->setAnchorPoint(engine::Vec2(0.5f, 0));
            label->setPosition(engine::Vec2(x, top + 6 + 22 * static_cast<float>(climb % 3)));
            root->addChild(label);
        }
        // The key fills downwards, then to the right: with 3 rows, the fifth mark (i = 4) lands in
        // column 1, row 1.
        int column = static_cast<int>(i) / std::max(keyRows, 1);
        int row = static_cast<int>(i) % std::max(keyRows, 1);
        if (engine::Label* label =
                text(number + "  " + mMarks[i].second, 22, engine::Color4B(200, 204, 210, 255))) {
            label->setAnchorPoint(engine::Vec2(0, 1));
            label->setPosition(engine::Vec2(left + plotWidth / keyColumns * static_cast<float>(column),
                                            keyTop - keyPitch * static_cast<float>(row)));
            root->addChild(label);
        }
    }
    if (engine::Label* label = text("frames in order; numbered lines: the screenshots of the walk", 20,
                                    engine::Color4B(150, 155, 165, 255))) {
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(engine::Vec2(left, bottom - 8));
        root->addChild(label);
    }
    // Drawn last so that the border stays visible over the columns and mark lines.
    draw->drawRect(engine::Vec2(left, bottom), engine::Vec2(right, top), kMarkLine);

    if (engine::Label* label = text(title, 34)) {
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(engine::Vec2(left, height - 40));
        root->addChild(label);
    }
    const std::string lines[] = {
        summary(), "per column of frames: the slowest (light; red when over budget) and the mean (dark)"};
    for (int i = 0; i < 2; ++i) {
        if (engine::Label* label = text(lines[i], 22, engine::Color4B(190, 195, 205, 255))) {
            label->setAnchorPoint(engine::Vec2(0, 1));
            label->setPosition(engine::Vec2(left, height - 92 - 32 * static_cast<float>(i)));
            root->addChild(label);
        }
    }
    return root;
}
