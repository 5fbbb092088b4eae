// Pictures from files as the screens get them: decoded and made ready on the loader thread, handed
// to the GL within a per-frame budget, and brought back after their context was lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/draw/GLRenderer.h"
#include "support/TestPaths.h"

using engine::Color4B;
using engine::Director;
using engine::Node;
using engine::Texture2D;
using engine::Vec2;
using rendertest::kBlue;
using rendertest::kRed;
using rendertest::near;

namespace {

constexpr int kSize = 64;
const Color4B kGrey(128, 128, 128, 255);  // what stands where a picture has not come yet

class PictureUpload : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Director::getInstance()->reset();
        dir = std::filesystem::temp_directory_path() / ("nimbus-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        cache = Director::getInstance()->getTextureCache();
        cache->removeAllTextures();  // every picture comes anew
        r = rendertest::begin(kSize, kSize);
        root = Node::create();
        root->retain();
    }
    void TearDown() override {
        if (root) root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (cache) cache->removeAllTextures();
        Director::getInstance()->reset();
        std::filesystem::remove_all(dir);
    }
    // A picture file of width × 1 texels, given straight (not premultiplied) RGBA.
    std::string png(const std::string& name, const std::vector<uint8_t>& rgba) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(engine::Image::saveRGBAToPNG(path, rgba.data(), int(rgba.size() / 4), 1));
        return path;
    }
    // As a screen asks for a cover: the texture arrives on a later frame.
    Texture2D* loadAsync(const std::string& path) {
        Texture2D* texture = nullptr;
        bool called = false;
        cache->addImageAsync(path, [&](Texture2D* t) { texture = t, called = true; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!called && std::chrono::steady_clock::now() < deadline) {
            Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return texture;
    }
    // A sprite of the texture stretched over the whole frame, over a grey layer.
    engine::Sprite* cover(Texture2D* texture) {
        root->addChild(engine::LayerColor::create(kGrey, kSize, kSize));
        auto* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScaleX(float(kSize) / texture->getPixelsWide());
        sprite->setScaleY(float(kSize) / texture->getPixelsHigh());
        root->addChild(sprite);
        return sprite;
    }
    // A second context, current, as a host makes anew after losing its first; the root's
    // pictures were uploaded in the other one.
    struct NewContext {
        std::unique_ptr<engine::HeadlessSurface> surface =
            engine::HeadlessSurface::create(kSize, kSize, engine::GLContextAttrs());
        engine::GLRenderer* renderer = nullptr;
        std::vector<uint8_t> rgba;
        bool ready() {
            if (!surface || !surface->makeCurrent()) return false;
            renderer = surface->getRenderer();
            renderer->setDesignResolution(kSize, kSize);
            return true;
        }
        // Frames drawn (the loader's pixels arriving between them) until `shown` says so; false
        // when it never did within `frames`.
        template <class Shown>
        bool drawUntil(Node* root, int frames, Shown shown) {
            for (int i = 0; i < frames; ++i) {
                Director::getInstance()->mainLoop(1.0f / 60.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                renderer->renderScene(root);
                if (shown()) return true;
            }
            return false;
        }
        Color4B pixel(int x, int y) {
            surface->readPixels(rgba);
            const uint8_t* p = rgba.data() + (size_t(kSize - 1 - y) * kSize + x) * 4;
            return Color4B(p[0], p[1], p[2], p[3]);
        }
    };

    rendertest::Frame draw(engine::GLRenderer* renderer = nullptr) {
        (renderer ? renderer : r)->renderScene(root);
        return rendertest::readFrame();
    }

    std::filesystem::path dir;
    engine::TextureCache* cache = nullptr;
    engine::GLRenderer* r = nullptr;
    Node* root = nullptr;
};

}  // namespace

// An opaque JPEG goes up as it was decoded; a translucent PNG is premultiplied on the loader
// thread, so that filtering never drags the colour of its transparent texels into the edges.
TEST_F(PictureUpload, OpaqueAndTranslucentPicturesLookRight) {
    const std::string jpeg = nimbus_test::sourcePath("assets/drawable/main_bg.jpg");
    engine::Image decoded;
    ASSERT_TRUE(decoded.initWithImageFile(jpeg));
    Texture2D* opaque = loadAsync(jpeg);
    ASSERT_TRUE(opaque);
    EXPECT_TRUE(opaque->isPremultiplied()) << "ready for upload as it came from the loader";
    cover(opaque);
    rendertest::Frame f;
    for (int i = 0; i < 40 && r->getFrameStats().texturesWaiting + (i == 0) > 0; ++i) f = draw();
    // The frame's centre samples the picture's centre.
    const unsigned char* c = decoded.getData() + (size_t(decoded.getHeight() / 2) * decoded.getWidth() + decoded.getWidth() / 2) * 4;
    EXPECT_TRUE(near(f.pixel(kSize / 2, kSize / 2), Color4B(c[0], c[1], c[2], 255), 24));

    // Opaque red, then a transparent texel whose straight colour is green, then half-covered white.
    root->removeAllChildren();
    const std::string path = png("edge.png", {255, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 128});
    Texture2D* translucent = loadAsync(path);
    ASSERT_TRUE(translucent);
    ASSERT_TRUE(translucent->hasPixelData());
    const auto& texels = translucent->getPixelData();
    EXPECT_EQ((std::vector<uint8_t>(texels.begin(), texels.end())),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 0, 128, 128, 128, 128}))
        << "premultiplied before it reached the main thread";
    root->addChild(engine::LayerColor::create(kBlue, kSize, kSize));
    auto* sprite = engine::Sprite::createWithTexture(translucent);
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setScaleX(float(kSize) / 3);
    sprite->setScaleY(kSize);
    root->addChild(sprite);
    f = draw();
    const int third = kSize / 3;
    EXPECT_TRUE(near(f.pixel(third / 4, kSize / 2), kRed)) << "opaque texel";
    EXPECT_TRUE(near(f.pixel(third + third / 2, kSize / 2), kBlue, 8)) << "transparent texel";
    EXPECT_TRUE(near(f.pixel(2 * third + third * 3 / 4, kSize / 2), Color4B(128, 128, 255, 255), 6)) << "half-covered white over blue";
    // Across the edge the red fades into the blue behind it; straight alpha would tint it green.
    for (int x = third / 2; x < third + third / 2; ++x) {
        const Color4B p = f.pixel(x, kSize / 2);
        EXPECT_LE(p.g, 3) << "at x " << x << ": (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ")";
        EXPECT_GE(p.r + p.b, 250) << "at x " << x;
    }
}

// A picture larger than one frame's upload budget shows the placeholder while its rows go up over
// the next frames; the rest of the frame draws meanwhile, and the picture then shows and rests.
TEST_F(PictureUpload, ACoverLargerThanTheBudgetShowsWithinAFewFrames) {
    const std::string jpeg = nimbus_test::sourcePath("assets/drawable/main_bg.jpg");  // 1920 × 1080, 8 MB
    Texture2D* large = loadAsync(jpeg);
    ASSERT_TRUE(large);
    cover(large);
    auto* small = new Texture2D();
    const uint8_t red[4] = {255, 0, 0, 255};
    ASSERT_TRUE(small->initWithData(red, 1, 1));
    auto* beside = engine::Sprite::createWithTexture(small);
    small->release();
    beside->setAnchorPoint(Vec2::ZERO);
    beside->setScale(8);
    root->addChild(beside, 1);

    auto f = draw();
    EXPECT_GE(r->getFrameStats().texturesWaiting, 1u);
    EXPECT_TRUE(near(f.pixel(kSize / 2, kSize / 2), kGrey)) << "the placeholder, not half a picture";
    EXPECT_TRUE(near(f.pixel(4, 4), kRed)) << "the rest of the frame is drawn meanwhile";
    int frames = 1;
    while (r->getFrameStats().texturesWaiting > 0 && frames < 32) {
        f = draw();
        ++frames;
    }
    const size_t bytes = size_t(large->getPixelsWide()) * large->getPixelsHigh() * 4;
    EXPECT_GE(frames, int(bytes / engine::GLRenderer::kUploadBytesPerFrame)) << "no frame took more than its budget";
    EXPECT_LE(frames, int(bytes / engine::GLRenderer::kUploadBytesPerFrame) + 2);
    EXPECT_FALSE(near(f.pixel(kSize / 2, kSize / 2), kGrey)) << "the picture, after " << frames << " frames";
    EXPECT_FALSE(large->hasPixelData()) << "its memory is freed once it is up";
    draw();
    draw();
    EXPECT_TRUE(r->getFrameStats().wholeFrameRepeated || r->getFrameStats().subtreesChecked > 0)
        << "at rest once the picture is up";
}

// A picture over the budget goes up as bands, one a frame, each in one call with its pixels; drawn,
// its bands meet without a seam: a crop across a seam at 1:1, flipped, turned and scaled, shows
// the rows a single texture would.
TEST_F(PictureUpload, APictureInBandsDrawsAsOnePicture) {
    constexpr int kW = 256, kH = 1600;  // 1.6 MB: two bands
    std::vector<uint8_t> rows(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &rows[(size_t(y) * kW + x) * 4];
            p[0] = uint8_t(y * 37 % 256), p[1] = uint8_t(100 + y / 256 * 10), p[2] = 0, p[3] = 255;  // rows apart
        }
    }
    auto* picture = new Texture2D();
    ASSERT_TRUE(picture->initWithData(rows.data(), kW, kH));
    const int frames = [&] {
        auto* probe = engine::Sprite::createWithTexture(picture);
        probe->setAnchorPoint(Vec2::ZERO);
        probe->setScale(0.02f);
        root->addChild(probe);
        int n = 0;
        do {
            draw();
            ++n;
        } while (r->getFrameStats().texturesWaiting > 0 && n < 8);
        probe->removeFromParent();
        return n;
    }();
    const auto& bands = picture->getBands();
    ASSERT_GE(bands.size(), 2u);
    EXPECT_EQ(frames, int(bands.size())) << "one band a frame";
    for (const Texture2D::Band& band : bands) {
        EXPECT_LE(size_t(band.rows) * kW * 4, engine::GLRenderer::kUploadBytesPerFrame);
    }
    // The rows around the first seam in a texture of their own: what one texture draws.
    const int seam = bands[0].coreEnd;
    auto* single = new Texture2D();
    ASSERT_TRUE(single->initWithData(rows.data() + size_t(seam - 24) * kW * 4, kW, 48));

    struct Case {
        const char* name;
        bool flipY, rotated;
        float scale;
    };
    const Case cases[] = {
        {"as it is", false, false, 1}, {"flipped", true, false, 1}, {"turned", false, true, 1}, {"scaled", false, false, 1.3f}};
    for (const Case& c : cases) {
        rendertest::Frame frames[2];
        for (int i = 0; i < 2; ++i) {
            root->removeAllChildren();
            Texture2D* texture = i == 0 ? single : picture;
            const float top = i == 0 ? 0 : float(seam - 24);
            const engine::Rect crop(0, top, c.rotated ? 48 : 3, c.rotated ? 3 : 48);
            auto* sprite = engine::Sprite::createWithTexture(texture, crop, c.rotated);
            sprite->setAnchorPoint(Vec2::ZERO);
            sprite->setFlippedY(c.flipY);
            sprite->setScale(c.scale);
            sprite->setPosition(2, 5);
            root->addChild(sprite);
            frames[i] = draw();
        }
        // Rows 37 levels apart: reading across a seam without the neighbouring row is off by half that.
        int worst = 0;
        for (size_t k = 0; k < frames[0].rgba.size(); ++k) worst = std::max(worst, std::abs(frames[0].rgba[k] - frames[1].rgba[k]));
        EXPECT_LE(worst, 4) << c.name;
        int lit = 0;
        for (size_t k = 1; k < frames[1].rgba.size(); k += 4) lit += frames[1].rgba[k] > 10;  // green in every row
        EXPECT_GT(lit, 100) << c.name << ": the strip is drawn";
    }

    // The same pixels as a sheet, frames cut from it: one texture, which its frames share.
    auto* sheet = new Texture2D();
    ASSERT_TRUE(sheet->initWithData(rows.data(), kW, kH));
    root->removeAllChildren();
    auto* frame = engine::Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(sheet, engine::Rect(0, float(seam - 24), 3, 48)));
    frame->setAnchorPoint(Vec2::ZERO);
    frame->setPosition(2, 5);
    root->addChild(frame);
    rendertest::Frame drawn;
    for (int i = 0; i < 8 && (i == 0 || r->getFrameStats().texturesWaiting > 0); ++i) drawn = draw();
    EXPECT_TRUE(sheet->getBands().empty());
    EXPECT_FALSE(sheet->hasPixelData()) << "all up";
    root->removeAllChildren();
    auto* reference = engine::Sprite::createWithTexture(single, engine::Rect(0, 0, 3, 48));
    reference->setAnchorPoint(Vec2::ZERO);
    reference->setPosition(2, 5);
    root->addChild(reference);
    EXPECT_EQ(draw().rgba, drawn.rgba) << "the sheet's region draws as the rows themselves do";
    sheet->release();
    single->release();
    picture->release();
}

// A new context (the activity recreated) knows none of the old names: every picture is loaded
// again from its file and shows after a few frames.
TEST_F(PictureUpload, ARecreatedContextShowsEveryPictureAgain) {
    const std::string red = png("red.png", {255, 0, 0, 255, 255, 0, 0, 255});
    const std::string blue = png("blue.png", {0, 0, 255, 255, 0, 0, 255, 255});
    Texture2D* redTexture = loadAsync(red);
    Texture2D* blueTexture = loadAsync(blue);
    // Made after the frames that delivered the textures, which drained the autorelease pool.
    auto* left = engine::Sprite::createWithTexture(redTexture);
    auto* right = engine::Sprite::createWithTexture(blueTexture);
    ASSERT_TRUE(left && right);
    for (engine::Sprite* s : {left, right}) {
        s->setAnchorPoint(Vec2::ZERO);
        s->setScale(16);
        root->addChild(s);
    }
    right->setPosition(32, 32);
    auto f = draw();
    ASSERT_TRUE(near(f.pixel(8, 8), kRed));
    ASSERT_FALSE(left->getTexture()->hasPixelData()) << "the pixels went with the upload";

    {
        NewContext other;
        ASSERT_TRUE(other.ready());
        other.renderer->renderScene(root);
        EXPECT_FALSE(near(other.pixel(8, 8), kRed)) << "a dead context's name is never drawn";
        const bool shown = other.drawUntil(root, 200, [&] {
            return near(other.pixel(8, 8), kRed) && near(other.pixel(40, 40), kBlue);
        });
        EXPECT_TRUE(shown) << "both pictures again in the new context";
    }
    ASSERT_TRUE(rendertest::surface()->makeCurrent());
}

// A picture that went up in bands is cut and uploaded again in a new context.
TEST_F(PictureUpload, APictureInBandsShowsAgainInARecreatedContext) {
    Texture2D* large = loadAsync(nimbus_test::sourcePath("assets/drawable/main_bg.jpg"));
    ASSERT_TRUE(large);
    cover(large);
    rendertest::Frame before;
    for (int i = 0; i < 32 && (i == 0 || r->getFrameStats().texturesWaiting > 0); ++i) before = draw();
    const size_t bands = large->getBands().size();
    ASSERT_GT(bands, 1u);
    ASSERT_FALSE(near(before.pixel(kSize / 2, kSize / 2), kGrey)) << "the picture is up";
    {
        NewContext other;
        ASSERT_TRUE(other.ready());
        const Color4B centre = before.pixel(kSize / 2, kSize / 2);
        const bool shown = other.drawUntil(root, 300, [&] {
            return other.renderer->getFrameStats().texturesWaiting == 0 &&
                   near(other.pixel(kSize / 2, kSize / 2), centre, 6);
        });
        EXPECT_TRUE(shown) << "the picture again in the new context";
        EXPECT_EQ(large->getBands().size(), bands) << "cut afresh, the dead context's bands forgotten";
    }
    ASSERT_TRUE(rendertest::surface()->makeCurrent());
}
