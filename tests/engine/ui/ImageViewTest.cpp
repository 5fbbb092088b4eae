/*
 * Checks how an image widget sizes itself from its picture, what it goes on showing when a load
 * fails, and how atlas frames and nine-slice drawing fit into that. Tests write small PNG files
 * into the temporary folder, load them through the widget, then compare two things: what the
 * widget reports and what the sprite that draws it holds. The fixture runs a headless app and
 * captures log lines, so a test can also tell a reported failure from a silent one.
 */
#include "engine/ui/ImageView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/HeadlessApp.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Scale9Sprite;
using engine::ui::Widget;

namespace {

// A solid picture file of the given size in the test's temporary folder.
std::string writePicture(const std::string& name, int width, int height) {
    // Four bytes a pixel, so 64 by 32 takes 8192. Alpha is 200 like the colour bytes, so the grey
    // is slightly translucent.
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 200);
    // The path depends on the name alone: a second call with the same name writes over the first
    // file, as happens to arrived.png in each round of the failed-load test.
    const std::string path = ::testing::TempDir() + "nimbus_imageview_" + name;
    EXPECT_TRUE(engine::Image::saveRGBAToPNG(path, rgba.data(), width, height));
    return path;
}

// The app is a member, so it exists before SetUp and each test gets a new one. Members are
// destroyed in reverse order, the log lines before the app.
class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture itself, so it must not outlive it; TearDown takes it out.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // Must happen before the members go: the app is destroyed after logLines, and a line logged
    // while it closes would be pushed into a destroyed vector.
    void TearDown() override { engine::setLogSink(nullptr); }

    // Matches part of a line, so a test depends on the file name being mentioned and not on the
    // wording around it.
    bool logged(const std::string& text) const {
        for (const std::string& line : logLines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // Gives null when the widget draws with some other kind of node.
    Scale9Sprite* renderer(ImageView* view) {
        return dynamic_cast<Scale9Sprite*>(view->getVirtualRenderer());
    }

    nimbus_test::HeadlessApp app;
    std::vector<std::string> logLines;
};

TEST_F(ImageViewTest, TakesThePicturesSizeUnlessAdaptationIsOff) {
    const std::string file = writePicture("poster.png", 64, 32);
    ImageView* view = ImageView::create(file);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isTextureLoaded());
    EXPECT_EQ(view->getContentSize(), Size(64, 32));
    EXPECT_EQ(view->getVirtualRendererSize(), Size(64, 32));
    ASSERT_NE(renderer(view), nullptr);
    EXPECT_TRUE(renderer(view)->isVisible());

    // A tile: adaptation off, the tile's size set, the picture stretched to it.
    view->ignoreContentAdaptWithSize(false);
    view->setContentSize(Size(350, 480));
    EXPECT_EQ(view->getContentSize(), Size(350, 480));
    // The size reaches the sprite at once, with no visit or layout pass between.
    EXPECT_EQ(renderer(view)->getContentSize(), Size(350, 480));
    // Half of 350 by 480: the sprite is placed at the middle of the tile.
    EXPECT_EQ(renderer(view)->getPosition(), Vec2(175, 240));
    EXPECT_EQ(view->getVirtualRendererSize(), Size(64, 32)) << "still the picture's own size";

    // A new picture keeps the tile's size.
    view->loadTexture(writePicture("cover.png", 10, 10));
    EXPECT_EQ(view->getContentSize(), Size(350, 480));
    EXPECT_EQ(renderer(view)->getContentSize(), Size(350, 480));

    view->ignoreContentAdaptWithSize(true);
    // Turning adaptation on resizes at once, to the picture loaded last (10 by 10) and not to the
    // first one (64 by 32).
    EXPECT_EQ(view->getContentSize(), Size(10, 10));
}

TEST_F(ImageViewTest, MissingPictureIsLoggedAndShowsNothing) {
    const std::string missing = ::testing::TempDir() + "nimbus_imageview_nothing_here.png";
    ImageView* view = ImageView::create(missing);
    ASSERT_NE(view, nullptr) << "the layout keeps its widget";
    EXPECT_FALSE(view->isTextureLoaded());
    EXPECT_TRUE(logged("nothing_here.png")) << "the failure names the picture";
    EXPECT_EQ(view->getVirtualRendererSize(), Size::ZERO);
    EXPECT_EQ(view->getContentSize(), Size::ZERO);
    // The sprite still exists after the failure and is merely hidden, which is why it can be asked
    // here.
    EXPECT_FALSE(renderer(view)->isVisible());

    // A picture that arrives later still shows.
    view->loadTexture(writePicture("arrived.png", 30, 30));
    EXPECT_TRUE(view->isTextureLoaded());
    EXPECT_TRUE(renderer(view)->isVisible());
    // Adaptation was never turned off, so the size goes from zero to the new picture's.
    EXPECT_EQ(view->getContentSize(), Size(30, 30));
}

// A picture that cannot be shown, after the placeholder did load, leaves the placeholder: a body
// that is not a picture blanked the tile once.
TEST_F(ImageViewTest, FailedLoadKeepsWhatWasShown) {
    const std::string good = writePicture("whole.png", 40, 40);
    std::string truncated = ::testing::TempDir() + "nimbus_imageview_truncated.png";
    {
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Ten bytes hold the eight-byte PNG signature and the start of the first chunk, so the
        // file looks like a PNG but has no pixels. The stream is a temporary: the file is closed
        // when the statement ends, before a load reads it.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 10);
    }
    const std::string text = ::testing::TempDir() + "nimbus_imageview_text.jpg";
    std::ofstream(text) << "<html><body>502 Bad Gateway</body></html>";
    // Each case fails in its own way: cut-off data, data in no picture format, no file at all, and
    // a frame name the cache does not know.
    struct Case {
        const char* name;
        std::string file;
        Widget::TextureResType type;
    } cases[] = {
        {"truncated PNG", truncated, Widget::TextureResType::LOCAL},
        {"text body", text, Widget::TextureResType::LOCAL},
        {"missing file", ::testing::TempDir() + "nimbus_imageview_absent.png", Widget::TextureResType::LOCAL},
        {"missing atlas frame", "no_such_frame.png", Widget::TextureResType::PLIST},
    };
    const std::string placeholder = writePicture("placeholder.png", 20, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageView* tile = ImageView::create(placeholder);
        // A fixed size unlike the placeholder's 20 by 20 makes a wrong resize visible, whether to
        // zero or back to the picture's size.
        tile->ignoreContentAdaptWithSize(false);
        tile->setContentSize(Size(300, 200));
        // Kept only for comparing addresses: the same frame object afterwards means the sprite was
        // not touched.
        engine::SpriteFrame* shown = renderer(tile)->getSpriteFrame();
        ASSERT_NE(shown, nullptr);
        // Drops what creation logged, so a match below comes from the failing load.
        logLines.clear();
        tile->loadTexture(c.file, c.type);
        EXPECT_TRUE(logged(c.file)) << "the failure names the picture";
        EXPECT_TRUE(tile->isTextureLoaded());
        EXPECT_TRUE(renderer(tile)->isVisible()) << "the tile is not blanked";
        EXPECT_EQ(renderer(tile)->getSpriteFrame(), shown) << "the placeholder stays";
        // The reported file goes with what is on screen, not with the last name asked for.
        EXPECT_EQ(tile->getTextureFile(), placeholder);
        EXPECT_EQ(tile->getContentSize(), Size(300, 200)) << "the tile keeps its place";
        EXPECT_EQ(renderer(tile)->getContentSize(), Size(300, 200));

        // And a picture that does arrive replaces it.
        tile->loadTexture(writePicture("arrived.png", 30, 30));
        EXPECT_NE(renderer(tile)->getSpriteFrame(), shown);
        EXPECT_EQ(renderer(tile)->getContentSize(), Size(300, 200));
    }
}

// An empty name is no failure: unlike a missing file it logs nothing, and the picture and its size
// stay.
TEST_F(ImageViewTest, EmptyNameIsIgnored) {
    ImageView* view = ImageView::create(writePicture("keep.png", 16, 8));
    logLines.clear();
    view->loadTexture("");
    EXPECT_TRUE(view->isTextureLoaded());
    EXPECT_EQ(view->getContentSize(), Size(16, 8));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ImageViewTest, AtlasFrameLoadsByName) {
    engine::Texture2D* texture =
        engine::Director::getInstance()->getTextureCache()->addImage(writePicture("atlas.png", 128, 64));
    ASSERT_NE(texture, nullptr);
    // The frame covers 48 by 24 of a 128 by 64 texture, so the size expected below can only come
    // from the frame.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 48, 24)), "nimbus_test_frame.png");
    ImageView* view = ImageView::create("nimbus_test_frame.png", Widget::TextureResType::PLIST);
    EXPECT_TRUE(view->isTextureLoaded());
    EXPECT_EQ(view->getContentSize(), Size(48, 24));
    EXPECT_EQ(view->getTextureResType(), Widget::TextureResType::PLIST);
}

TEST_F(ImageViewTest, NineSliceStretchesAndRestoresTheSizeRule) {
    ImageView* view = ImageView::create(writePicture("frame.png", 30, 30));
    // Set before nine-slice is on, and expected to be still in force after. In a 30 by 30 picture
    // this leaves a 10-wide border on each side of the middle.
    view->setCapInsets(Rect(10, 10, 10, 10));
    view->setScale9Enabled(true);
    // Enabling nine-slice turns adaptation off by itself; otherwise the widget would stay at the
    // picture's size.
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->setContentSize(Size(200, 90));
    EXPECT_TRUE(renderer(view)->isScale9Enabled());
    EXPECT_EQ(renderer(view)->getCapInsets(), Rect(10, 10, 10, 10));
    EXPECT_EQ(renderer(view)->getContentSize(), Size(200, 90));
    view->setScale9Enabled(false);
    // Adaptation was on before nine-slice and comes back with it off, so the 200 by 90 set
    // meanwhile gives way to 30 by 30.
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(view->getContentSize(), Size(30, 30));
}

TEST_F(ImageViewTest, ClearedChildrenDoNotBreakLaterLoads) {
    ImageView* view = ImageView::create(writePicture("a.png", 8, 8));
    // The sprite must not go with the ordinary children, or the next load would have nothing to
    // put its picture in.
    view->removeAllChildren();
    view->loadTexture(writePicture("b.png", 12, 12));
    EXPECT_EQ(view->getContentSize(), Size(12, 12));
}

}  // namespace
