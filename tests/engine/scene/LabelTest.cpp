/*
 * Checks that a label's content size equals what the font rasterizer measures for its text
 * definition, and that the definition's revision rises only when the text bitmap has to change.
 * One label is taken through tints, a longer text, wrapping and alignment, so each step builds on
 * the state left by the one before.
 */
#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/render/FontRasterizer.h"

using namespace engine;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(LabelTest, ContentSizeIsTheMeasuredTextAndFollowsLayoutChangesOnly) {
    Label* label = Label::createWithSystemFont("推荐 Hello", "", 30);
    ASSERT_NE(label, nullptr);
    const TextDefinition& definition = label->getTextDefinition();
    EXPECT_EQ(label->getContentSize(), FontRasterizer::getInstance()->measure(definition));
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    uint32_t revision = label->getDefinitionRevision();
    label->setTextColor(Color4B(249, 100, 66, 255));
    label->setColor(Color3B::RED);
    label->setString("推荐 Hello");
    EXPECT_EQ(label->getDefinitionRevision(), revision) << "tints and an equal text change no layout";

    Size oneLine = label->getContentSize();
    label->setString("推荐 Hello, a longer line of text");
    EXPECT_GT(label->getDefinitionRevision(), revision);
    EXPECT_GT(label->getContentSize().width, oneLine.width);

    // Width 120 with height 0 fixes the width and leaves the height to grow with the wrapped
    // lines.
    label->setDimensions(120, 0);
    label->setLineBreakWithoutSpace(true);
    EXPECT_EQ(label->getContentSize().width, 120);
    EXPECT_GT(label->getContentSize().height, oneLine.height) << "wrapped onto more lines";
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_EQ(label->getContentSize(), FontRasterizer::getInstance()->measure(label->getTextDefinition()));

    revision = label->getDefinitionRevision();
    Size wrapped = label->getContentSize();
    // Alignment moves glyphs within the same box: the revision rises, but the size stays equal to
    // `wrapped`.
    label->setHorizontalAlignment(TextHAlignment::CENTER);
    EXPECT_GT(label->getDefinitionRevision(), revision) << "the bitmap must be redrawn";
    EXPECT_EQ(label->getContentSize(), wrapped);
}

}  // namespace
