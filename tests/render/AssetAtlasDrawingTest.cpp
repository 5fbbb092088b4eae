// The application's own atlas, drawn: a frame the generator stored turned comes out upright, pixel
// for pixel as the atlas holds it.
#include <gtest/gtest.h>

#include <string>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/draw/GLRenderer.h"
#include "support/TestPaths.h"

using engine::Vec2;

TEST(AssetAtlasDrawing, ARotatedFrameIsDrawnUpright) {
    REQUIRE_GL();
    const std::string plist = nimbus_test::sourcePath("assets/drawable/drawable.plist");
    const std::string png = nimbus_test::sourcePath("assets/drawable/drawable.png");
    auto* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist, png)) << plist;
    engine::Image* atlas = new engine::Image();
    ASSERT_TRUE(atlas->initWithImageFile(png));

    for (const char* name : {"loadimg_210_704.jpg"}) {
        SCOPED_TRACE(name);
        engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->isRotated()) << "the case needs a frame stored turned";
        const engine::Rect r = frame->getRect();
        const int w = int(r.size.width), h = int(r.size.height);

        engine::Node* root = engine::Node::create();
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        root->addChild(sprite);
        engine::GLRenderer* renderer = rendertest::begin(w, h);
        // The atlas is larger than a frame's upload budget: it shows once its last rows are up.
        int frames = 0;
        do {
            renderer->renderScene(root);
        } while (renderer->getFrameStats().texturesWaiting > 0 && ++frames < 64);
        EXPECT_GT(frames, 1) << "a picture of 16 MB went up in one frame";
        auto f = rendertest::readFrame();
        // Picture pixel (px, py), from the top-left, is atlas texel (x + h - 1 - py, y + px).
        int mismatches = 0;
        for (int py = 0; py < h; py += 7) {
            for (int px = 0; px < w; px += 5) {
                int ax = int(r.getMinX()) + h - 1 - py, ay = int(r.getMinY()) + px;
                const unsigned char* a = atlas->getData() + (size_t(ay) * atlas->getWidth() + ax) * 4;
                engine::Color4B want(a[0], a[1], a[2], 255);
                mismatches += !rendertest::near(f.pixel(px, h - 1 - py), want, 4);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    atlas->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}
