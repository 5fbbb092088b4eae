/*
 * Checks the related-video cell: its layout, the placing of the subtitle under a title that may
 * wrap, its colour and shadow setters, and the arrival of a cover. Order matters for the texts,
 * because setSubTitle takes its position from the title's height at that moment and setTitle does
 * not move the subtitle. A cover travels from setCover to a request recorded by the host, returns
 * through ImageLoader under the same request, and shows in the poster after its texture has loaded
 * while frames keep running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "DetailTestScreen.h"
#include "engine/base/RetainScope.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"
#include "bridge/ImageLoader.h"
#include "engine/ui/Text.h"
#include "support/TestPaths.h"
#include "support/RecordingHost.h"
#include "ui/widgets/RelateView.h"

namespace {

using detail_test::DetailWidgetTest;
using engine::Size;
using engine::Vec2;

using DetailRelateViewTest = DetailWidgetTest;

TEST_F(DetailRelateViewTest, BuildsShadowPosterTitleAndSubTitle) {
    RelateView* cell = RelateView::create();
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(Size(450, 640), cell->getContentSize());
    EXPECT_TRUE(cell->isTouchEnabled());
    EXPECT_TRUE(cell->isFocusEnabled());

    engine::ui::ImageView* shadow = cell->getShadowImage();
    EXPECT_EQ(Size(450, 590), shadow->getContentSize());
    EXPECT_EQ(Vec2(0, 1), shadow->getAnchorPoint());
    // Anchored at its top left corner, the shadow fills the cell's width and spans y = 50 to 640.
    EXPECT_EQ(Vec2(0, 640), shadow->getPosition());
    EXPECT_EQ("drawable/detail_button_shadow.png", shadow->getTextureFile());
    EXPECT_TRUE(shadow->isVisible());

    engine::ui::ImageView* poster = cell->getPosterImage();
    EXPECT_EQ(Size(370, 510), poster->getContentSize());
    EXPECT_EQ(Vec2(0, 1), poster->getAnchorPoint());
    // The poster spans x = 40 to 410 and y = 90 to 600, which leaves a margin of 40 inside the
    // shadow on all four sides.
    EXPECT_EQ(Vec2(40, 600), poster->getPosition());
    EXPECT_EQ("loadimg_435_604.png", poster->getTextureFile());
    EXPECT_EQ(engine::ui::Widget::TextureResType::PLIST, poster->getTextureResType());
    EXPECT_TRUE(poster->isTextureLoaded()) << "the placeholder frame comes from the atlas";
    // With this off, the poster keeps its own box instead of taking on the size of the texture it
    // shows.
    EXPECT_FALSE(poster->isIgnoreContentAdaptWithSize());

    engine::Label* title = cell->getTitleLabel();
    EXPECT_EQ("Title", title->getString());
    EXPECT_EQ(38, title->getSystemFontSize());
    EXPECT_EQ(engine::Color4B::WHITE, title->getTextColor());
    EXPECT_EQ(360, title->getWidth());
    EXPECT_TRUE(title->isLineBreakWithoutSpace());
    EXPECT_EQ(Vec2(0, 1), title->getAnchorPoint());
    // The title's top edge lies 10 units under the poster's bottom edge at y = 90.
    EXPECT_EQ(Vec2(40, 80), title->getPosition());

    engine::ui::Text* sub = cell->getSubTitleText();
    EXPECT_EQ("", sub->getString()) << "no placeholder text";
    EXPECT_EQ(28, sub->getFontSize());
    EXPECT_EQ(engine::Color4B::WHITE, sub->getTextColor());
    EXPECT_EQ(Vec2(0, 1), sub->getAnchorPoint());
    // Already at build time the subtitle's top edge sits where the title ends: 80 minus the
    // title's height.
    EXPECT_FLOAT_EQ(80 - title->getContentSize().height, sub->getPositionY());
}

TEST_F(DetailRelateViewTest, SubTitleSitsUnderTheLastLineOfTheWrappedTitle) {
    struct Case {
        const char* what;
        std::string title;
        // How many lines a wrapped title takes depends on the font's metrics, hence a range of 2
        // to 6. The short and the empty title have exact counts, 1 and 0.
        int minLines;
        int maxLines;
    };
    const Case cases[] = {
        {"short", "琅琊榜", 1, 1},
        {"long Chinese", "这是一个非常非常长的相关视频标题需要换行显示在海报下面的两行或更多行里", 2, 6},
        {"Latin without spaces, cut between letters",
         "Supercalifragilisticexpialidocious_and_even_longer_than_that", 2, 6},
        {"Latin with spaces, cut anywhere", "A related title with spaces that is much wider than the cell", 2, 6},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelateView* cell = RelateView::create();
        // The title has to come first, since the subtitle is placed by the height the title has
        // when setSubTitle runs.
        cell->setTitle(c.title);
        cell->setSubTitle("更新至40集");
        engine::Label* title = cell->getTitleLabel();
        const int lines = title->getStringNumLines();
        EXPECT_GE(lines, c.minLines);
        EXPECT_LE(lines, c.maxLines);
        // The width is fixed and does not shrink to the text, so it is 360 for the short and the
        // empty title too.
        EXPECT_EQ(360, title->getContentSize().width) << "wrapped within the cell's text column";
        const engine::Rect titleBox = title->getBoundingBox();
        const engine::Rect subBox = cell->getSubTitleText()->getBoundingBox();
        EXPECT_FLOAT_EQ(titleBox.getMinY(), subBox.getMaxY()) << "directly under the last line";
        EXPECT_FLOAT_EQ(40, subBox.getMinX());
        EXPECT_EQ("更新至40集", cell->getSubTitleText()->getString());
    }
}

TEST_F(DetailRelateViewTest, LaterTitleLeavesTheSubTitleWhereItWas) {
    RelateView* cell = RelateView::create();
    cell->setSubTitle("8.1分");
    // Measured under the one-line default title "Title", as no other title has been set yet.
    const float y = cell->getSubTitleText()->getPositionY();
    cell->setTitle("这是一个非常非常长的相关视频标题需要换行显示在海报下面的两行或更多行里");
    EXPECT_FLOAT_EQ(y, cell->getSubTitleText()->getPositionY());
    // Setting the same text again is enough to place it anew; an equal string must not be skipped.
    // A smaller y means further down.
    cell->setSubTitle("8.1分");
    EXPECT_LT(cell->getSubTitleText()->getPositionY(), y) << "placed again under the new lines";
}

TEST_F(DetailRelateViewTest, SubTitleColourAndShadowSwitch) {
    RelateView* cell = RelateView::create();
    cell->setSubTitleColor(engine::Color3B(249, 100, 66));
    // The setter takes a colour without alpha, and the text gets it fully opaque.
    EXPECT_EQ(engine::Color4B(249, 100, 66, 255), cell->getSubTitleText()->getTextColor());
    cell->setShadowVisiable(false);
    EXPECT_FALSE(cell->getShadowImage()->isVisible());
    cell->setShadowVisiable(true);
    EXPECT_TRUE(cell->getShadowImage()->isVisible());
}

TEST_F(DetailRelateViewTest, CoverIsAskedOfTheHostAndThePlaceholderStaysUntilItArrives) {
    nimbus_test::RecordingHost host;
    RelateView* cell = RelateView::create();
    // The cell has no parent here, so this scope keeps it alive while frames run.
    engine::RetainScope keepCell(cell);
    cell->setCover("http://img.example/cover/1.jpg");
    ASSERT_EQ(1u, host.imageRequests.size());
    EXPECT_EQ("http://img.example/cover/1.jpg", host.imageRequests[0].url);
    // The request names its target view by the poster's address, passed as an integer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(cell->getPosterImage()), host.imageRequests[0].view);
    app.frames(2);
    EXPECT_EQ("loadimg_435_604.png", cell->getPosterImage()->getTextureFile());

    // The host's file lands in the poster, stretched to the poster's box.
    const std::string file = nimbus_test::sourcePath("assets/drawable/detail_button_bg.png");
    // The answer is matched to the poster by the recorded request number.
    ImageLoader::postLoaderFinish(host.imageRequests[0].request, file);
    // Stops as soon as the file shows. With 200 rounds of at least 5 ms it waits a second or more
    // before the check below fails.
    for (int i = 0; i < 200 && cell->getPosterImage()->getTextureFile() != file; ++i) {
        app.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the texture loads on its own thread
    }
    EXPECT_EQ(file, cell->getPosterImage()->getTextureFile());
    EXPECT_EQ(Size(370, 510), cell->getPosterImage()->getContentSize());

    // The second cover never arrives, so the poster keeps the first file and does not fall back to
    // the placeholder.
    host.reachable = false;  // a host that cannot be reached changes nothing either
    cell->setCover("http://img.example/cover/2.jpg");
    app.frames(2);
    EXPECT_EQ(file, cell->getPosterImage()->getTextureFile());
}

}  // namespace
