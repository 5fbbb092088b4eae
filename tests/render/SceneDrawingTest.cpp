// Sprites, atlas frames, labels, draw nodes and stencil clips drawn through the scene graph.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/draw/GLRenderer.h"

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::Vec2;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::kWhite;
using rendertest::near;

namespace {

// Fills the parts of the atlases that belong to no frame. The pictures cut from those atlases
// never contain this colour, so a texture rectangle that is off by a texel shows up as yellow
// instead of passing by chance.
const Color4B kYellow(255, 255, 0, 255);

// Calls the function once per texel, row by row, with y = 0 as the top row of the picture. The
// result is autoreleased, so the caller holds a borrowed pointer and must retain it to keep it
// beyond the next clearing of the pool.
Texture2D* makeTexture(int w, int h, const std::function<Color4B(int, int)>& pixel) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = pixel(x, y);
            // Rows are packed without padding, four bytes to a texel. In a texture 64 wide, texel
            // (2, 4) starts at byte (4 * 64 + 2) * 4 = 1032.
            unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    auto* texture = new Texture2D();
    texture->initWithData(std::move(rgba), w, h);
    // Nearest sampling keeps a magnified texel one flat colour, so tests can probe inside an
    // enlarged texel and expect its exact value. A test that needs filtering has to switch it on
    // afterwards.
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

// The picture the atlas holds: 20 × 10, left half red, right half blue, top 3 rows green.
Color4B picture(int x, int y) { return y < 3 ? kGreen : (x < 10 ? kRed : kBlue); }

// Gives each test an empty scene root and three named frames cut from one atlas. A test adds nodes
// under root, calls draw, then compares the returned pixels and the counters left in stats. Pixel
// rows of a frame count upwards from the bottom, as node positions do, while texture rows count
// down from the top.
class SceneDrawing : public testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once and the test body does not run, but TearDown still does,
        // with root and atlas null.
        if (!rendertest::surface()) GTEST_SKIP() << "no EGL display: " << engine::HeadlessSurface::lastError();
        root = Node::create();
        // This reference belongs to the fixture and is given back in TearDown, so the scene does
        // not depend on the autorelease pool to stay alive.
        root->retain();
        // A small atlas: the picture plain at (2, 4) and turned clockwise at (40, 6); yellow elsewhere.
        atlas = makeTexture(64, 32, [](int x, int y) {
            if (x >= 2 && x < 22 && y >= 4 && y < 14) return picture(x - 2, y - 4);
            // Undoes the clockwise turn: the region is 10 wide and 20 high, going down it moves
            // right in the picture, and going right moves up. Atlas texel (49, 6), the top right
            // of the region, is picture (0, 0), and (40, 6) is picture (0, 9), its bottom left.
            if (x >= 40 && x < 50 && y >= 6 && y < 26) return picture(y - 6, 10 - 1 - (x - 40));
            return kYellow;
        });
        auto* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect(2, 4, 20, 10)), "test_plain.png");
        // For a rotated frame the rectangle's origin is where the turned region starts in the
        // atlas, but its size is that of the upright picture: 20 × 10 here, although the region
        // covers 10 × 20 texels.
        cache->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect(40, 6, 20, 10), true, Vec2::ZERO,
                                                             Size(20, 10)),
                              "test_rotated.png");
        // Trimmed: a 40 × 30 picture whose drawn 20 × 10 part sits 5 right and 4 down of its centre.
        cache->addSpriteFrame(SpriteFrame::createWithTexture(atlas, Rect(2, 4, 20, 10), false, Vec2(5, -4),
                                                             Size(40, 30)),
                              "test_trimmed.png");
    }
    // The frame cache is a singleton that outlives the test, so the names have to go or the next
    // test would meet frames of an earlier atlas. After a skipped SetUp they were never added, so
    // removal must accept unknown names.
    void TearDown() override {
        auto* cache = SpriteFrameCache::getInstance();
        for (const char* name : {"test_plain.png", "test_rotated.png", "test_trimmed.png"}) {
            cache->removeSpriteFrameByName(name);
        }
        // Root is null after a skip. Otherwise the scene is let go first, and clearing the pool
        // then drops the references still held for autoreleased textures and nodes.
        if (root) root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Renders one frame from root and returns its pixels. The counters are copied into stats,
    // replacing those of the previous call, so a test must check them before it draws again.
    rendertest::Frame draw(int width, int height) {
        engine::GLRenderer* r = rendertest::begin(width, height);
        r->renderScene(root);
        stats = r->getFrameStats();
        return rendertest::readFrame();
    }
    // Adds a sprite for a cached frame to root, placed by its bottom-left corner, and returns a
    // borrowed pointer for further setup. An unknown frame name gives null and leaves the scene as
    // it was.
    Sprite* sprite(const std::string& frame, float x, float y) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        if (!s) return nullptr;
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        s->setPosition(x, y);
        root->addChild(s);
        return s;
    }
    // The 20 × 10 picture drawn 4 × larger with its bottom-left at (left, bottom).
    static void expectPicture(const rendertest::Frame& f, int left, int bottom) {
        // Samples near the middle of each 4 × 4 block, away from its borders, and flips the row
        // because the picture counts from the top. Texel (19, 0) is read at left + 78, bottom +
        // 38. A mismatch ends only this helper; the calling test carries on.
        for (int py = 0; py < 10; ++py) {
            for (int px = 0; px < 20; ++px) {
                ASSERT_TRUE(near(f.pixel(left + px * 4 + 2, bottom + (9 - py) * 4 + 2), picture(px, py)))
                    << "picture texel " << px << ", " << py;
            }
        }
    }

    Node* root = nullptr;
    // Borrowed, not retained: the pool's reference is dropped in TearDown, so the pointer must not
    // be used after that.
    Texture2D* atlas = nullptr;
    // Counters of the latest draw call alone, not a running total.
    engine::GLRenderer::FrameStats stats;
};

}  // namespace

TEST_F(SceneDrawing, AtlasFramesPlainRotatedAndTrimmedDrawTheirRegion) {
    sprite("test_plain.png", 0, 0)->setScale(4);
    sprite("test_rotated.png", 100, 0)->setScale(4);
    Sprite* trimmed = sprite("test_trimmed.png", 0, 60);
    ASSERT_TRUE(trimmed);
    // The content size is that of the untrimmed picture, so anchoring and layout ignore how much
    // was cut away; only the drawn quad is smaller.
    EXPECT_EQ(trimmed->getContentSize(), Size(40, 30));
    trimmed->setScale(4);
    auto f = draw(240, 200);
    {
        SCOPED_TRACE("plain");
        expectPicture(f, 0, 0);
    }
    {
        SCOPED_TRACE("rotated");
        expectPicture(f, 100, 0);
    }
    {
        // Centre of the 40 × 30 box is (20, 15); the 20 × 10 part is centred at (25, 11): left 15, bottom 6.
        SCOPED_TRACE("trimmed");
        expectPicture(f, 0 + 15 * 4, 60 + 6 * 4);
    }
    // Rotation and trimming change the vertices and texture coordinates but not the texture, so
    // the three sprites can share one batch.
    EXPECT_EQ(stats.drawCalls, 1u);
}

TEST_F(SceneDrawing, TintAndOpacityMultiplyTheTexture) {
    Texture2D* white = makeTexture(4, 4, [](int, int) { return kWhite; });
    struct Case {
        Color3B color;
        uint8_t opacity;
        Color4B expected;
    };
    // A white texel over the black background gives tint × opacity / 255. White at opacity 180
    // reads back as 180 in each channel, and opacity 0 leaves the background untouched.
    const Case cases[] = {
        {Color3B(255, 0, 0), 255, kRed},
        {Color3B(249, 100, 66), 255, Color4B(249, 100, 66, 255)},
        {Color3B::WHITE, 180, Color4B(180, 180, 180, 255)},
        {Color3B(0, 255, 0), 0, kBlack},
    };
    // Each 4 × 4 texture is drawn 20 pixels wide at steps of 30, so the sprites never overlap, and
    // the probe at i * 30 + 10 hits the middle of sprite i.
    int x = 0;
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(white);
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        s->setScale(5);
        s->setPosition(x, 0);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        root->addChild(s);
        x += 30;
    }
    auto f = draw(120, 30);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_TRUE(near(f.pixel(int(i) * 30 + 10, 10), cases[i].expected)) << "case " << i;
    }
}

TEST_F(SceneDrawing, TwoHundredAtlasSpritesDrawInOneCall) {
    // Twenty columns by ten rows, with the last row ending at 108 + 10 = 118, so the whole grid
    // fits the 400 × 120 frame and no sprite is culled. Plain and rotated frames alternate to show
    // that turning a frame does not split the batch. Four vertices a sprite make 800.
    for (int i = 0; i < 200; ++i) sprite(i % 2 ? "test_plain.png" : "test_rotated.png", (i % 20) * 20, (i / 20) * 12);
    draw(400, 120);
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.vertices, 800u);
}

TEST_F(SceneDrawing, BadInputDrawsNothingAndDoesNotCrash) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    Sprite* kept = sprite("test_plain.png", 0, 0);
    kept->setSpriteFrame("no_such_frame.png");  // logged, changes nothing
    Sprite* empty = Sprite::create();           // no texture at all
    root->addChild(empty);
    auto* blank = new Texture2D();  // never given pixels
    blank->autorelease();
    Sprite* noPixels = Sprite::createWithTexture(blank);
    // Either answer is accepted for a texture without pixels: null, or a sprite that adds no
    // vertices. The same goes for the empty rectangle below.
    if (noPixels) root->addChild(noPixels);
    Sprite* zero = Sprite::createWithTexture(atlas, Rect(0, 0, 0, 0));
    if (zero) root->addChild(zero);
    // If a negative width were drawn backwards, this layer would cover x 20 to 50 and turn the
    // probe at (40, 10) white.
    engine::LayerColor* negative = engine::LayerColor::create(kWhite, -30, 20);
    negative->setPosition(50, 0);
    root->addChild(negative);
    engine::LayerColor* flat = engine::LayerColor::create(kWhite, 30, 0);
    root->addChild(flat);
    auto f = draw(100, 40);
    // Five rows up from the bottom is picture row 4, below the three green rows, so red shows that
    // the failed frame change left the sprite alone.
    EXPECT_TRUE(near(f.pixel(5, 5), picture(5, 8)));
    EXPECT_EQ(stats.vertices, 4u) << "only the one good sprite";
    EXPECT_TRUE(near(f.pixel(40, 10), kBlack));
}

TEST_F(SceneDrawing, DrawNodePolygonAndBorderFollowTheNodeOpacity) {
    auto* shapes = engine::DrawNode::create();
    const Vec2 trapezoid[4] = {Vec2(1, 200), Vec2(369, 160), Vec2(369, 0), Vec2(1, 0)};
    // Fill and border share a colour, so the border only widens the outline by a little. Writing
    // the channels as n / 255 lets the probes expect exactly 101 and 67.
    shapes->drawPolygon(trapezoid, 4, Color4F(1, 101 / 255.0f, 67 / 255.0f, 1), 1, Color4F(1, 101 / 255.0f, 67 / 255.0f, 1));
    shapes->setPosition(10, 10);
    root->addChild(shapes);
    auto* faded = engine::DrawNode::create();
    const Vec2 square[4] = {Vec2(0, 0), Vec2(20, 0), Vec2(20, 20), Vec2(0, 20)};
    faded->drawPolygon(square, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    faded->setOpacity(128);
    faded->setPosition(400, 10);
    root->addChild(faded);
    auto f = draw(440, 230);
    // The node sits at (10, 10), so this probe is local (10, 190), and the sloping top edge is at
    // about 199 there. The next one, at local height 205, is above it. Near the right end the edge
    // has dropped to about 161, which puts local 155 inside and 170 outside.
    EXPECT_TRUE(near(f.pixel(20, 200), Color4B(255, 101, 67, 255)));
    EXPECT_TRUE(near(f.pixel(20, 215), kBlack));
    EXPECT_TRUE(near(f.pixel(370, 165), Color4B(255, 101, 67, 255)));
    EXPECT_TRUE(near(f.pixel(370, 180), kBlack)) << "the right end of the top edge is 40 lower";
    // Half opacity set on the node, not in the polygon's colour: white × 128 / 255 over black is
    // 128.
    EXPECT_TRUE(near(f.pixel(410, 20), Color4B(128, 128, 128, 255)));
}

TEST_F(SceneDrawing, StencilClipFollowsTheAlphaThresholdAndInverts) {
    // Stencil 40 × 20: opaque left half, alpha 20 (0.08) right half.
    Texture2D* mask = makeTexture(40, 20, [](int x, int) { return Color4B(255, 255, 255, x < 20 ? 255 : 20); });
    struct Case {
        float threshold;
        bool inverted;
        bool leftShown, rightShown;
    };
    const Case cases[] = {
        {0.1f, false, true, false},  // only alpha above 0.1 counts
        {0.05f, false, true, true},
        {1.0f, false, true, true},   // threshold 1: the whole stencil quad counts
        {0.1f, true, false, true},
    };
    float y = 0;
    for (const Case& c : cases) {
        // The stencil is handed to the clip instead of being added as a child, and takes its
        // position from the clip. With a bottom-left anchor it covers the same 40 × 20 area as the
        // red layer, so whatever is missing was removed by the clip.
        Sprite* stencil = Sprite::createWithTexture(mask);
        stencil->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        auto* clip = engine::ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        clip->setPosition(10, y);
        clip->addChild(engine::LayerColor::create(kRed, 40, 20), 1);
        root->addChild(clip);
        y += 30;
    }
    auto f = draw(60, 120);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // Clips start at x = 10 and are stacked 30 apart. Probes at 20 and 40 fall on stencil
        // columns 10 and 30, one in each half, while 5 is left of the content and stays black even
        // when the clip is inverted.
        int row = int(i) * 30 + 10;
        EXPECT_TRUE(near(f.pixel(20, row), cases[i].leftShown ? kRed : kBlack)) << "case " << i << " left";
        EXPECT_TRUE(near(f.pixel(40, row), cases[i].rightShown ? kRed : kBlack)) << "case " << i << " right";
        EXPECT_TRUE(near(f.pixel(5, row), kBlack)) << "case " << i << ": nothing outside the content";
    }
    EXPECT_TRUE(near(f.pixel(30, 25), kBlack)) << "the stencil itself is never visible";
}

TEST_F(SceneDrawing, LabelPixelsStayInsideItsBoxAndRasteriseOnlyOnChange) {
    auto* label = engine::Label::createWithSystemFont("Nimbus 推荐", "", 40);
    ASSERT_TRUE(label);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(30, 20);
    label->setTextColor(Color4B(249, 100, 66, 255));
    root->addChild(label);
    auto f = draw(400, 100);
    Size box = label->getContentSize();
    ASSERT_GT(box.width, 100);
    int inside = 0, outside = 0;
    bool accent = false;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            Color4B p = f.pixel(x, y);
            // The limit of 40 ignores faint traces, and the bool then counts as 0 or 1 in
            // whichever total applies.
            bool lit = p.r > 40 || p.g > 40 || p.b > 40;
            bool within = x >= 30 && x < 30 + box.width && y >= 20 && y < 20 + box.height;
            (within ? inside : outside) += lit;
            // Accepts only colours close to (249, 100, 66). A glyph edge pixel that is half
            // covered blends with black to about (125, 50, 33) and fails, so a match needs a fully
            // covered pixel in the right tint.
            accent |= p.r > 200 && p.g > 80 && p.g < 120 && p.b < 90;
        }
    }
    EXPECT_GT(inside, 200) << "the glyphs show";
    EXPECT_EQ(outside, 0) << "nothing outside the label's box";
    EXPECT_TRUE(accent) << "solid glyph pixels carry the text colour";
    EXPECT_EQ(stats.labelRasterizations, 1u);

    draw(400, 100);
    EXPECT_EQ(stats.labelRasterizations, 0u) << "an unchanged label is drawn from the atlas";
    label->setTextColor(kWhite);
    draw(400, 100);
    EXPECT_EQ(stats.labelRasterizations, 0u) << "a colour is a tint, not a new bitmap";
    // New text needs a new bitmap, so the counter rises again, by one for the single label
    // changed.
    label->setString("分类");
    draw(400, 100);
    EXPECT_EQ(stats.labelRasterizations, 1u);
}

TEST_F(SceneDrawing, ManyLabelsOverflowTheAtlasAndStillDraw) {
    // Far more label area than one atlas holds: the overflow draws from textures of its own this
    // frame, and the atlas starts afresh on the next.
    std::vector<engine::Label*> labels;
    // The number makes each text different, so no two labels can share a bitmap. They pile up in
    // two overlapping rows, which keeps them all partly inside the small frame and therefore
    // drawn.
    for (int i = 0; i < 400; ++i) {
        auto* label = engine::Label::createWithSystemFont("label number " + std::to_string(i) + " WWWWWWWWWWWW", "", 60);
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setPosition(0, float(i % 2) * 50);
        root->addChild(label);
        labels.push_back(label);
    }
    // Three frames cover the three states: overflow, repacking into the emptied atlas, and the
    // frame after that. Comparing the first with the third byte by byte also catches a changed
    // drawing order, since the labels overlap.
    auto first = draw(200, 100);
    EXPECT_EQ(stats.labelRasterizations, 400u);
    auto second = draw(200, 100);
    EXPECT_GT(stats.labelRasterizations, 0u) << "re-packed into the fresh atlas";
    auto third = draw(200, 100);
    bool lit = false;
    for (int x = 0; x < 200 && !lit; ++x) lit = third.pixel(x, 20).r > 100;
    EXPECT_TRUE(lit);
    EXPECT_EQ(first.rgba, third.rgba) << "the same scene looks the same whichever texture holds its text";
}

TEST_F(SceneDrawing, NineSliceCornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    // A 30 × 30 frame picture: 10-pixel red corners, green edges, blue centre; plain and rotated in an atlas.
    auto part = [](int x, int y) {
        bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
    };
    Texture2D* frames = makeTexture(80, 40, [&](int x, int y) {
        if (x >= 1 && x < 31 && y >= 1 && y < 31) return part(x - 1, y - 1);
        // The same clockwise turn as in the fixture's atlas: texel (69, 5) is the picture's
        // top-left corner and (40, 5) its bottom-left.
        if (x >= 40 && x < 70 && y >= 5 && y < 35) return part(y - 5, 30 - 1 - (x - 40));  // turned clockwise
        return kYellow;
    });
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::createWithTexture(frames, Rect(1, 1, 30, 30)), "test_nine.png");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(frames, Rect(40, 5, 30, 30), true, Vec2::ZERO, Size(30, 30)),
                          "test_nine_rotated.png");
    struct Case {
        const char* frame;
        Size size;
        bool scale9;
        // (x, y, colour) probes in the sprite's own space
        std::vector<std::tuple<int, int, Color4B>> probes;
    };
    // Probes sit just inside and just past the 10-pixel corners: at 200 × 100, x = 5 is still red
    // but x = 12 is already green, where plain stretching would make the corner about 67 wide. At
    // 12 × 12 each corner shrinks to 6. With slicing off, 300 × 60 scales by 10 and 2, so the
    // corner reaches x = 100 and (90, 5) is red.
    const std::vector<Case> cases = {
        {"test_nine.png", Size(200, 100), true,
         {{5, 5, kRed}, {194, 94, kRed}, {5, 94, kRed}, {194, 5, kRed}, {12, 5, kGreen}, {5, 12, kGreen},
          {187, 94, kGreen}, {100, 50, kBlue}, {12, 12, kBlue}, {187, 87, kBlue}}},
        {"test_nine_rotated.png", Size(200, 100), true,
         {{5, 5, kRed}, {194, 94, kRed}, {12, 5, kGreen}, {5, 12, kGreen}, {100, 50, kBlue}, {187, 87, kBlue}}},
        // Smaller than two corners: the corners shrink evenly and meet.
        {"test_nine.png", Size(12, 12), true, {{2, 2, kRed}, {9, 9, kRed}, {2, 9, kRed}}},
        // Nine-slice off: the whole picture stretches.
        {"test_nine.png", Size(300, 60), false, {{5, 5, kRed}, {90, 5, kRed}, {150, 30, kBlue}, {150, 5, kGreen}}},
    };
    // Sprites are stacked with gaps of 10, starting at 0, 110, 220 and 242, which ends at 312 and
    // sets the frame height. The checking loop repeats the same sums, so both must change
    // together.
    float y = 0;
    std::vector<engine::ui::Scale9Sprite*> sprites;
    for (const Case& c : cases) {
        // The second rectangle is the stretchable centre in picture coordinates: 10 × 10 starting
        // at (10, 10), which leaves 10 on each side for the corners.
        auto* nine = engine::ui::Scale9Sprite::createWithSpriteFrameName(c.frame, Rect(10, 10, 10, 10));
        ASSERT_TRUE(nine) << c.frame;
        nine->setScale9Enabled(c.scale9);
        nine->setContentSize(c.size);
        nine->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        nine->setPosition(10, y);
        root->addChild(nine);
        y += c.size.height + 10;
    }
    auto f = draw(320, int(y));
    y = 0;
    for (const Case& c : cases) {
        for (const auto& probe : c.probes) {
            EXPECT_TRUE(near(f.pixel(10 + std::get<0>(probe), int(y) + std::get<1>(probe)), std::get<2>(probe)))
                << c.frame << " " << c.size.width << " x " << c.size.height << " at " << std::get<0>(probe) << ", "
                << std::get<1>(probe);
        }
        y += c.size.height + 10;
    }
    EXPECT_EQ(stats.drawCalls, 1u) << "all slices batch";
    // TearDown knows only the fixture's three names, so frames added by a test are removed by that
    // test.
    cache->removeSpriteFrameByName("test_nine.png");
    cache->removeSpriteFrameByName("test_nine_rotated.png");
}

TEST_F(SceneDrawing, NineSliceWithUnequalInsetsPutsEachBandOnItsOwnSide) {
    // A 30 × 20 picture cut 4 | 14 | 12 across and 3 | 12 | 5 down (from the top): each of the nine
    // parts has a colour of its own, so any inset applied to the wrong side shows.
    auto band = [](int at, int first, int centre) { return at < first ? 0 : (at < first + centre ? 1 : 2); };
    auto part = [&](int x, int y) {
        const int column = band(x, 4, 14), row = band(y, 3, 12);
        // Red encodes the column and green the row, as 0, 120 or 240, and the centre alone has
        // full blue. The bottom-right part is (240, 240, 60), far enough from its neighbours for a
        // swapped inset to fail the comparison.
        return Color4B(static_cast<uint8_t>(column * 120), static_cast<uint8_t>(row * 120),
                       column == 1 && row == 1 ? 255 : 60, 255);
    };
    // Plain at (1, 1); turned clockwise (20 wide, 30 high) at (40, 2).
    Texture2D* frames = makeTexture(64, 40, [&](int x, int y) {
        if (x >= 1 && x < 31 && y >= 1 && y < 21) return part(x - 1, y - 1);
        if (x >= 40 && x < 60 && y >= 2 && y < 32) return part(y - 2, 20 - 1 - (x - 40));
        return kYellow;
    });
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::createWithTexture(frames, Rect(1, 1, 30, 20)), "test_uneven.png");
    cache->addSpriteFrame(
        SpriteFrame::createWithTexture(frames, Rect(40, 2, 30, 20), true, Vec2::ZERO, Size(30, 20)),
        "test_uneven_rotated.png");
    const int width = 100, height = 60;
    const char* names[] = {"test_uneven.png", "test_uneven_rotated.png"};
    for (int i = 0; i < 2; ++i) {
        // Only the centre is given; the right and bottom insets are what remains of the 30 × 20
        // picture: 30 - 4 - 14 = 12 and 20 - 3 - 12 = 5.
        auto* nine = engine::ui::Scale9Sprite::createWithSpriteFrameName(names[i], Rect(4, 3, 14, 12));
        ASSERT_TRUE(nine) << names[i];
        nine->setContentSize(Size(width, height));
        nine->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        nine->setPosition(0, static_cast<float>(i * (height + 10)));
        root->addChild(nine);
    }
    auto f = draw(width, 2 * height + 10);
    for (int i = 0; i < 2; ++i) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The part this pixel shows: the corners keep 4 and 12 across, 3 at the top, 5 at the bottom.
                const int column = x < 4 ? 0 : (x < width - 12 ? 1 : 2);
                // Here y counts from the bottom, so the top band is y 57 to 59 and the bottom band
                // y 0 to 4. The last one has to map to row 2, because picture rows count from the
                // top.
                const int row = height - 1 - y < 3 ? 0 : (y < 5 ? 2 : 1);
                // The first texel of a band stands for the whole band, since a part has one flat
                // colour. These starts must match the 4 | 14 | 12 and 3 | 12 | 5 cuts.
                const int texelX = column == 0 ? 0 : (column == 1 ? 4 : 18);
                const int texelY = row == 0 ? 0 : (row == 1 ? 3 : 15);
                ASSERT_TRUE(near(f.pixel(x, i * (height + 10) + y), part(texelX, texelY)))
                    << names[i] << " at " << x << ", " << y << " (column " << column << ", row " << row << ")";
            }
        }
    }
    cache->removeSpriteFrameByName("test_uneven.png");
    cache->removeSpriteFrameByName("test_uneven_rotated.png");
}

TEST_F(SceneDrawing, NestedStencilClipsShowOnlyWhereBothStencilsDraw) {
    auto* outer = engine::ClippingNode::create(engine::LayerColor::create(kWhite, 40, 20));
    root->addChild(outer);
    auto* innerStencil = engine::LayerColor::create(kWhite, 40, 20);
    // The position is relative to the outer clip, so the inner stencil covers x 20 to 60 and
    // overlaps the outer one, x 0 to 40, only between 20 and 40.
    innerStencil->setPosition(20, 0);
    auto* inner = engine::ClippingNode::create(innerStencil);
    outer->addChild(inner);
    inner->addChild(engine::LayerColor::create(kRed, 80, 20));
    // Added after the inner clip so that it draws once that clip has closed. Blue at x = 10, where
    // the inner stencil does not reach, shows that the outer stencil was restored and not merely
    // left narrowed.
    outer->addChild(engine::LayerColor::create(kBlue, 80, 5));  // back at the outer level only
    auto* after = engine::LayerColor::create(kGreen, 80, 5);      // outside both clips
    after->setPosition(0, 25);
    root->addChild(after);
    auto f = draw(100, 40);
    EXPECT_TRUE(near(f.pixel(10, 10), kBlack)) << "outside the inner stencil";
    EXPECT_TRUE(near(f.pixel(30, 10), kRed));
    EXPECT_TRUE(near(f.pixel(50, 10), kBlack)) << "outside the outer stencil";
    EXPECT_TRUE(near(f.pixel(10, 2), kBlue)) << "the outer clip alone applies after the inner one closed";
    EXPECT_TRUE(near(f.pixel(50, 2), kBlack));
    EXPECT_TRUE(near(f.pixel(70, 27), kGreen));
}

TEST_F(SceneDrawing, FilteredEdgesOfTransparentTexelsLeaveNoDarkFringe) {
    // An opaque white texel beside a transparent black one, magnified with linear filtering, over
    // white: every pixel stays white. With straight alpha the blend would pull in the black.
    Texture2D* edge = makeTexture(2, 1, [](int x, int) { return x == 0 ? kWhite : Color4B(0, 0, 0, 0); });
    edge->setAntiAliasTexParameters();
    // The backdrop has to be added before the sprite, which blends over it.
    root->addChild(engine::LayerColor::create(kWhite, 120, 20));
    Sprite* s = Sprite::createWithTexture(edge);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Makes the two texels 50 pixels wide each, so the blend runs from about x = 25 to 75.
    // Halfway, colour and alpha are both near one half: premultiplied blending gives 127 + 127,
    // close to white, while straight alpha would give about 64 + 127 = 191.
    s->setScale(50, 20);
    root->addChild(s);
    auto f = draw(120, 20);
    for (int x = 0; x < 100; x += 3) {
        Color4B p = f.pixel(x, 10);
        EXPECT_GE(p.r, 250) << "x " << x;
        EXPECT_GE(p.b, 250) << "x " << x;
    }
}

TEST_F(SceneDrawing, SiblingClipsLeaveNoStencilBehind) {
    // A first clip (plain or inverted) over x 0..20, then a second one over x 40..60 whose content
    // spans 0..80: the second shows only inside its own stencil, whatever the first left.
    for (bool firstInverted : {false, true}) {
        SCOPED_TRACE(firstInverted ? "first clip inverted" : "first clip plain");
        // Both rounds share the fixture's root, so the first round's clips must go before the
        // second pair is added.
        root->removeAllChildren();
        auto* first = engine::ClippingNode::create(engine::LayerColor::create(kWhite, 20, 20));
        first->setInverted(firstInverted);
        first->addChild(engine::LayerColor::create(kGreen, 20, 20));
        root->addChild(first);
        auto* stencil = engine::LayerColor::create(kWhite, 20, 20);
        stencil->setPosition(40, 0);
        auto* second = engine::ClippingNode::create(stencil);
        second->addChild(engine::LayerColor::create(kRed, 80, 20));
        root->addChild(second);
        auto f = draw(80, 20);
        // Stencil and content of the first clip cover the same square, so inverting it hides all
        // of the content and only its effect on the stencil buffer could remain.
        EXPECT_TRUE(near(f.pixel(10, 10), firstInverted ? kBlack : kGreen));
        EXPECT_TRUE(near(f.pixel(30, 10), kBlack));
        EXPECT_TRUE(near(f.pixel(50, 10), kRed));
        EXPECT_TRUE(near(f.pixel(70, 10), kBlack));
        // A second frame starts from a clean stencil too.
        auto again = draw(80, 20);
        // Stencil values carried over from one frame to the next would change what shows, so the
        // two frames must agree byte for byte.
        EXPECT_EQ(f.rgba, again.rgba);
    }
}

TEST_F(SceneDrawing, MovedLabelsLandOnWholePixels) {
    // A label at a half-pixel position draws exactly as at the whole pixel it rounds to; a blurred
    // copy would differ in every glyph edge.
    auto* label = engine::Label::createWithSystemFont("焦点 Focus", "", 32);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    root->addChild(label);
    label->setPosition(31, 21);
    auto whole = draw(220, 80);
    // Halves round up: 30.5 and 20.5 become 31 and 21, the whole position drawn before. The later
    // 30.75 and 20.6 round to the same pixel.
    label->setPosition(30.5f, 20.5f);
    auto half = draw(220, 80);
    EXPECT_EQ(whole.rgba, half.rgba);
    label->setPosition(30.75f, 20.6f);
    EXPECT_EQ(whole.rgba, draw(220, 80).rgba);
}

TEST_F(SceneDrawing, OffscreenPicturesAndLabelsCostNothingUntilTheyComeIntoView) {
    // A second page to the right of the screen, as a paged container holds it.
    Node* page = Node::create();
    // The frame is 200 wide, so everything on the page starts 200 pixels beyond its right edge.
    page->setPosition(400, 0);
    root->addChild(page);
    Texture2D* poster = makeTexture(8, 8, [](int, int) { return kBlue; });
    Sprite* picture = Sprite::createWithTexture(poster);
    picture->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    page->addChild(picture);
    auto* title = engine::Label::createWithSystemFont("第二页", "", 30);
    title->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    title->setPosition(0, 20);
    page->addChild(title);
    draw(200, 100);
    EXPECT_EQ(stats.vertices, 0u);
    // Creating a texture only stores its pixels; the upload waits until something using it is
    // drawn. The fixture's atlas is not used in this scene, so it adds nothing to the count
    // either.
    EXPECT_EQ(stats.textureUploads, 0u);
    EXPECT_EQ(stats.labelRasterizations, 0u);
    page->setPosition(100, 0);  // scrolled into view
    auto f = draw(200, 100);
    // Just the poster counts here; the title's bitmap is reported by the rasterisation counter
    // instead.
    EXPECT_EQ(stats.textureUploads, 1u);
    EXPECT_EQ(stats.labelRasterizations, 1u);
    EXPECT_TRUE(near(f.pixel(104, 4), kBlue));
    // Partly on screen counts as on screen.
    page->setPosition(196, 0);
    f = draw(200, 100);
    // The poster now spans x 196 to 204 and only its first four columns are on screen, so culling
    // by its origin or centre alone is not enough; its whole extent has to be considered.
    EXPECT_TRUE(near(f.pixel(198, 4), kBlue));
}
