/*
 * Exercises two poster cell widgets by building them, driving them through their public setters
 * and hasFocusChange, and comparing the resulting node tree with literal expectations. Small
 * helpers turn colours and node geometry into strings, so a failed comparison prints readable
 * values, and find child nodes by type or texture. The fixture runs an empty scene and records
 * image requests. Tests that need the virtual clock or the focus system add their cells to a
 * running scene first, while pure layout tests inspect cells that have no parent.
 */
#include <unistd.h>

// The ranking and topic poster cells: layout, focus looks, the reflection, the entrance tile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/ImageLoader.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/EpisodeLine.h"
#include "ui/widgets/RankingItem.h"
#include "ui/widgets/TopicItem.h"

namespace {

using engine::Color4B;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::Text;

std::string rgba(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}
// Float channels are rounded to the nearest byte before printing. Without the added 0.5 the cast
// would truncate, so a channel stored as slightly under 101/255 would print as 100 and miss an
// expected "255,101,67,255".
std::string rgba(const engine::Color4F& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    return rgba(Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
}

// Formats size, anchor and position in one string so that a table row can hold the whole
// expectation. %g drops trailing zeros: 370.0 prints as 370 and an anchor of 0.5 stays 0.5. The
// node is dereferenced unchecked, so callers must rule out null first.
std::string geometry(const Node* n) {
    char text[160];
    std::snprintf(text, sizeof text, "%gx%g anchor (%g,%g) at (%g,%g)", n->getContentSize().width,
                  n->getContentSize().height, n->getAnchorPoint().x, n->getAnchorPoint().y, n->getPositionX(),
                  n->getPositionY());
    return text;
}

// The image child of `parent` showing `file`, or null.
ImageView* imageOf(Node* parent, const std::string& file) {
    // Only direct children are searched, and the first match in child order wins. An image nested
    // deeper gives null, so the caller has to pass the exact parent.
    for (Node* child : parent->getChildren()) {
        auto* image = dynamic_cast<ImageView*>(child);
        if (image && image->getTextureFile() == file) return image;
    }
    return nullptr;
}
// Returns the first direct child that is a Text, or null. The result is unambiguous only while the
// parent holds a single text.
Text* textOf(Node* parent) {
    for (Node* child : parent->getChildren()) {
        if (auto* text = dynamic_cast<Text*>(child)) return text;
    }
    return nullptr;
}

// Copies the points of the polygon drawn last. A node with nothing drawn gives an empty vector,
// which then fails the comparison instead of reading past the end.
std::vector<Vec2> corners(engine::DrawNode* polygon) {
    return polygon->getPolygons().empty() ? std::vector<Vec2>() : polygon->getPolygons().back().points;
}

// Shared setup for the tests below. Members are built in declaration order and destroyed in
// reverse, so app exists before host is built and is still there while host is destroyed.
class PosterItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
    }
    // Hands each recorded request id back to the loader, whether or not the test answered it. The
    // loader is reached through getInstance rather than owned by the fixture, so requests must not
    // be left to the next test. TearDown runs before the members are destroyed, so host can still
    // be read here.
    void TearDown() override {
        for (const auto& request : host.imageRequests) ImageLoader::getInstance()->destory(request.request);
    }
    // Attaches an item to the fixture's running scene and returns it with its own type, so
    // creation and staging fit in one expression.
    template <typename T>
    T* stage(T* item) {
        scene->addChild(item);
        return item;
    }

    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
    engine::Scene* scene = nullptr;
};

// --- RankingItem ---

TEST_F(PosterItemsTest, RankingItemLaysOutPosterBoxFrameAndReflection) {
    RankingItem* item = RankingItem::create();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isFocusEnabled());
    EXPECT_TRUE(item->isTouchEnabled());
    Layout* box = item->getInfoBox();
    Layout* reflection = item->getReflection();
    ImageView* glow = imageOf(item->getFocusFrame(), "drawable/focused.png");
    ImageView* shade = imageOf(reflection, "drawable/rank_item_shade.png");
    // The shade is searched for directly under the reflection and the glow directly under the
    // focus frame, so this also pins their parents. Both pointers are dereferenced further down.
    ASSERT_TRUE(glow && shade);
    // Positions are in the parent's space, and most nodes are anchored at their top left. The
    // focus frame therefore overhangs the 370x700 cell by 4 on each side: x runs from -4 to 374
    // and y from 704 down to -4. The glow sits inside that 378x708 frame and overhangs it by 90:
    // 378 + 180 = 558 wide, with its top at 708 + 90 = 798. The poster ends at 700 - 540 = 160, so
    // the info box, whose top is at 200, overlaps it by 40.
    struct Row {
        const char* name;
        const Node* node;
        const char* geometry;
    } rows[] = {
        {"item", item, "370x700 anchor (0,1) at (0,0)"},
        {"focus frame", item->getFocusFrame(), "378x708 anchor (0,1) at (-4,704)"},
        {"glow", glow, "558x888 anchor (0,1) at (-90,798)"},
        {"poster", item->getPoster(), "370x540 anchor (0,1) at (0,700)"},
        {"info box", box, "370x200 anchor (0,1) at (0,200)"},
        {"top shade", imageOf(box, "drawable/ladder_top_shade.png"), "370x120 anchor (0,0.5) at (0,220)"},
        {"right shade", imageOf(box, "drawable/ladder_right_shade.png"), "82x200 anchor (0,1) at (290,180)"},
        {"number", item->getNumberText(), "370x80 anchor (0,1) at (14,200)"},
        {"title", item->getTitleText(), "300x60 anchor (0,1) at (60,130)"},
        {"score", item->getScoreText(), "370x50 anchor (0,1) at (60,68)"},
        {"reflection", reflection, "378x200 anchor (0,0) at (-4,-10)"},
        {"reflected number", item->getReflectedNumberText(), "370x80 anchor (0,1) at (14,200)"},
        {"reflected title", item->getReflectedTitleText(), "300x60 anchor (0,1) at (60,130)"},
        {"reflected score", item->getReflectedScoreText(), "370x50 anchor (0,1) at (60,68)"},
        {"reflection shade", shade, "588x221 anchor (0,0) at (-110,156)"},
    };
    for (const Row& r : rows) {
        // A missing node must end the test here, because geometry would dereference it on the next
        // line.
        ASSERT_NE(r.node, nullptr) << r.name;
        EXPECT_EQ(geometry(r.node), r.geometry) << r.name;
    }
    EXPECT_TRUE(glow->isScale9Enabled());
    EXPECT_EQ(item->getPoster()->getTextureFile(), "drawable/topic_default_background.png");
    EXPECT_EQ(reflection->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(reflection->getRotationSkewX(), 180);
    // The shade is a child of the reflection and carries the same half turn, so the two cancel and
    // the shade is not drawn upside down.
    EXPECT_FLOAT_EQ(shade->getRotationSkewX(), 180);

    // Font sizes of the box and its mirrored copy match.
    const std::pair<Text*, Text*> pairs[] = {{item->getNumberText(), item->getReflectedNumberText()},
                                             {item->getTitleText(), item->getReflectedTitleText()},
                                             {item->getScoreText(), item->getReflectedScoreText()}};
    const float sizes[] = {60, 48, 30};
    // pairs and sizes run in parallel: number 60, title 48, score 30. Adding a text means
    // extending both arrays and the loop bound.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(pairs[i].first->getFontSize(), sizes[i]);
        EXPECT_FLOAT_EQ(pairs[i].second->getFontSize(), sizes[i]);
    }

    // The reflection hangs below the cell upside down: its top edge (local y 200) lands lowest.
    const Vec2 top = item->convertToNodeSpace(reflection->convertToWorldSpace(Vec2(0, 200)));
    // Going through world space applies the reflection's own skew and position. Local y 0 stays at
    // the node's position of -10, and local y 200 points downwards, giving -10 - 200 = -210.
    const Vec2 bottom = item->convertToNodeSpace(reflection->convertToWorldSpace(Vec2(0, 0)));
    EXPECT_NEAR(bottom.y, -10, 0.01f);
    EXPECT_NEAR(top.y, -210, 0.01f);

    // The dimmer darkens the whole copy.
    engine::LayerGradient* dimmer = nullptr;
    // The dimmer has no getter, so it is found by type. The loop does not break, so with several
    // gradients the last one would be checked.
    for (Node* child : reflection->getChildren()) {
        if (auto* g = dynamic_cast<engine::LayerGradient*>(child)) dimmer = g;
    }
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(rgba(dimmer->getDisplayedStartColor4B()), "50,50,50,240");
    EXPECT_EQ(rgba(dimmer->getDisplayedEndColor4B()), "50,50,50,250");
    EXPECT_EQ(dimmer->getVector(), Vec2(0, 1));
    EXPECT_EQ(dimmer->getContentSize(), Size(378, 200));
}

// Focus script over one cell showing "1", a title and a score; each row is the look after the step.
TEST_F(PosterItemsTest, RankingItemFocusLook) {
    // The frame flag serves both as the argument for hasFocusChange and as the expected visibility
    // of frame and reflection. Losing focus does not restore the created look exactly: the title
    // starts at 51,51,51 and comes back as 0,0,0. The second gain shows that the focused look can
    // be reached from there too.
    struct Look {
        const char* step;
        bool frame;
        const char *number, *title, *score, *polygon;
    } looks[] = {
        {"created", false, "132,132,132,255", "51,51,51,255", "249,100,66,255", "255,255,255,255"},
        {"focused", true, "255,255,255,255", "255,255,255,255", "255,255,255,255", "255,101,67,255"},
        {"unfocused", false, "132,132,132,255", "0,0,0,255", "249,100,66,255", "255,255,255,255"},
        {"focused again", true, "255,255,255,255", "255,255,255,255", "255,255,255,255", "255,101,67,255"},
    };
    RankingItem* item = stage(RankingItem::create());
    item->setNumber("1");
    item->setTitle("霸王别姬");
    item->setScore("9.6");
    for (const Look& look : looks) {
        // The first row describes a cell that has never had a focus callback, so none may be sent
        // before it is checked.
        if (std::string(look.step) != "created") item->hasFocusChange(look.frame);
        EXPECT_EQ(item->getFocusFrame()->isVisible(), look.frame) << look.step;
        EXPECT_EQ(item->getReflection()->isVisible(), look.frame) << look.step;
        EXPECT_EQ(rgba(item->getNumberText()->getTextColor()), look.number) << look.step;
        EXPECT_EQ(rgba(item->getTitleText()->getTextColor()), look.title) << look.step;
        EXPECT_EQ(rgba(item->getScoreText()->getTextColor()), look.score) << look.step;
        // Each focus change has to clear the draw node before drawing in the new colour. Without
        // the clear, the second row would already find two polygons, with the old one at index 0.
        // The assertion also protects that index.
        ASSERT_EQ(item->getPolygon()->getPolygons().size(), 1u) << look.step << ": polygon not redrawn from clear";
        const auto& polygon = item->getPolygon()->getPolygons()[0];
        EXPECT_EQ(rgba(polygon.fill), look.polygon) << look.step;
        EXPECT_EQ(rgba(polygon.borderColor), look.polygon) << look.step;
        EXPECT_FLOAT_EQ(polygon.borderWidth, 1) << look.step;
        // No animation and no z-order change.
        EXPECT_EQ(item->getNumberOfRunningActions(), 0) << look.step;
        EXPECT_EQ(item->getLocalZOrder(), 0) << look.step;
    }
    EXPECT_EQ(item->getReflectedTitleText()->getString(), "霸王别姬");
}

// Both shapes have a top edge that falls by 40 from left to right: 200 to 160 on the ranking cell,
// 350 to 310 on the topic cell. The points are compared in drawing order, top left, top right,
// bottom right, bottom left, so the same shape started from another corner would fail. The ranking
// polygon is inset by 1 on both sides of its 370 wide box, while the topic polygon uses the full
// 460.
TEST_F(PosterItemsTest, PolygonsAreLadderSteps) {
    RankingItem* ranking = RankingItem::create();
    TopicItem* topic = TopicItem::create();
    ASSERT_TRUE(ranking && topic);
    const std::vector<Vec2> rankingCorners = {Vec2(1, 200), Vec2(369, 160), Vec2(369, 0), Vec2(1, 0)};
    const std::vector<Vec2> topicCorners = {Vec2(0, 350), Vec2(460, 310), Vec2(460, 0), Vec2(0, 0)};
    EXPECT_EQ(corners(ranking->getPolygon()), rankingCorners);
    EXPECT_EQ(corners(topic->getPolygon()), topicCorners);
    EXPECT_EQ(ranking->getPolygon()->getParent(), ranking->getInfoBox());
    EXPECT_EQ(topic->getPolygon()->getParent(), topic->getInfoBox());
}

TEST_F(PosterItemsTest, RankingTextsGoToTheBoxAndItsReflection) {
    struct Case {
        const char* number;
        const char* title;
        std::string score;
    } cases[] = {
        {"1", "霸王别姬", episodeLine(1, "", 0, "9.6")},
        {"2", "琅琊榜", episodeLine(2, "54", 1, "9.2")},
        {"10", "快乐大本营", episodeLine(3, "20231201", 0, "")},
        {"", "", ""},  // an empty record leaves empty texts, not the last ones
    };
    // One cell is reused for all the cases, so each setter has to replace the previous text in the
    // box and in the reflection. A fresh cell per case would not notice a leftover.
    RankingItem* item = stage(RankingItem::create());
    for (const Case& c : cases) {
        item->setNumber(c.number);
        item->setTitle(c.title);
        item->setScore(c.score);
        EXPECT_EQ(item->getNumberText()->getString(), c.number);
        EXPECT_EQ(item->getReflectedNumberText()->getString(), c.number);
        EXPECT_EQ(item->getTitleText()->getString(), c.title);
        EXPECT_EQ(item->getReflectedTitleText()->getString(), c.title);
        EXPECT_EQ(item->getScoreText()->getString(), c.score);
        EXPECT_EQ(item->getReflectedScoreText()->getString(), c.score);
        // Fixed boxes: a long or empty text does not resize them.
        EXPECT_EQ(item->getTitleText()->getContentSize(), Size(300, 60)) << c.title;
    }
    // The expected scores come from episodeLine itself, so the loop only proves that the cell
    // passes them through. This literal pins one actual result: episode count "54" with flag 1
    // gives the full-series text, not the 9.2 score.
    EXPECT_EQ(cases[1].score, "全54集");
}

TEST_F(PosterItemsTest, EntranceTileInvitesIntoTheCategory) {
    // Categories 1 to 4 have their own wording. Zero and negative values are included because they
    // must fall back to a shared text rather than leave the tile blank.
    struct Case {
        int category;
        const char* text;
    } cases[] = {{1, "进入电影"}, {2, "进入电视剧"}, {3, "进入综艺"}, {4, "进入动漫"}, {0, "进入神秘"}, {-3, "进入神秘"}};
    for (const Case& c : cases) {
        RankingItem* item = stage(RankingItem::create());
        item->setNumber("3");
        item->setTitle("标题");
        item->setScore("8.0");
        // The texts are set first, because the test needs something in the reflection for this
        // call to empty.
        item->setEntranceVisible(c.category);
        Layout* tile = item->getEntranceTile();
        ASSERT_NE(tile, nullptr) << c.category;
        EXPECT_EQ(tile->getParent(), item);
        // Anchored at its bottom left, the tile spans y from -2 to 700. It covers the full height
        // of the cell and reaches 2 below it.
        EXPECT_EQ(geometry(tile), "370x702 anchor (0,0) at (0,-2)");
        EXPECT_EQ(tile->getBackGroundImageFile(), "drawable/rank_entrance_bg.png");
        EXPECT_TRUE(tile->isBackGroundImageScale9Enabled());

        ImageView* movies = imageOf(tile, "drawable/rank_movies.png");
        ImageView* arrow = imageOf(tile, "drawable/rank_arrow.png");
        Text* text = textOf(tile);
        ASSERT_TRUE(movies && arrow && text) << c.category;
        EXPECT_EQ(text->getString(), c.text);
        EXPECT_FLOAT_EQ(text->getFontSize(), 48);
        EXPECT_EQ(text->getPosition(), Vec2(80, 300));
        EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_EQ(movies->getPosition(), Vec2(185, 400));
        EXPECT_EQ(movies->getContentSize(), movies->getVirtualRendererSize()) << "not at its natural size";
        // An unmeasured text would have width 0 and the arrow check below could still pass, so the
        // width is checked first.
        EXPECT_GT(text->getContentSize().width, 0);
        // The arrow follows the measured text: left edge 80, plus the text width, plus a gap of
        // 10. A width of 240 would put it at x 330. Measuring at run time keeps the check
        // independent of the font's metrics.
        EXPECT_EQ(arrow->getPosition(), Vec2(text->getContentSize().width + 90, 298)) << c.text;
        EXPECT_EQ(arrow->getAnchorPoint(), Vec2(0, 0.5f));

        // The box keeps its texts; the reflection is emptied.
        EXPECT_EQ(item->getTitleText()->getString(), "标题");
        EXPECT_EQ(item->getReflectedTitleText()->getString(), "");
        EXPECT_EQ(item->getReflectedScoreText()->getString(), "");
        EXPECT_EQ(item->getReflectedNumberText()->getString(), "");
        item->removeFromParent();
    }
}

TEST_F(PosterItemsTest, PostersComeFromTheHostAndAMissingOneKeepsThePlaceholder) {
    RankingItem* ranking = stage(RankingItem::create());
    TopicItem* topic = stage(TopicItem::create());
    ranking->setImage("http://img/rank/1.jpg");
    topic->setImage("http://img/topic/1.jpg");
    // Requests are recorded in call order, so index 0 belongs to the ranking cell and index 1 to
    // the topic cell. The size is asserted before either is indexed.
    ASSERT_EQ(host.imageRequests.size(), 2u);
    EXPECT_EQ(host.imageRequests[0].url, "http://img/rank/1.jpg");
    // The host identifies the target view by the address of the poster node, widened to 64 bits.
    // The expected value has to go through the same casts.
    EXPECT_EQ(host.imageRequests[0].view, static_cast<int64_t>(reinterpret_cast<intptr_t>(ranking->getPoster())));
    EXPECT_EQ(host.imageRequests[1].view, static_cast<int64_t>(reinterpret_cast<intptr_t>(topic->getPoster())));

    // The host never answers: the placeholder stays, and so do the fixed sizes.
    app.advance(1.0f);
    // The getter reports the picture being shown, not the address that was requested, so it still
    // names the placeholder here. The wait below relies on that to see when the cover arrives.
    EXPECT_EQ(ranking->getImageUrl(), "drawable/topic_default_background.png");
    EXPECT_EQ(ranking->getPoster()->getContentSize(), Size(370, 540));
    EXPECT_EQ(topic->getPoster()->getTextureFile(), "drawable/topic_default_background.png");

    // The cover arrives: the poster shows the local file at the same size.
    // Per process: ctest runs tests in parallel processes.
    const std::string path = ::testing::TempDir() + "nimbus-small-cover-" + std::to_string(getpid()) + ".png";
    // A picture 4 wide and 6 high with 4 bytes per pixel takes 96 bytes. From here on this local
    // hides the rgba helper functions for the rest of the test.
    std::vector<unsigned char> rgba(4 * 6 * 4, 180);
    ASSERT_TRUE(engine::Image::saveRGBAToPNG(path, rgba.data(), 4, 6));
    // Plays the host's answer for the ranking cell only. The file has to exist already, because
    // the loader reads it from this path. The topic request stays unanswered, so its poster must
    // keep the placeholder.
    ImageLoader::getInstance()->loaderFinish(host.imageRequests[0].request, path);
    // The decode runs on the loader thread: give it real time, not only frames.
    for (int i = 0; i < 2000 && ranking->getImageUrl() != path; ++i) {
        // Each round runs a frame and then sleeps for a millisecond. The loop ends as soon as the
        // path shows, and after 2000 rounds at the latest, so a decode that never finishes fails
        // the check below instead of hanging the run.
        app.frames(1);
        usleep(1000);
    }
    EXPECT_EQ(ranking->getImageUrl(), path);
    // The 4x6 picture must not shrink the poster to its own size.
    EXPECT_EQ(ranking->getPoster()->getContentSize(), Size(370, 540));
    std::remove(path.c_str());

    // An empty URL is passed on like any other; the placeholder stays.
    topic->setImage("");
    EXPECT_EQ(topic->getPoster()->getTextureFile(), "drawable/topic_default_background.png");
}

// --- TopicItem ---

TEST_F(PosterItemsTest, TopicItemLayout) {
    TopicItem* item = TopicItem::create();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isFocusEnabled());
    EXPECT_TRUE(item->isTouchEnabled());
    Layout* box = item->getInfoBox();
    // The glow overhangs the 460x1000 cell by 90 on the left, right and top: x from -90 to 550,
    // top at 1090. Being only 1000 high, it ends at y 90, above the cell's bottom edge. The right
    // shade ends flush with the box, 378 + 82 = 460.
    struct Row {
        const char* name;
        const Node* node;
        const char* geometry;
    } rows[] = {
        {"item", item, "460x1000 anchor (0,1) at (0,0)"},
        {"glow", item->getFocusGlow(), "640x1000 anchor (0,1) at (-90,1090)"},
        {"poster", item->getPoster(), "460x710 anchor (0,1) at (0,1000)"},
        {"info box", box, "460x430 anchor (0,1) at (0,430)"},
        {"top shade", imageOf(box, "drawable/ladder_top_shade.png"), "460x120 anchor (0,0.5) at (0,370)"},
        {"right shade", imageOf(box, "drawable/ladder_right_shade.png"), "82x350 anchor (0,1) at (378,350)"},
        {"title", item->getTitleText(), "400x60 anchor (0,1) at (30,320)"},
        {"score", item->getScoreText(), "100x50 anchor (0,1) at (30,250)"},
        {"introduction", item->getWordText(), "400x200 anchor (0,1) at (30,210)"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.node, nullptr) << r.name;
        EXPECT_EQ(geometry(r.node), r.geometry) << r.name;
    }
    // These are the texts of a cell on which no setter has been called. The introduction exists
    // from the start but stays hidden until the cell gains focus.
    struct TextRow {
        Text* text;
        const char* string;
        float size;
        const char* colour;
        bool visible;
    } texts[] = {
        {item->getTitleText(), "影片名称", 48, "0,0,0,255", true},
        {item->getScoreText(), "分数", 30, "249,100,66,255", true},
        {item->getWordText(), "影片介绍", 30, "0,0,0,255", false},
    };
    for (const TextRow& t : texts) {
        EXPECT_EQ(t.text->getString(), t.string);
        EXPECT_EQ(t.text->getFontName(), "宋体") << t.string;
        EXPECT_FLOAT_EQ(t.text->getFontSize(), t.size) << t.string;
        EXPECT_EQ(rgba(t.text->getTextColor()), t.colour) << t.string;
        EXPECT_EQ(t.text->isVisible(), t.visible) << t.string;
    }
    EXPECT_FALSE(item->getFocusGlow()->isVisible());
    EXPECT_TRUE(item->getFocusGlow()->isScale9Enabled());
    EXPECT_EQ(item->getPoster()->getTextureFile(), "drawable/topic_default_background.png");
}

// Focus scripts on the virtual clock: (gain or loss, seconds to run after it). After each step the
// slide offsets of glow, poster and box from where they started.
TEST_F(PosterItemsTest, TopicItemSlidesUpWhenFocusedAndEndsWhereItStarted) {
    struct Step {
        bool gained;
        float seconds;
        float glow, poster, box;  // expected offsets; NAN = still moving, not checked
    };
    // By 0.2 seconds glow and poster must be at 30, while the box is only checked after 0.3. The
    // interrupted scripts matter most: the fall has to end at the starting point, not move by a
    // fixed distance. A box caught at 40 of its 120 and then moved down by 120 would end at -80.
    struct Script {
        const char* name;
        std::vector<Step> steps;
    } scripts[] = {
        {"gain then loss", {{true, 0.3f, 30, 30, 120}, {false, 0.3f, 0, 0, 0}}},
        {"loss before the rise ends", {{true, 0.1f, NAN, NAN, NAN}, {false, 0.3f, 0, 0, 0}}},
        {"loss in the same frame", {{true, 0, NAN, NAN, NAN}, {false, 0.3f, 0, 0, 0}}},
        {"three rounds", {{true, 0.2f, 30, 30, NAN}, {false, 0.05f, NAN, NAN, NAN}, {true, 0.3f, 30, 30, 120},
                          {false, 0.3f, 0, 0, 0}, {true, 0.3f, 30, 30, 120}, {false, 0.3f, 0, 0, 0}}},
    };
    for (const Script& script : scripts) {
        TopicItem* item = stage(TopicItem::create());
        const Node* parts[] = {item->getFocusGlow(), item->getPoster(), item->getInfoBox()};
        const char* names[] = {"glow", "poster", "box"};
        Vec2 start[3];
        // Taken before the first focus change, so later offsets do not depend on the layout
        // numbers. A box starting at 430 must stand at 550 when raised.
        for (int i = 0; i < 3; ++i) start[i] = parts[i]->getPosition();
        for (size_t s = 0; s < script.steps.size(); ++s) {
            const Step& step = script.steps[s];
            item->hasFocusChange(step.gained);
            // With zero seconds the clock is not touched, so the next focus change arrives before
            // the slide has run a single frame.
            if (step.seconds > 0) app.advance(step.seconds);
            const float expected[] = {step.glow, step.poster, step.box};
            for (int i = 0; i < 3; ++i) {
                const Vec2 offset = parts[i]->getPosition() - start[i];
                EXPECT_FLOAT_EQ(offset.x, 0) << script.name << " step " << s << " " << names[i];
                // Comparing against NAN would always fail, so rows in motion skip the vertical
                // check. The horizontal one above applies even then.
                if (!std::isnan(expected[i])) {
                    EXPECT_NEAR(offset.y, expected[i], 0.01f) << script.name << " step " << s << " " << names[i];
                }
            }
        }
        item->removeFromParent();
    }
}

TEST_F(PosterItemsTest, TopicItemFocusLook) {
    TopicItem* item = stage(TopicItem::create());
    // The introduction is set while still hidden, so showing it later must bring up this text and
    // not the default one.
    item->setTitle("舌尖上的中国");
    item->setScore("9.3");
    item->setWord("一部关于美食的纪录片");
    struct Look {
        bool focused;
        const char *title, *score, *polygon;
    } looks[] = {
        {true, "255,255,255,255", "255,255,255,255", "255,101,67,255"},
        {false, "0,0,0,255", "249,100,66,255", "255,255,255,255"},
    };
    for (const Look& look : looks) {
        item->hasFocusChange(look.focused);
        // Lets the slide finish, so the loss in the second row starts from a settled cell. Unlike
        // the ranking cell, this one returns to the title colour it was created with.
        app.advance(0.3f);
        const char* step = look.focused ? "focused" : "unfocused";
        EXPECT_EQ(item->getWordText()->isVisible(), look.focused) << step;
        EXPECT_EQ(item->getFocusGlow()->isVisible(), look.focused) << step;
        EXPECT_EQ(rgba(item->getTitleText()->getTextColor()), look.title) << step;
        EXPECT_EQ(rgba(item->getScoreText()->getTextColor()), look.score) << step;
        ASSERT_EQ(item->getPolygon()->getPolygons().size(), 1u) << step;
        EXPECT_EQ(rgba(item->getPolygon()->getPolygons()[0].fill), look.polygon) << step;
    }
    EXPECT_EQ(item->getWordText()->getString(), "一部关于美食的纪录片");
    EXPECT_EQ(item->getWordText()->getContentSize(), Size(400, 200));
}

// A row of topic cells as the topic screen wires them (its listener calls hasFocusChange). After each
// key: the focused cell, and which cells are raised (box up 120, introduction shown) once settled.
TEST_F(PosterItemsTest, TopicRowUnderTheKeysRaisesOnlyTheFocusedCell) {
    using KeyCode = engine::EventKeyboard::KeyCode;
    engine::Scene* screen = engine::Scene::create();
    UILayer* layer = UILayer::create();
    Layout* root = Layout::create();
    root->setContentSize(Size(1920, 1080));
    TopicItem* cells[3];
    for (int i = 0; i < 3; ++i) {
        cells[i] = TopicItem::create();
        cells[i]->setTag(i);
        // The cells are 460 wide and placed at x -60, 400 and 860, so they touch without
        // overlapping. Their shared top edge is at 860.
        cells[i]->setPosition(Vec2(460.0f * i - 60, 1080 - 220));
        // The cell does not react to focus by itself here: the listener raises its z-order and
        // forwards the change. The static_cast holds because only TopicItem cells are given this
        // listener.
        cells[i]->setOnFocusChangeListener([](engine::ui::Widget* w, bool gained) {
            w->setLocalZOrder(gained ? 100 : 0);
            static_cast<TopicItem*>(w)->hasFocusChange(gained);
        });
        root->addChild(cells[i]);
    }
    layer->addChild(root);
    screen->addChild(layer);
    // Has to be read before the scene runs, because the first cell gains focus then and its box
    // starts to rise. The value of one cell serves for all three, as they are built alike.
    const float boxStart = cells[0]->getInfoBox()->getPositionY();
    app.runScene(screen);

    // The first row sends no key and expects cell 0 to have taken focus on its own. The third
    // right arrow and the final up arrow have no target, so focus must stay where it is.
    struct Key {
        KeyCode key;
        int focused;
    } script[] = {{KeyCode::KEY_NONE, 0},         {KeyCode::KEY_RIGHT_ARROW, 1}, {KeyCode::KEY_RIGHT_ARROW, 2},
                  {KeyCode::KEY_RIGHT_ARROW, 2},  {KeyCode::KEY_LEFT_ARROW, 1},  {KeyCode::KEY_LEFT_ARROW, 0},
                  {KeyCode::KEY_UP_ARROW, 0}};
    for (size_t k = 0; k < std::size(script); ++k) {
        if (script[k].key != KeyCode::KEY_NONE) nimbus_test::tap(script[k].key);
        // One wait covers both slides that a key starts: the old cell coming down and the new one
        // going up.
        app.advance(0.3f);
        engine::ui::Widget* focused = nimbus_test::focusedWidget();
        // No focus at all is reported as -1, which matches no row, so the test stops with a focus
        // dump instead of reading a null widget.
        ASSERT_EQ(focused ? focused->getTag() : -1, script[k].focused) << "key " << k << ": " << nimbus_test::focusDump();
        for (int i = 0; i < 3; ++i) {
            const bool raised = i == script[k].focused;
            EXPECT_NEAR(cells[i]->getInfoBox()->getPositionY() - boxStart, raised ? 120 : 0, 0.01f)
                << "key " << k << " cell " << i;
            EXPECT_EQ(cells[i]->getWordText()->isVisible(), raised) << "key " << k << " cell " << i;
            EXPECT_EQ(cells[i]->getLocalZOrder(), raised ? 100 : 0) << "key " << k << " cell " << i;
        }
    }
}

TEST_F(PosterItemsTest, CellsAreSingleFocusTargetsUnderARow) {
    Layout* row = stage(Layout::create());
    RankingItem* a = RankingItem::create();
    TopicItem* b = TopicItem::create();
    row->addChild(a);
    row->addChild(b);
    std::vector<engine::ui::Widget*> candidates;
    row->addFocusables(candidates, engine::ui::FocusDirection::RIGHT);
    // Both cells contain layouts, images and texts of their own. If those were offered too, the
    // arrow keys could move focus inside a cell. The size is asserted first because the next lines
    // index the list.
    ASSERT_EQ(candidates.size(), 2u) << "the cells' own children must not be offered";
    EXPECT_EQ(candidates[0], a);
    EXPECT_EQ(candidates[1], b);
    // Being listed as a candidate is not enough: the cell must also accept focus when asked, and
    // report it at once without a frame in between.
    EXPECT_TRUE(b->requestFocus());
    EXPECT_TRUE(b->isFocused());
}

}  // namespace
