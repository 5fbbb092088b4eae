/*
 * Checks that a text widget's content size and its inner label's dimensions and position stay in
 * step as the string, font size, wrap box and adaptation mode change. Natural sizes are never
 * hard-coded: measured() asks the font rasterizer directly and the widget has to agree with it.
 * Each test constructs a HeadlessApp before it creates a widget or measures anything.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/render/FontRasterizer.h"
#include "engine/scene/Label.h"
#include "support/HeadlessApp.h"

using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using engine::ui::Text;

namespace {

// Only string, font size and box are set, the rest keeps the definition's defaults, so a widget
// compared with this must not change other layout settings.
Size measured(const std::string& text, float fontSize, Size box = Size::ZERO) {
    engine::TextDefinition definition;
    definition.text = text;
    definition.fontSize = fontSize;
    definition.dimensions = box;
    return engine::FontRasterizer::getInstance()->measure(definition);
}

TEST(TextTest, TakesTheLaidOutTextsSizeAndFollowsChanges) {
    nimbus_test::HeadlessApp app;
    Text* text = Text::create("更新至12集", "", 30);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "更新至12集");
    EXPECT_FLOAT_EQ(text->getFontSize(), 30.0f);
    EXPECT_EQ(text->getContentSize(), measured("更新至12集", 30));
    EXPECT_GT(text->getContentSize().width, 0.0f);
    const Size& size = text->getContentSize();
    // The label is placed at the middle of the widget, so its position is half the measured size.
    EXPECT_EQ(text->getLabelRenderer()->getPosition(), Vec2(size.width / 2, size.height / 2));

    text->setString("全40集");
    EXPECT_EQ(text->getContentSize(), measured("全40集", 30));
    text->setFontSize(50);
    EXPECT_EQ(text->getContentSize(), measured("全40集", 50));
}

TEST(TextTest, TextAreaWrapsInItsBox) {
    nimbus_test::HeadlessApp app;
    Text* text = Text::create("一个很长很长很长很长的标题", "", 30);
    text->setTextAreaSize(Size(120, 100));
    EXPECT_EQ(text->getContentSize(), Size(120, 100));
    EXPECT_EQ(text->getLabelRenderer()->getDimensions(), Size(120, 100));
    // Thirteen characters at size 30 need far more than 120 units of width, so a single line would
    // mean the box was ignored.
    EXPECT_GT(text->getLabelRenderer()->getStringNumLines(), 1);

    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
    text->setTextVerticalAlignment(TextVAlignment::BOTTOM);
    EXPECT_EQ(text->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(text->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
}

TEST(TextTest, WithoutAdaptationTheLabelIsLaidOutInTheSizeSet) {
    nimbus_test::HeadlessApp app;
    Text* text = Text::create("综艺", "", 24);
    // Adaptation goes off first, so that the size set next counts instead of the text's own.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(300, 60));
    EXPECT_EQ(text->getContentSize(), Size(300, 60));
    EXPECT_EQ(text->getLabelRenderer()->getDimensions(), Size(300, 60));
    // Half of 300 by 60.
    EXPECT_EQ(text->getLabelRenderer()->getPosition(), Vec2(150, 30));

    // No new size is passed here: switching back must by itself drop the 300 by 60 box and measure
    // again.
    text->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(text->getLabelRenderer()->getDimensions(), Size::ZERO) << "back to the text's own size";
    EXPECT_EQ(text->getContentSize(), measured("综艺", 24));
}

TEST(TextTest, ColourAndFontReachTheLabel) {
    nimbus_test::HeadlessApp app;
    Text* text = Text::create();
    text->setTextColor(engine::Color4B(166, 166, 166, 255));
    text->setFontName("宋体");
    EXPECT_EQ(text->getTextColor(), engine::Color4B(166, 166, 166, 255));
    // The widget's getter alone could pass on a stored copy, so the label is asked as well.
    EXPECT_EQ(text->getLabelRenderer()->getTextColor(), engine::Color4B(166, 166, 166, 255));
    EXPECT_EQ(text->getFontName(), "宋体");
    EXPECT_EQ(text->getString(), "");
    EXPECT_FALSE(text->isFocusEnabled());
}

}  // namespace
