#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Screenshots compared against checked-in pictures: RGBA8888, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// False with error saying why (missing file, not a picture).
bool loadPicture(const std::string& path, Picture& picture, std::string& error);
bool savePicture(const std::string& path, const Picture& picture);

// Each factor × factor block averaged into one pixel (the edges that do not fill a block dropped).
// Averaging keeps a shift or a colour change of a few pixels visible while a glyph edge that a
// rasterizer rounds the other way moves its pixel by a fraction only.
Picture downscale(const Picture& picture, int factor);

// How far a picture may stray from its golden: a pixel differs when one channel is off by more than
// `channel` (red, green or blue); the picture differs when more than `share` of its pixels do.
struct Tolerance {
    int channel = 0;
    double share = 0;
};

struct Difference {
    bool sizesMatch = true;
    long differing = 0;  // pixels off by more than the channel tolerance
    long total = 0;
    int largest = 0;     // the largest channel difference anywhere
    // The box around the differing pixels (empty when none).
    int left = 0, top = 0, right = -1, bottom = -1;

    double share() const { return total > 0 ? static_cast<double>(differing) / static_cast<double>(total) : 0; }
    bool within(const Tolerance& tolerance) const;
    // "312 of 129600 pixels (0.24%) differ by more than 24, at most by 255, in x 40-120 y 10-30"
    std::string describe(const Tolerance& tolerance) const;
};

Difference compare(const Picture& expected, const Picture& actual, const Tolerance& tolerance);

// The expected picture in dim grey with every differing pixel in full magenta, so the eye finds
// the change at once; the larger size when the sizes differ.
Picture differencePicture(const Picture& expected, const Picture& actual, const Tolerance& tolerance);
