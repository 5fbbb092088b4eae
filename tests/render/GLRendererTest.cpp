/*
 * Draws small scenes with GLRenderer on the headless surface, reads the frame back and compares
 * single pixels and the frame statistics. A typical test calls begin for a frame size, issues its
 * draws between beginFrame and endFrame, and reads pixels and counters only afterwards. Frame
 * coordinates have their origin at the bottom left, whereas pictures and atlas rectangles count
 * from the top left, so several checks flip y. The counters show that quads are gathered into one
 * batch, and that unusable input adds nothing to it.
 */
#include "engine/scene/draw/GLRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLTestSurface.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/TestPaths.h"

using engine::Color4B;
using engine::Color4F;
using engine::GLRenderer;
using engine::Mat4;
using engine::Rect;
using engine::Texture2D;
using engine::Vec2;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::kWhite;
using rendertest::near;

namespace {

// A texture made of a pixel function (x, y from the top-left), owned by the test.
struct TestTexture {
    // Holds the one reference that new creates; the destructor gives it back.
    Texture2D* texture = nullptr;
    TestTexture(int w, int h, const std::function<Color4B(int, int)>& pixel) {
        // The cast comes before the multiplication so that the size is computed in size_t and not
        // in int. Rows are stored top first, four bytes per pixel.
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Color4B c = pixel(x, y);
                unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        texture = new Texture2D();
        texture->initWithData(std::move(rgba), w, h);
    }
    ~TestTexture() { texture->release(); }
};

}  // namespace

// The rectangle covers pixels 10 to 39 across and 5 to 44 up. The checks take two opposite corners
// inside it and one pixel just beyond each side, so a shift by a single pixel or a flipped y
// fails.
TEST(GLRenderer, SolidRectLandsWhereItBelongsWithTheBottomRowAtTheBottom) {
    REQUIRE_GL();
    GLRenderer* r = rendertest::begin(100, 80);
    r->beginFrame();
    r->drawSolidRect(Mat4(), Rect(10, 5, 30, 40), kRed);
    r->endFrame();
    auto f = rendertest::readFrame();
    EXPECT_TRUE(near(f.pixel(10, 5), kRed));
    EXPECT_TRUE(near(f.pixel(39, 44), kRed));
    EXPECT_TRUE(near(f.pixel(9, 5), kBlack));
    EXPECT_TRUE(near(f.pixel(40, 20), kBlack));
    EXPECT_TRUE(near(f.pixel(20, 4), kBlack));
    EXPECT_TRUE(near(f.pixel(20, 45), kBlack));
    EXPECT_EQ(r->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(r->getFrameStats().vertices, 4u);
}

TEST(GLRenderer, AtlasRegionsPlainAndRotatedComeFromTheRightTexels) {
    REQUIRE_GL();
    // The picture to find in the atlas: 20 × 10, left half red, right half blue, top 3 rows green.
    auto picture = [](int x, int y) { return y < 3 ? kGreen : (x < 10 ? kRed : kBlue); };
    // Atlas 64 × 32: the picture plain at (2, 4); stored turned clockwise (10 × 20) at (40, 6).
    // Turning clockwise sends picture (px, py) to region (H - 1 - py, px).
    TestTexture atlas(64, 32, [&](int x, int y) {
        // The plain copy: subtracting the region's corner gives the picture position.
        if (x >= 2 && x < 22 && y >= 4 && y < 14) return picture(x - 2, y - 4);
        if (x >= 40 && x < 50 && y >= 6 && y < 26) {
            int rx = x - 40, ry = y - 6;
            // The inverse of the turn above: region (rx, ry) holds picture (ry, 9 - rx). Region
            // (0, 0) is thus picture (0, 9), the red bottom-left corner, and region (9, 0) is
            // picture (0, 0), which is green.
            return picture(ry, 10 - 1 - rx);
        }
        return Color4B(255, 255, 0, 255);  // yellow: must never show
    });
    // Nearest-texel sampling. With smoothing, the 4 × enlargement would mix neighbouring texels,
    // and the yellow surround would bleed in at the region's edges.
    atlas.texture->setAliasTexParameters();

    GLRenderer* r = rendertest::begin(200, 100);
    r->beginFrame();
    // Each drawn 4 × larger, so every texel covers 4 × 4 pixels.
    r->drawTexturedRect(Mat4(), Rect(0, 0, 80, 40), atlas.texture, Rect(2, 4, 20, 10), false, kWhite);
    // A rotated region is given with its upright size, 20 × 10, although it takes up 10 × 20
    // texels in the atlas.
    r->drawTexturedRect(Mat4(), Rect(100, 0, 80, 40), atlas.texture, Rect(40, 6, 20, 10), true, kWhite);
    r->endFrame();
    EXPECT_EQ(r->getFrameStats().drawCalls, 1u);
    auto f = rendertest::readFrame();
    for (int left : {0, 100}) {
        SCOPED_TRACE(left == 0 ? "plain frame" : "rotated frame");
        // Sample the centre of each texel of the picture.
        for (int py = 0; py < 10; ++py) {
            for (int px = 0; px < 20; ++px) {
                // The + 2 aims at the middle of the 4 × 4 block, and the row is flipped because
                // the frame counts from the bottom: picture row 0 is read at y = 9 * 4 + 2 = 38.
                Color4B got = f.pixel(left + px * 4 + 2, (10 - 1 - py) * 4 + 2);
                ASSERT_TRUE(near(got, picture(px, py))) << "picture texel " << px << ", " << py;
            }
        }
    }
    // The texture is used by two draws but goes to the GPU once.
    EXPECT_EQ(r->getFrameStats().textureUploads, 1u);
}

TEST(GLRenderer, TwoHundredAtlasQuadsAreOneDrawCall) {
    REQUIRE_GL();
    TestTexture atlas(32, 32, [](int x, int) { return x < 16 ? kRed : kGreen; });
    GLRenderer* r = rendertest::begin(320, 200);
    r->beginFrame();
    for (int i = 0; i < 200; ++i) {
        // Odd quads take the red left half and even ones the green right half, so neighbours
        // differ while sharing a texture. The 20 × 10 grid of 16 × 20 quads fills the 320 × 200
        // frame exactly.
        Rect texels = i % 2 ? Rect(0, 0, 16, 32) : Rect(16, 0, 16, 32);
        r->drawTexturedRect(Mat4(), Rect((i % 20) * 16, (i / 20) * 20, 16, 20), atlas.texture, texels, false, kWhite);
    }
    r->endFrame();
    EXPECT_EQ(r->getFrameStats().drawCalls, 1u);
    // Four vertices for each of the 200 quads.
    EXPECT_EQ(r->getFrameStats().vertices, 800u);
    auto f = rendertest::readFrame();
    EXPECT_TRUE(near(f.pixel(8, 10), kGreen));
    EXPECT_TRUE(near(f.pixel(24, 10), kRed));
}

TEST(GLRenderer, NoBorderOn1024x768CutsTheSidesAndKeepsTheFullHeight) {
    REQUIRE_GL();
    // 1920 × 1080 on 1024 × 768: scale 768 / 1080, the design area is 1365 wide, 171 cut per side.
    GLRenderer* r = rendertest::begin(1024, 768, 1920, 1080);
    r->beginFrame();
    r->drawSolidRect(Mat4(), Rect(0, 0, 230, 1080), kRed);       // entirely in the cut band
    r->drawSolidRect(Mat4(), Rect(250, 0, 1420, 1080), kGreen);  // just inside both edges
    r->drawSolidRect(Mat4(), Rect(1690, 0, 230, 1080), kBlue);   // the right cut band
    r->drawSolidRect(Mat4(), Rect(900, 0, 120, 10), kWhite);     // at the design's bottom edge
    r->drawSolidRect(Mat4(), Rect(900, 1070, 120, 10), kWhite);  // and its top edge
    r->endFrame();
    auto f = rendertest::readFrame();
    // In frame pixels the red band would end at 230 * 0.711 - 171, about -7, so it is off the
    // frame. Green runs from about 7 to 1017, which is why 12 and 1011 are green while 0 and 1023
    // show the cleared background.
    for (int y : {1, 384, 766}) {
        EXPECT_TRUE(near(f.pixel(0, y), kBlack)) << "the red band must be cut off, y " << y;
        EXPECT_TRUE(near(f.pixel(1023, y), kBlack)) << "the blue band must be cut off, y " << y;
        EXPECT_TRUE(near(f.pixel(12, y), kGreen));
        EXPECT_TRUE(near(f.pixel(1011, y), kGreen));
    }
    // Ten design units are about 7 pixels high, so rows 2 and 765 lie inside the white strips.
    // They would be missing if the policy cut the height too.
    EXPECT_TRUE(near(f.pixel(512, 2), kWhite));
    EXPECT_TRUE(near(f.pixel(512, 765), kWhite));
    Vec2 centre = r->projectToFramebuffer(engine::Vec3(960, 540, 0));
    EXPECT_NEAR(centre.x, 512, 0.5);
    EXPECT_NEAR(centre.y, 384, 0.5);
}

TEST(GLRenderer, PolygonFollowsItsSlantedTopEdge) {
    REQUIRE_GL();
    GLRenderer* r = rendertest::begin(400, 240);
    const Vec2 trapezoid[4] = {Vec2(1, 200), Vec2(369, 160), Vec2(369, 0), Vec2(1, 0)};
    r->beginFrame();
    r->drawPolygon(Mat4(), trapezoid, 4, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    r->endFrame();
    auto f = rendertest::readFrame();
    for (int x : {20, 100, 185, 270, 350}) {
        // The top edge falls 40 units over the 368 between x 1 and 369; at x 185 it is at 200 - 40
        // * 184 / 368 = 180. Sampling 3 pixels to either side keeps clear of the edge pixels
        // themselves.
        float top = 200 - 40 * (x - 1) / 368.0f;
        EXPECT_TRUE(near(f.pixel(x, int(top) - 3), kWhite)) << "below the edge at x " << x;
        EXPECT_TRUE(near(f.pixel(x, int(top) + 3), kBlack)) << "above the edge at x " << x;
    }
    EXPECT_TRUE(near(f.pixel(380, 50), kBlack));
}

// In order: a null point array with a count of 4, too few points for an area, a point that is not
// a number, a negative width, a zero width and a null texture. Each must be dropped before it
// reaches the batch, so both counters stay at 0.
TEST(GLRenderer, PolygonBadInputDrawsNothing) {
    REQUIRE_GL();
    GLRenderer* r = rendertest::begin(64, 64);
    const Vec2 line[2] = {Vec2(0, 0), Vec2(10, 10)};
    const Vec2 broken[3] = {Vec2(0, 0), Vec2(NAN, 10), Vec2(10, 0)};
    r->beginFrame();
    r->drawPolygon(Mat4(), nullptr, 4, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    r->drawPolygon(Mat4(), line, 2, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    r->drawPolygon(Mat4(), broken, 3, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    r->drawSolidRect(Mat4(), Rect(0, 0, -5, 10), kWhite);
    r->drawSolidRect(Mat4(), Rect(0, 0, 0, 10), kWhite);
    r->drawTexturedRect(Mat4(), Rect(0, 0, 10, 10), nullptr, Rect(0, 0, 1, 1), false, kWhite);
    r->endFrame();
    EXPECT_EQ(r->getFrameStats().drawCalls, 0u);
    EXPECT_EQ(r->getFrameStats().vertices, 0u);
}

TEST(GLRenderer, WithoutAContextInitFailsAndFramesDrawNothing) {
    REQUIRE_GL();
    // The orphan needs a thread with no current GL context. The block below ends its life before
    // the context returns, so its destructor runs without one too.
    rendertest::surface()->doneCurrent();
    {
        GLRenderer orphan;
        EXPECT_FALSE(orphan.init());
        orphan.beginFrame();
        orphan.drawSolidRect(Mat4(), Rect(0, 0, 10, 10), kRed);
        orphan.endFrame();
        EXPECT_EQ(orphan.getFrameStats().drawCalls, 0u);
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        EXPECT_FALSE(orphan.readPixels(pixels, w, h));
    }
    // The surface is shared with the other tests, so its context has to be current again before
    // this one ends.
    ASSERT_TRUE(rendertest::surface()->makeCurrent());
}

// The frame is read bottom row first but a PNG starts at the top, so the rows have to be reversed
// when saving. The different colours at top and bottom show whether that happened.
TEST(HeadlessSurface, ScreenshotIsAPngWithTheTopRowFirst) {
    REQUIRE_GL();
    GLRenderer* r = rendertest::begin(40, 30);
    r->beginFrame();
    r->drawSolidRect(Mat4(), Rect(0, 20, 40, 10), kRed);   // top band
    r->drawSolidRect(Mat4(), Rect(0, 0, 40, 10), kBlue);   // bottom band
    r->endFrame();
    std::string path = nimbus_test::binaryPath("render_screenshot_test.png");
    ASSERT_TRUE(rendertest::surface()->screenshot(path));
    engine::Image* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageFile(path));
    ASSERT_EQ(image->getWidth(), 40);
    ASSERT_EQ(image->getHeight(), 30);
    const unsigned char* top = image->getData();
    // Start of the last row: 29 full rows of 40 pixels, at 4 bytes each.
    const unsigned char* bottom = image->getData() + (29 * 40) * 4;
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);
    image->release();
    // A path that cannot be written is reported by the return value.
    EXPECT_FALSE(rendertest::surface()->screenshot("/nonexistent-dir/x.png"));
}

TEST(GLRenderer, EveryPictureUnitOfABatchSamplesItsOwnTexture) {
    REQUIRE_GL();
    const Color4B colours[7] = {kRed, kGreen, kBlue, Color4B(255, 255, 0, 255), Color4B(0, 255, 255, 255),
                                Color4B(255, 0, 255, 255), Color4B(128, 64, 32, 255)};
    GLRenderer* r = rendertest::begin(100, 40);
    // Batches that use 1, 2, ... 7 units: the n-th frame draws textures 0 .. n - 1 plus a solid quad.
    for (int used = 1; used <= 7; ++used) {
        // Held by pointer so that growing the vector moves only the pointers and each texture is
        // released exactly once. They live until the end of this round, after the frame has been
        // drawn and read.
        std::vector<std::unique_ptr<TestTexture>> textures;
        for (int i = 0; i < used; ++i) {
            Color4B c = colours[i];
            textures.emplace_back(new TestTexture(2, 2, [c](int, int) { return c; }));
        }
        r->beginFrame();
        for (int i = 0; i < used; ++i) {
            r->drawTexturedRect(Mat4(), Rect(i * 10.0f, 0, 10, 20), textures[i]->texture, Rect(0, 0, 2, 2), false, kWhite);
        }
        // A quad without a picture must fit into the same batch as the textured ones. In the last
        // round that makes eight quads and seven textures in one draw call.
        r->drawSolidRect(Mat4(), Rect(80, 0, 10, 20), kWhite);
        r->endFrame();
        EXPECT_EQ(r->getFrameStats().drawCalls, 1u);
        auto f = rendertest::readFrame();
        for (int i = 0; i < used; ++i) {
            // Each quad is 10 wide and 20 high, so this reads its centre. Textures bound to the
            // wrong units would show as swapped colours.
            EXPECT_TRUE(near(f.pixel(i * 10 + 5, 10), colours[i])) << used << " units, unit " << i;
        }
        EXPECT_TRUE(near(f.pixel(85, 10), kWhite)) << used << " units: the solid quad";
    }
}
