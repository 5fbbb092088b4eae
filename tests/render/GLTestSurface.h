#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/platform/HeadlessSurface.h"

namespace rendertest {

// Opaque colours the pixel probes look for.
const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kGreen(0, 255, 0, 255);
const engine::Color4B kBlue(0, 0, 255, 255);
const engine::Color4B kWhite(255, 255, 255, 255);

// One offscreen context for the whole test program (resized per test), so textures uploaded by
// one test never meet a context that does not know them.
engine::HeadlessSurface* surface();

// Skips the calling test when no EGL display can be had.
#define REQUIRE_GL()                                                                               \
    do {                                                                                           \
        if (!rendertest::surface())                                                                \
            GTEST_SKIP() << "no EGL display on the surfaceless platform: "                        \
                         << engine::HeadlessSurface::lastError();                                 \
    } while (0)

// A frame read back from the surface; pixel(x, y) with the origin bottom-left, as the scene sees it.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first

    engine::Color4B pixel(int x, int y) const;
};

Frame readFrame();

// Prepares the surface at this frame size with a design area of the same size (or `design`).
engine::GLRenderer* begin(int width, int height, float designWidth = 0, float designHeight = 0);

testing::AssertionResult near(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 3);

}  // namespace rendertest
