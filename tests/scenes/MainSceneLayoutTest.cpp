/*
 * Checks how the home screen comes out for a given reply: where tiles stand, how focus changes
 * them, how a ranking name is laid out character by character, and what is left when lists are
 * short or absent. A typical test makes a reply with homeJson(), passes it to show() and finds
 * tiles by page, tag and slot before comparing their geometry, pictures and texts. Tests that loop
 * over cases call show() again for each one, so home and the tiles have to be fetched anew every
 * time round. The character layout also has a test that calls its function directly, with no home
 * scene.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "bridge/SharedPreferences.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/platform/UserDefault.h"
#include "model/Recommend.h"
#include "scenes/MainScene.h"
#include "ui/widgets/TVPageView.h"

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::ui::Widget;
using nimbus_test::HomeCounts;
using nimbus_test::homeJson;
using nimbus_test::MainSceneTest;

namespace {

// Returns -1 for a missing page, so that a test expecting 0 tiles fails instead of passing on a
// page that was never built.
int countTag(engine::ui::Layout* page, int tag) {
    if (!page) return -1;
    int n = 0;
    for (Node* child : page->getChildren())
        if (child->getTag() == tag) ++n;
    return n;
}

// Compares against the frame held in the shared cache under that name, so the atlas must be loaded
// first, which the fixture's constructor does. A null sprite counts as not showing the frame.
bool shows(engine::Sprite* sprite, const char* frame) {
    return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
}

}  // namespace

// Twelve recommendations: only the first nine have tiles, and the two small tiles 4 and 5 sit after
// entries 6 and 7, not after entry 3.
TEST_F(MainSceneTest, RecommendationsFillTheirFixedSlots) {
    HomeCounts counts;
    counts.recommendations = 12;
    ASSERT_NE(show(homeJson(counts)), nullptr);
    // The rows run from left to right across the page. Tile 1 spans x from 933.5 to 1368.5 (1151 ±
    // 217.5) and tile 2 starts at 1372.5, a gap of 4. The jump from 1590 to 2581 leaves room for
    // the rankings, whose second tile is centred at 2086.
    struct Slot {
        int slot;
        Vec2 centre;
        Size size;
    } slots[] = {
        {1, {1151, 302}, {435, 604}}, {2, {1590, 402}, {435, 406}}, {3, {1590, 97}, {435, 194}},
        {6, {2581, 302}, {435, 604}}, {7, {3020, 302}, {435, 604}}, {4, {3452, 454}, {420, 300}},
        {5, {3452, 150}, {420, 300}}, {8, {3883, 402}, {435, 406}}, {9, {3883, 97}, {435, 194}},
    };
    for (const Slot& s : slots) {
        Widget* t = tile(0, MainScene::kTagRecommend, s.slot);
        ASSERT_NE(t, nullptr) << "recommendation " << s.slot;
        EXPECT_EQ(t->getPosition(), s.centre) << "recommendation " << s.slot;
        EXPECT_EQ(t->getContentSize(), s.size) << "recommendation " << s.slot;
        EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    // Lookups by slot cannot reveal surplus tiles; the count does.
    EXPECT_EQ(countTag(home->getPageView()->getPage(0), MainScene::kTagRecommend), 9);
    // Only the nine shown covers are asked for.
    std::vector<std::string> covers;
    for (const auto& request : host.imageRequests)
        if (request.url.find("/rec") != std::string::npos) covers.push_back(request.url);
    EXPECT_EQ(covers.size(), 9u);
    // Nine requests could still include a wrong cover, so the entries without a tile are also
    // ruled out by name.
    for (int n = 10; n <= 12; ++n)
        EXPECT_EQ(std::count(covers.begin(), covers.end(), "http://img/rec" + std::to_string(n) + ".jpg"), 0) << n;
    // Small tiles 4 and 5 have no sub-title; the posters have title, description and strip.
    EXPECT_EQ(tile(0, MainScene::kTagRecommend, 4)->getChildByTag(MainScene::kTagTitle), nullptr);
    auto* title = dynamic_cast<Label*>(tile(0, MainScene::kTagRecommend, 6)->getChildByTag(MainScene::kTagTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "title6");
}

TEST_F(MainSceneTest, FixedTilesAndHeader) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    // The history tag occurs on page 0 and on page 2 with different places and sizes, so a row
    // needs both page and tag. No slot is passed to tile(), which then returns the first child
    // with the tag.
    struct Fixed {
        int page, tag;
        Vec2 centre;
        Size size;
    } fixed[] = {
        {0, MainScene::kTagLive, {390, 454}, {420, 300}},     {0, MainScene::kTagPoll, {390, 150}, {420, 300}},
        {0, MainScene::kTagHistory, {780, 454}, {300, 300}},  {0, MainScene::kTagSearch, {780, 150}, {300, 300}},
        {2, MainScene::kTagFavourites, {380, 302}, {400, 604}}, {2, MainScene::kTagHistory, {784, 302}, {400, 604}},
        {2, MainScene::kTagSettings, {1188, 302}, {400, 604}},
    };
    for (const Fixed& f : fixed) {
        Widget* t = tile(f.page, f.tag);
        ASSERT_NE(t, nullptr) << "page " << f.page << " tag " << f.tag;
        EXPECT_EQ(t->getPosition(), f.centre) << "tag " << f.tag;
        EXPECT_EQ(t->getContentSize(), f.size) << "tag " << f.tag;
        EXPECT_TRUE(t->isFocusEnabled());
        EXPECT_TRUE(t->hasClickEventListener());
    }
    // Page 0 begins 180 before its first tile (390 - 210) and ends 180.5 after its last (3883 +
    // 217.5 = 4100.5 against 4281). The tiles of page 2 end at 1388, yet the page is 1920 wide.
    const float widths[] = {4281, 2893, 1920};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(home->getPageView()->getPage(i)->getContentSize(), Size(widths[i], 604));
    EXPECT_EQ(home->getPageView()->getPosition(), Vec2(0, 216));
    EXPECT_EQ(home->getPageView()->getTag(), 1002);
    EXPECT_EQ(home->getTimeLabel()->getPosition(), Vec2(1788, 1045));
    EXPECT_EQ(home->getWifiIcon()->getPosition(), Vec2(1865, 1045));
    // Nothing reported by the host yet: the not-connected icon.
    EXPECT_TRUE(shows(home->getWifiIcon(), "main_wifi_not_connected.png"));

    // Channel 3 is the upper 435 × 300 tile with its icon at the tile's middle.
    Widget* channel = tile(1, MainScene::kTagChannel, 3);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->getPosition(), Vec2(1275, 454));
    EXPECT_EQ(channel->getContentSize(), Size(435, 300));
    // The icon is recognised by type and place. Its position is relative to the tile, so the
    // middle is half the tile's size: 435 / 2 = 217.5 and 300 / 2 = 150.
    bool iconFound = false;
    for (Node* child : channel->getChildren())
        if (dynamic_cast<engine::Sprite*>(child) && child->getPosition() == Vec2(217.5f, 150)) iconFound = true;
    EXPECT_TRUE(iconFound);
    EXPECT_EQ(countTag(home->getPageView()->getPage(1), MainScene::kTagChannel), 12);
}

// The frame of a 435 × 604 poster: 617 × 786, centred, nine-slice, no picture before the first focus.
TEST_F(MainSceneTest, FocusFrameIsCentredAndLarger) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    Widget* poster = tile(0, MainScene::kTagRecommend, 1);
    ASSERT_NE(poster, nullptr);
    auto* frame = dynamic_cast<engine::ui::ImageView*>(poster->getChildByTag(MainScene::kTagFrame));
    ASSERT_NE(frame, nullptr);
    // The frame is 182 larger than the poster both ways (617 - 435 and 786 - 604), so when centred
    // it reaches 91 beyond each edge.
    EXPECT_EQ(frame->getContentSize(), Size(617, 786));
    EXPECT_EQ(frame->getPosition(), Vec2(217.5f, 302));
    EXPECT_TRUE(frame->isScale9Enabled());
    EXPECT_EQ(frame->getCapInsets(), engine::Rect(93, 93, 116, 116));
    EXPECT_FALSE(frame->isTextureLoaded());
    // The sub-title lies above the frame, the live texts below it.
    const auto& children = poster->getChildren();
    EXPECT_LT(children.getIndex(frame), children.getIndex(poster->getChildByTag(MainScene::kTagTitle)));
    Widget* live = home->getLiveTile();
    EXPECT_EQ(live->getChildren().back(), live->getChildByTag(MainScene::kTagFrame));
}

TEST_F(MainSceneTest, PosterFocusLookWithinTwoTenthsOfASecond) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    Widget* first = tile(0, MainScene::kTagRecommend, 1);
    Widget* second = tile(0, MainScene::kTagRecommend, 6);
    ASSERT_TRUE(first && second);
    // Holds both looks of a poster, so the same checks cover gaining and losing focus. A poster
    // that has lost the focus does not go back to a frame without a picture: it keeps one loaded,
    // focused2.png in place of focused.png.
    auto lookOf = [](Widget* t, bool focused) {
        auto* frame = dynamic_cast<engine::ui::ImageView*>(t->getChildByTag(MainScene::kTagFrame));
        EXPECT_FLOAT_EQ(t->getScale(), focused ? 1.1f : 1.0f);
        EXPECT_EQ(t->getChildByTag(MainScene::kTagTitle)->getPosition(), Vec2(20.5f, focused ? 37 : 12));
        EXPECT_EQ(t->getChildByTag(MainScene::kTagDesc)->isVisible(), focused);
        EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(t->getChildByTag(MainScene::kTagFade)),
                          focused ? "main_item_fade_focus.png" : "main_item_fade.png"));
        EXPECT_EQ(frame->getTextureFile(), focused ? "focused.png" : "drawable/focused2.png");
    };
    ASSERT_TRUE(first->requestFocus()) << nimbus_test::focusDump();
    app.advance(0.2f);
    {
        SCOPED_TRACE("first focused");
        lookOf(first, true);
    }
    ASSERT_TRUE(second->requestFocus());
    app.advance(0.2f);
    {
        SCOPED_TRACE("focus moved on");
        lookOf(first, false);
        lookOf(second, true);
    }
}

// A quick focus change back and forth: the last scale wins, not whichever action ends last.
TEST_F(MainSceneTest, QuickFocusChangesEndOnTheLastLook) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    Widget* poster = tile(0, MainScene::kTagRecommend, 1);
    // The focus handler is called directly, so both changes hit the same poster and no other tile
    // has to take the focus in between.
    MainScene::onFrameFocus(poster, true);
    // 0.05 s lies well within the 0.2 s allowed for the focus look, so the second change can
    // arrive while the first is still under way. The 0.5 s afterwards outlasts both, and the scale
    // read is the final one.
    app.advance(0.05f);
    MainScene::onFrameFocus(poster, false);
    app.advance(0.5f);
    EXPECT_FLOAT_EQ(poster->getScale(), 1.0f);
}

TEST_F(MainSceneTest, RankingNameRunsDownTheTile) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    Widget* rank = tile(0, MainScene::kTagRank, 2);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getPosition(), Vec2(2086, 302));
    Label* head = nullptr;
    for (Node* child : rank->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) head = label;
    ASSERT_NE(head, nullptr);
    // Ranking 2 is named 榜单2 here, but the tile's own label holds only the first character; the
    // others hang below it as nested children.
    EXPECT_EQ(head->getString(), "榜");
    EXPECT_EQ(head->getSystemFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(head->getSystemFontSize(), 48);
    // Anchored at its top centre, the label hangs down from y 550, so its height does not shift
    // its upper edge.
    EXPECT_EQ(head->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(head->getPosition(), Vec2(90, 550));
}

// One label per character, each one a child of the one before; a new line starts under the
// previous label, left edges aligned, its top 10 above that label's bottom.
TEST(HorizontalSpacingTest, OneLabelPerCharacter) {
    nimbus_test::HeadlessApp app;
    // Four equally high wide characters give 3 breaks, one for each neighbouring pair. A value of
    // -1 leaves the number unchecked: in 电视A the heights may differ, and a break between unequal
    // heights is not counted below. An empty text still yields one label, with an empty string.
    struct Case {
        const char* text;
        std::vector<std::string> characters;
        int lineBreaks;  // checked breaks between equally high labels
    } cases[] = {
        {"热播榜单", {"热", "播", "榜", "单"}, 3},
        {"AB", {"A", "B"}, 1},
        {"电视A", {"电", "视", "A"}, -1},
        {"", {""}, 0},
        {"\xe7\x83", {"\xe7\x83"}, 0},  // a cut-off character keeps its bytes and reads no further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The last two arguments return in the checks below: -10 as the overlap of 10 between
        // lines, and 50 as the joint width from which two neighbours must stand on separate lines.
        Label* head = horizontalSpacingANDverticalSpacing(c.text, "Helvetica", 48, 0, -10, 50);
        ASSERT_NE(head, nullptr);
        std::vector<std::string> seen;
        Label* previous = nullptr;
        int breaks = 0;
        // Follows the chain from parent to child. No label may have more than one child, otherwise
        // the walk would miss a branch and the collected characters would prove nothing about it.
        for (Label* label = head; label;) {
            seen.push_back(label->getString());
            EXPECT_EQ(label->getSystemFontName(), "Helvetica");
            if (previous && label->getContentSize().width + previous->getContentSize().width >= 50 &&
                label->getContentSize().height == previous->getContentSize().height) {
                // Wide characters always break: left edge on the label above, top 10 above its bottom.
                const Vec2& p = label->getPosition();
                // Positions are relative to the parent label, whose lower left corner is (0, 0).
                // Taking off the anchor's share of the width gives the left edge, and adding the
                // share of the height above the anchor gives the top. Left 0 and top 10 therefore
                // mean aligned edges and an overlap of 10.
                EXPECT_FLOAT_EQ(p.x - label->getAnchorPoint().x * label->getContentSize().width, 0);
                EXPECT_FLOAT_EQ(p.y + (1 - label->getAnchorPoint().y) * label->getContentSize().height, 10);
                ++breaks;
            }
            previous = label;
            ASSERT_LE(label->getChildrenCount(), 1);
            label = label->getChildrenCount() ? dynamic_cast<Label*>(label->getChildren().at(0)) : nullptr;
        }
        EXPECT_EQ(seen, c.characters);
        if (c.lineBreaks >= 0) {
            // Without this count the position checks could pass by never having run.
            EXPECT_EQ(breaks, c.lineBreaks);
        }
    }
}

// A ranking name from the content service of any length: the tile lays out only the characters
// that fit its height. 10^5 characters once overflowed the stack entering the scene (one nesting
// level a label), and 10^7 bytes kept the main thread busy for minutes.
TEST_F(MainSceneTest, LongRankingNamesLayOutOnlyWhatFitsTheTile) {
    std::string cjk;
    // Each of these characters takes three bytes in UTF-8, so the name is 99,000 bytes long, about
    // the size of the 10^5 ASCII case but with a third of the characters.
    for (int n = 0; n < 33000; ++n) cjk += "榜";
    // whole says that the entire name must appear; otherwise only a beginning that fills the tile
    // is expected. None of the texts contains a quote or backslash, because homeJson() does not
    // escape the name.
    struct Case {
        const char* name;
        std::string text;
        bool whole;
    } cases[] = {
        {"10^5 ASCII", std::string(100000, 'A'), false},
        {"33,000 CJK", cjk, false},
        {"10^7 ASCII", std::string(10000000, 'A'), false},
        {"10^5 narrow, two a line", std::string(100000, 'i'), false},
        {"mixed widths", "电影" + std::string(300, 'W') + "\xe7\x83", false},
        {"short", "电视剧榜", true},
        {"short, cut-off last character", "电视\xe5\x89", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(show(homeJson(HomeCounts(), c.text)), nullptr);
        EXPECT_NE(tile(0, MainScene::kTagRecommend, 1), nullptr) << "the home screen is shown";
        Widget* rank = tile(0, MainScene::kTagRank, 1);
        ASSERT_NE(rank, nullptr);
        Label* head = nullptr;
        for (Node* child : rank->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) head = label;
        ASSERT_NE(head, nullptr);
        std::string shown;
        size_t labels = 0;
        // 1e9 stands for "no line yet". lineStep ends up as the distance between the last two
        // lines and stays 0 if there is only one.
        float lowest = 1e9f, lineStep = 0;
        for (Label* label = head; label; ++labels) {
            shown += label->getString();
            // Every label's coordinates are relative to the label before it, so its lower left
            // corner goes through world space to become a height within the tile. The small
            // tolerance in the next check absorbs rounding from the long chain of transforms.
            const float bottom = rank->convertToNodeSpace(label->convertToWorldSpace(Vec2(0, 0))).y;
            EXPECT_GE(bottom, -0.01f) << "label " << labels << " runs below the tile";
            // Labels on one line share a bottom, so only a drop of more than 1 counts as a new
            // line. Bottoms of 500, 500 and 455 set lowest to 500, leave it there, then give a
            // lineStep of 45 and a lowest of 455.
            if (bottom < lowest - 1) {
                if (lowest < 1e9f) lineStep = lowest - bottom;
                lowest = bottom;
            }
            ASSERT_LE(label->getChildrenCount(), 1);
            label = label->getChildrenCount() ? dynamic_cast<Label*>(label->getChildren().at(0)) : nullptr;
        }
        // The comparison gives 0 only if the joined labels are exactly the start of the name, so a
        // character skipped, doubled or out of order along the chain fails here.
        EXPECT_EQ(c.text.compare(0, shown.size(), shown), 0) << "a prefix, cut at a character boundary";
        EXPECT_LE(labels, kMaxCharacterLabels);
        if (c.whole) {
            // For the cut-off name this also requires its two stray bytes to come through the JSON
            // reader unchanged.
            EXPECT_EQ(shown, c.text);
        } else {
            EXPECT_GT(labels, 5u);
            // Proves that the layout did not stop early. With a last line at 20 and a step of 45,
            // another line would reach -25, below the tile's lower edge at 0.
            EXPECT_LT(lowest - lineStep, 0) << "one more line would leave the tile";
        }
    }
}

TEST_F(MainSceneTest, LiveAndPollTextsAndSwitch) {
    // Stored before the first show(), so the value is already there when each screen is built. No
    // poll text is stored, which is why that label is expected to be empty.
    engine::UserDefault::getInstance()->setStringForKey(PreferenceKey::MainLiveProgram, "新闻联播");
    struct Case {
        const char* liveSwitch;
        intptr_t word;
    } cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.liveSwitch);
        HomeCounts counts;
        counts.liveSwitch = c.liveSwitch;
        ASSERT_NE(show(homeJson(counts)), nullptr);
        Widget* live = home->getLiveTile();
        ASSERT_NE(live, nullptr);
        // The user data pointer carries the number itself and must not be dereferenced. Only the
        // switch text "1" gives 1; "2" and an empty text count as off, and the tile stays visible
        // either way.
        EXPECT_EQ(reinterpret_cast<intptr_t>(live->getUserData()), c.word);
        EXPECT_TRUE(live->isVisible());
        Label* programme = home->getLiveTitleLabel();
        EXPECT_EQ(programme->getString(), "新闻联播");
        EXPECT_EQ(programme->getDimensions(), Size(250, 70));
        EXPECT_EQ(programme->getAnchorPoint(), Vec2(0, 1));
        EXPECT_EQ(programme->getPosition(), Vec2(168, 130));
        EXPECT_EQ(home->getPollTitleLabel()->getString(), "");
    }
}

// Missing, empty or short lists leave their slots empty; the pages keep their widths.
TEST_F(MainSceneTest, ShortOrMissingHomeDataLeavesSlotsEmpty) {
    // The counts are the tiles expected for each reply. An entry whose strings are all empty is
    // still an entry and gets its tile, whereas a list of the wrong type counts as no list.
    struct Case {
        const char* name;
        std::string json;
        int recommendations, rankings, channels;
    } cases[] = {
        {"no lists", R"({"error":0,"data":{"switch":"1"}})", 0, 0, 0},
        {"empty lists", R"({"error":0,"data":{"recom":[],"rank":[],"channellist":[]}})", 0, 0, 0},
        {"lists of the wrong type", R"({"error":0,"data":{"recom":{},"rank":"x","channellist":7}})", 0, 0, 0},
        {"short lists", homeJson({2, 1, 5, "1"}), 2, 1, 5},
        {"empty strings",
         R"({"error":0,"data":{"recom":[{"id":"","title":"","desc":"","cover":""}],"rank":[{"name":""}],)"
         R"("channellist":[{"channelId":"","background":"","icon":""}]}})",
         1, 1, 1},
    };
    // The ranking check after the loop looks at the scene left running by the last case, so "empty
    // strings" has to stay at the end of the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(show(c.json), nullptr);
        EXPECT_EQ(countTag(home->getPageView()->getPage(0), MainScene::kTagRecommend), c.recommendations);
        EXPECT_EQ(countTag(home->getPageView()->getPage(0), MainScene::kTagRank), c.rankings);
        EXPECT_EQ(countTag(home->getPageView()->getPage(1), MainScene::kTagChannel), c.channels);
        EXPECT_EQ(home->getPageView()->getPage(0)->getContentSize().width, 4281);
        EXPECT_EQ(home->getPageView()->getPage(1)->getContentSize().width, 2893);
        EXPECT_NE(home->getLiveTile(), nullptr);
        // show() has let the first-focus delay pass, so the live tile must hold the focus by now,
        // whatever the lists contained.
        EXPECT_EQ(nimbus_test::focusedWidget(), home->getLiveTile()) << nimbus_test::focusDump();
    }
    // The empty ranking name still gives its one (empty) head label.
    Widget* rank = tile(0, MainScene::kTagRank, 1);
    ASSERT_NE(rank, nullptr);
    bool emptyHead = false;
    for (Node* child : rank->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) emptyHead = label->getString().empty();
    EXPECT_TRUE(emptyHead);
}

// Text that is no home reply at all: the screen still comes up with its fixed tiles.
TEST_F(MainSceneTest, NoHomeDataBuildsTheFixedScreen) {
    // show() returns the layer and not the parsed data, so it is expected to be non-null even for
    // text that cannot be parsed.
    ASSERT_NE(show("not json"), nullptr);
    EXPECT_EQ(countTag(home->getPageView()->getPage(0), MainScene::kTagRecommend), 0);
    EXPECT_NE(tile(2, MainScene::kTagSettings), nullptr);
    EXPECT_EQ(nimbus_test::focusedWidget(), home->getLiveTile()) << nimbus_test::focusDump();
    // With no data there is no switch text either, and the live tile carries 0, as it does for a
    // switch of "0".
    EXPECT_EQ(reinterpret_cast<intptr_t>(home->getLiveTile()->getUserData()), 0);
}
