// The virtualized list under the remote control, on the virtual clock: focus moves, page flips,
// the recycled window of cells, more data arriving, and bad adapters.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/UIBaseAdapter.h"
#include "ui/widgets/UIList.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;
using nimbus_test::focusDump;
using nimbus_test::focusedWidget;
using nimbus_test::press;
using nimbus_test::release;
using KeyCode = engine::EventKeyboard::KeyCode;

constexpr KeyCode R = KeyCode::KEY_RIGHT_ARROW;
constexpr KeyCode L = KeyCode::KEY_LEFT_ARROW;

// Plain cells; remembers which position each cell was last bound to and how many it made.
// A list that knows the count asks for no position outside it: such a call fails the test, unless
// the test itself changed the count behind the list's back.
class CountingAdapter : public UIBaseAdapter {
public:
    explicit CountingAdapter(int count) : count(count) {}
    int getCount() override { return count; }
    Widget* getView(Widget* reuse, int position) override {
        ++calls;
        const bool outside = position < 0 || position >= count;
        if (outside && !countChangedUnannounced)
            ADD_FAILURE() << "the list asked for position " << position << " of " << count << " items";
        if (outside || refused.count(position))
            return nullptr;
        Widget* cell = reuse;
        if (!cell) {
            cell = Layout::create();
            ++created;
        }
        bound[cell] = position;
        return cell;
    }

    int count;
    bool countChangedUnannounced = false;
    int created = 0;
    int calls = 0;
    std::set<int> refused;
    std::map<Widget*, int> bound;
};

int focusedTag() {
    Widget* w = focusedWidget();
    return w ? w->getTag() : -1;
}

float cellX(int position) {
    return 175.0f + 360.0f * position + 60.0f;
}

class UIListTest : public nimbus_test::HeadlessTest {
protected:
    // A screen whose top container holds the list where the channel screen puts it.
    void build(int count, std::set<int> refused = {}, int itemWidth = 0, int perPage = 0) {
        adapter = std::make_unique<CountingAdapter>(count);
        adapter->refused = std::move(refused);
        scene = engine::Scene::create();
        layer = UILayer::create();
        scene->addChild(layer);
        top = nimbus_test::box(1, Rect(0, 0, 1920, 1080));
        layer->addChild(top);
        list = UIList::create();
        list->setAnchorPoint(Vec2(0.5f, 0.5f));
        list->setPosition(960, 550);
        list->setTag(1002);
        top->addChild(list);
        if (itemWidth) list->setItemWidth(itemWidth);
        if (perPage) list->setSinglePageNumber(perPage);
        list->setAdapter(adapter.get());
        app.runScene(scene);
        list->requestFocus(0);
    }

    // A key press, then enough time for any page flip (0.6 s) to end.
    bool key(KeyCode code) {
        const bool consumed = press(code);
        release(code);
        app.advance(0.7f);
        return consumed;
    }

    // Every cell in the list shows the position of its tag, sits where that position belongs,
    // and every position of the window has its cell.
    void expectConsistentWindow() {
        EXPECT_LE(list->getChildrenCount(), 20);
        for (engine::Node* child : list->getChildren()) {
            auto* cell = static_cast<Widget*>(child);
            EXPECT_EQ(adapter->bound[cell], cell->getTag()) << "cell bound to another position than its tag";
            EXPECT_FLOAT_EQ(cellX(cell->getTag()), cell->getPositionX()) << "cell of " << cell->getTag();
        }
        for (int p = list->getVisiableStart(); p <= list->getVisiableEnd(); ++p) {
            Widget* cell = list->getRecordedCell(p);
            ASSERT_NE(nullptr, cell) << "no cell for window position " << p;
            EXPECT_EQ(p, cell->getTag());
        }
    }

    std::unique_ptr<CountingAdapter> adapter;
    engine::Scene* scene = nullptr;
    UILayer* layer = nullptr;
    Layout* top = nullptr;
    UIList* list = nullptr;
};

TEST_F(UIListTest, SetAdapterBindsThePoolAtFixedPitch) {
    build(100);
    EXPECT_EQ(20, adapter->created);
    EXPECT_EQ(20, list->getChildrenCount());
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(19, list->getVisiableEnd());
    EXPECT_EQ(1800, list->getPageStride());
    EXPECT_FLOAT_EQ(1920, list->getContentSize().width);
    EXPECT_FLOAT_EQ(480, list->getContentSize().height);
    EXPECT_FLOAT_EQ(360.0f * 100 + 120, list->getInnerContainerSize().width);
    Widget* cell = list->getRecordedCell(7);
    ASSERT_NE(nullptr, cell);
    EXPECT_TRUE(cell->isFocusEnabled());
    EXPECT_TRUE(cell->isTouchEnabled());
    EXPECT_EQ(Vec2(0.5f, 0.5f), cell->getAnchorPoint());
    EXPECT_FLOAT_EQ(350, cell->getContentSize().width);
    EXPECT_FLOAT_EQ(480, cell->getContentSize().height);
    EXPECT_FLOAT_EQ(240, cell->getPositionY());
    expectConsistentWindow();
    EXPECT_EQ(0, focusedTag()) << focusDump();
}

// Focus after each key, the page the content is headed to, and the bound window.
TEST_F(UIListTest, KeyScriptFlipsPagesAndMovesTheWindow) {
    build(100);
    Widget* firstCells[5];
    for (int i = 0; i < 5; ++i) firstCells[i] = list->getRecordedCell(i);

    struct Step {
        KeyCode key;
        int focus;
        float destinationX;
        int start, end;
    };
    const Step script[] = {
        {R, 1, 0, 0, 19},     {R, 2, 0, 0, 19},     {R, 3, 0, 0, 19},      {R, 4, 0, 0, 19},
        {R, 9, -1800, 0, 19},  // right edge of page 0: flip, focus stays at the right edge
        {L, 8, -1800, 0, 19},  {L, 7, -1800, 0, 19}, {L, 6, -1800, 0, 19}, {L, 5, -1800, 0, 19},
        {L, 0, 0, 0, 19},  // left edge of page 1: flip back to the same column of page 0
        {R, 1, 0, 0, 19},     {R, 2, 0, 0, 19},     {R, 3, 0, 0, 19},      {R, 4, 0, 0, 19},
        {R, 9, -1800, 0, 19},
        {R, 14, -3600, 5, 24},  // 14 − 0 > 10: the oldest page of cells now shows 20 … 24
        {R, 19, -5400, 10, 29},
        {L, 18, -5400, 10, 29}, {L, 17, -5400, 10, 29}, {L, 16, -5400, 10, 29}, {L, 15, -5400, 10, 29},
        {L, 10, -3600, 5, 24},  // 29 − 10 > 10 and the window does not start at 0: back by a page
        {L, 5, -1800, 0, 19},
    };
    int step = 0;
    for (const Step& s : script) {
        EXPECT_TRUE(key(s.key)) << "step " << step << ": direction keys are consumed by a list wider than the view";
        EXPECT_EQ(s.focus, focusedTag()) << "step " << step << ": focus at " << focusDump();
        EXPECT_FLOAT_EQ(s.destinationX, list->getAutoScrollDestination().x) << "step " << step;
        EXPECT_FLOAT_EQ(s.destinationX, list->getInnerContainerPosition().x) << "step " << step << ": flip ended";
        EXPECT_EQ(s.start, list->getVisiableStart()) << "step " << step;
        EXPECT_EQ(s.end, list->getVisiableEnd()) << "step " << step;
        if (s.focus == 14) {
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(firstCells[i], list->getRecordedCell(20 + i)) << "position " << 20 + i;
                EXPECT_EQ(20 + i, firstCells[i]->getTag());
            }
        }
        expectConsistentWindow();
        ++step;
    }
    EXPECT_EQ(20, adapter->created);
}

TEST_F(UIListTest, WalkToTheEndAndBackNeverGrowsThePool) {
    build(100);
    // 0 → 4 one by one, then one page per press: 9, 14, …, 99.
    std::vector<int> expected = {1, 2, 3, 4};
    for (int p = 9; p <= 99; p += 5) expected.push_back(p);
    for (int want : expected) {
        key(R);
        ASSERT_EQ(want, focusedTag()) << focusDump();
        ASSERT_LE(adapter->created, 20);
    }
    EXPECT_EQ(80, list->getVisiableStart());
    EXPECT_EQ(99, list->getVisiableEnd());
    expectConsistentWindow();

    // Right on the last item (last column): stays, and scrolls again to its own page.
    EXPECT_TRUE(press(R));
    EXPECT_EQ(99, focusedTag()) << focusDump();
    EXPECT_TRUE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(-34200, list->getAutoScrollDestination().x);
    release(R);
    app.advance(0.7f);

    // 98 → 99 inside the last page.
    key(L);
    ASSERT_EQ(98, focusedTag()) << focusDump();
    key(R);
    EXPECT_EQ(99, focusedTag()) << focusDump();

    // And all the way back: 98, 97, 96, 95, then a page per press; every page of cells is rebound.
    for (int p = 99; p > 0;) {
        const int want = p % 5 == 0 ? p - 5 : p - 1;
        key(L);
        ASSERT_EQ(want, focusedTag()) << "left from " << p << ": " << focusDump();
        p = want;
    }
    EXPECT_EQ(0, focusedTag()) << focusDump();
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(19, list->getVisiableEnd());
    EXPECT_TRUE(key(L)) << "left on the first item is still consumed";
    EXPECT_EQ(0, focusedTag());
    expectConsistentWindow();
    EXPECT_EQ(20, adapter->created);
    EXPECT_EQ(20, list->getChildrenCount());
}

// The last move of the window binds only what is left: with a count one short of a page beyond the
// window's end (99: the window ends at 94, four are left) it must stop at 98, not ask for 99.
TEST_F(UIListTest, WalkToTheEndForEveryLengthOfTheLastPage) {
    std::vector<std::unique_ptr<CountingAdapter>> earlier;  // the replaced screens may still hold theirs
    for (int count : {96, 97, 98, 99, 100, 44}) {
        SCOPED_TRACE("count " + std::to_string(count));
        if (adapter) earlier.push_back(std::move(adapter));
        build(count);
        for (int presses = 0; presses < count && focusedTag() != count - 1; ++presses) key(R);
        ASSERT_EQ(count - 1, focusedTag()) << focusDump();
        EXPECT_EQ(count - 1, list->getVisiableEnd());
        expectConsistentWindow();
        for (int presses = 0; presses < count && focusedTag() != 0; ++presses) key(L);
        EXPECT_EQ(0, focusedTag()) << focusDump();
        expectConsistentWindow();
        EXPECT_EQ(20, adapter->created);
    }
}

TEST_F(UIListTest, KeysDuringAPageFlipAreSwallowed) {
    build(100);
    for (int i = 0; i < 4; ++i) key(R);
    ASSERT_EQ(4, focusedTag());
    ASSERT_TRUE(press(R));
    release(R);
    ASSERT_EQ(9, focusedTag());
    app.advance(0.3f);  // half-way through the 0.6 s flip
    ASSERT_TRUE(list->isAutoScrolling());
    EXPECT_TRUE(press(L)) << "swallowed, not handed to the screen";
    EXPECT_TRUE(press(R));
    EXPECT_EQ(9, focusedTag()) << focusDump();
    app.advance(0.4f);
    EXPECT_FALSE(list->isAutoScrolling());
    key(L);
    EXPECT_EQ(8, focusedTag()) << "keys work again once the flip ended: " << focusDump();
}

TEST_F(UIListTest, FocusedCellIsRaisedAndZoomedAndReportedToTheListeners) {
    build(100);
    std::vector<std::string> selected;
    std::vector<std::pair<Widget*, int>> clicks;
    list->setOnSelectedListener([&](Widget* cell, bool gained) {
        selected.push_back(std::to_string(cell->getTag()) + (gained ? "+" : "-"));
    });
    list->setOnItemClickListener([&](Widget* cell, int position) { clicks.emplace_back(cell, position); });
    app.advance(0.3f);
    Widget* first = list->getRecordedCell(0);
    Widget* second = list->getRecordedCell(1);
    EXPECT_EQ(1, first->getLocalZOrder());
    EXPECT_FLOAT_EQ(1.1f, first->getScale());

    key(R);
    EXPECT_EQ((std::vector<std::string>{"0-", "1+"}), selected);
    EXPECT_EQ(0, first->getLocalZOrder());
    EXPECT_FLOAT_EQ(1.0f, first->getScale());
    EXPECT_EQ(1, second->getLocalZOrder());
    EXPECT_FLOAT_EQ(1.1f, second->getScale());

    // OK acts on its release and reports the cell with its position.
    EXPECT_FALSE(press(KeyCode::KEY_DPAD_CENTER));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(release(KeyCode::KEY_DPAD_CENTER));
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(second, clicks[0].first);
    EXPECT_EQ(1, clicks[0].second);
}

TEST_F(UIListTest, QuickFocusChangesEndOnTheRightScale) {
    build(100);
    Widget* first = list->getRecordedCell(0);
    // Gain, lose and gain again within one zoom: the last one wins.
    press(R);
    app.frames(2);
    press(L);
    app.advance(0.5f);
    EXPECT_EQ(0, focusedTag());
    EXPECT_FLOAT_EQ(1.1f, first->getScale());
    EXPECT_FLOAT_EQ(1.0f, list->getRecordedCell(1)->getScale());
}

TEST_F(UIListTest, ScrollListenerNearTheEndAndFurtherPages) {
    build(100);
    std::vector<int> calledAt;
    list->setOnScrollListener([&] {
        calledAt.push_back(focusedTag());
        // The owner loads the next page of 40 at once, as a cached reply would.
        if (adapter->count < 140) {
            adapter->count = 140;
            list->notifyDataChange(140);
        }
    });
    for (int i = 0; i < 4; ++i) key(R);
    for (int p = 9; p <= 94; p += 5) {
        key(R);
        ASSERT_EQ(p, focusedTag()) << focusDump();
    }
    // Far from the end (36120 wide content, headed to −30600 and nearer) nothing was asked.
    EXPECT_TRUE(calledAt.empty()) << calledAt.size();
    // The press from 94 (page 18: 36120 − 32400 ≤ 2 × 1920) asks, gets 40 more and flips on.
    key(R);
    ASSERT_EQ((std::vector<int>{94}), calledAt);
    EXPECT_EQ(99, focusedTag()) << focusDump();
    EXPECT_EQ(140, list->getItemCount());
    EXPECT_FLOAT_EQ(360.0f * 140 + 120, list->getInnerContainerSize().width);
    EXPECT_EQ(90, list->getVisiableStart());
    EXPECT_EQ(109, list->getVisiableEnd());
    expectConsistentWindow();
    for (int p = 104; p <= 139; p += 5) {
        key(R);
        ASSERT_EQ(p, focusedTag()) << focusDump();
    }
    EXPECT_EQ(139, list->getVisiableEnd());
    expectConsistentWindow();
    EXPECT_EQ(20, adapter->created);
    // Near the new end it asks on every right press, also on the last item.
    key(R);
    EXPECT_EQ(139, focusedTag());
    EXPECT_EQ((std::vector<int>{94, 134, 139}), calledAt);
}

TEST_F(UIListTest, NotifyWithTheWindowShortOfTheOldEndStartsOver) {
    build(100);
    for (int i = 0; i < 6; ++i) key(R);  // focus 14, page 2
    ASSERT_EQ(14, focusedTag());
    adapter->count = 60;
    list->notifyDataChange(60);
    app.advance(0.2f);
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(19, list->getVisiableEnd());
    EXPECT_FLOAT_EQ(0, list->getInnerContainerPosition().x);
    EXPECT_EQ(0, list->getCurrent());
    EXPECT_EQ(20, list->getChildrenCount());
    expectConsistentWindow();
    list->requestFocus(0);
    EXPECT_EQ(0, focusedTag()) << focusDump();
}

TEST_F(UIListTest, FewItemsMoveByTheScreenWideRule) {
    build(3);
    EXPECT_EQ(3, list->getChildrenCount());
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(2, list->getVisiableEnd());
    EXPECT_FALSE(list->canScroll());
    EXPECT_TRUE(key(R));
    EXPECT_EQ(1, focusedTag()) << focusDump();
    EXPECT_TRUE(key(R));
    EXPECT_EQ(2, focusedTag()) << focusDump();
    EXPECT_FALSE(key(R)) << "nothing to the right: the key goes back to the host";
    EXPECT_EQ(2, focusedTag()) << focusDump();
    EXPECT_FALSE(key(KeyCode::KEY_DOWN_ARROW));
    EXPECT_EQ(2, focusedTag()) << focusDump();
}

TEST_F(UIListTest, ComesBackAtTheSamePageAfterAnotherScreen) {
    build(100);
    for (int i = 0; i < 5; ++i) key(R);
    ASSERT_EQ(9, focusedTag());
    // Leave in the middle of the next flip.
    press(R);
    release(R);
    app.frames(3);
    ASSERT_TRUE(list->isAutoScrolling());
    engine::Scene* other = engine::Scene::create();
    other->addChild(UILayer::create());
    engine::Director::getInstance()->pushScene(other);
    app.advance(0.5f);
    engine::Director::getInstance()->popScene();
    app.frames(2);
    EXPECT_FLOAT_EQ(-3600, list->getInnerContainerPosition().x) << "the page it was flipping to";
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_EQ(14, focusedTag()) << focusDump();
    key(R);
    EXPECT_EQ(19, focusedTag()) << focusDump();
}

TEST_F(UIListTest, ScrollToLeftRebuildsFromTheFirstItem) {
    build(100);
    for (int i = 0; i < 8; ++i) key(R);  // 24
    ASSERT_EQ(24, focusedTag());
    list->scrollToLeft(0.1f, false, 0);
    app.advance(0.2f);
    EXPECT_FLOAT_EQ(0, list->getInnerContainerPosition().x);
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(19, list->getVisiableEnd());
    expectConsistentWindow();
    for (engine::Node* child : list->getChildren()) {
        EXPECT_FLOAT_EQ(1.0f, child->getScale()) << "cell " << child->getTag() << " kept its zoom";
    }
    EXPECT_EQ(20, adapter->created);
    list->requestFocus(0);
    EXPECT_EQ(0, focusedTag()) << focusDump();
    key(R);
    EXPECT_EQ(1, focusedTag()) << focusDump();
}

// Bad input: defined, logged, never a crash.
class UIListBadInputTest : public UIListTest {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override { engine::setLogSink(nullptr); }
    bool logged(const std::string& part) const {
        for (const auto& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logs;
};

TEST_F(UIListBadInputTest, IgnoredCalls) {
    build(100);
    list->setAdapter(nullptr);
    EXPECT_EQ(adapter.get(), list->getAdapter());
    EXPECT_TRUE(logged("setAdapter(nullptr)"));
    for (int count : {0, -5}) {
        list->notifyDataChange(count);
        EXPECT_EQ(100, list->getItemCount()) << count;
    }
    EXPECT_TRUE(logged("notifyDataChange(-5) ignored"));
    list->requestFocus(500);
    list->requestFocus(-1);
    EXPECT_EQ(0, focusedTag()) << focusDump();
    EXPECT_TRUE(logged("no cell for position 500"));
    expectConsistentWindow();
}

TEST_F(UIListBadInputTest, ListWithoutAnAdapter) {
    scene = engine::Scene::create();
    layer = UILayer::create();
    scene->addChild(layer);
    list = UIList::create();
    layer->addChild(list);
    app.runScene(scene);
    list->notifyDataChange(10);
    list->reset(0);
    list->requestFocus(0);
    list->scrollToLeft(0.1f, false, 0);
    EXPECT_FALSE(press(R));
    EXPECT_EQ(0, list->getItemCount());
    EXPECT_EQ(0, list->getChildrenCount());
}

TEST_F(UIListBadInputTest, AdapterShrinksBelowTheFocusedPosition) {
    build(100);
    for (int i = 0; i < 6; ++i) key(R);
    ASSERT_EQ(14, focusedTag());
    adapter->count = 10;  // the owner forgot to tell the list
    adapter->countChangedUnannounced = true;
    EXPECT_TRUE(key(R));
    EXPECT_EQ(19, focusedTag()) << focusDump();
    EXPECT_TRUE(logged("no cell for position 25"));
    for (int i = 0; i < 4; ++i) key(R);
    key(L);
    EXPECT_LE(list->getChildrenCount(), 20);
    // Told at last: it starts over with what there is.
    list->notifyDataChange(10);
    EXPECT_EQ(10, list->getItemCount());
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(9, list->getVisiableEnd());
    EXPECT_EQ(10, list->getChildrenCount());
    list->requestFocus(0);
    EXPECT_EQ(0, focusedTag()) << focusDump();
    for (int i = 0; i < 12; ++i) key(R);
    EXPECT_EQ(9, focusedTag()) << focusDump();
    EXPECT_EQ(20, adapter->created);
}

TEST_F(UIListBadInputTest, AdapterWithoutCellsForSomePositions) {
    build(100, {3, 22});
    EXPECT_EQ(19, list->getChildrenCount()) << "position 3 left empty";
    EXPECT_EQ(nullptr, list->getRecordedCell(3));
    EXPECT_TRUE(logged("no cell for position 3"));
    for (int i = 0; i < 30; ++i) key(R);
    EXPECT_GT(focusedTag(), 60) << focusDump();
    for (int i = 0; i < 30; ++i) key(L);
    EXPECT_GE(focusedTag(), 0) << focusDump();
}

// The window of the brief's example: focus put on 14 directly, then right.
TEST_F(UIListTest, RightOnFourteenMovesTheOldestPageOfCells) {
    build(100);
    Widget* firstCells[5];
    for (int i = 0; i < 5; ++i) firstCells[i] = list->getRecordedCell(i);
    list->requestFocus(14);
    app.advance(0.5f);
    ASSERT_EQ(14, focusedTag()) << focusDump();
    EXPECT_TRUE(key(R));
    EXPECT_EQ(19, focusedTag()) << focusDump();
    EXPECT_FLOAT_EQ(-5400, list->getInnerContainerPosition().x);
    EXPECT_EQ(5, list->getVisiableStart());
    EXPECT_EQ(24, list->getVisiableEnd());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(20 + i, firstCells[i]->getTag()) << "cell of " << i;
    expectConsistentWindow();
}

TEST_F(UIListTest, SecondAdapterReplacesTheCells) {
    build(100);
    CountingAdapter other(50);
    list->setAdapter(&other);
    EXPECT_EQ(20, list->getChildrenCount());
    EXPECT_EQ(50, list->getItemCount());
    for (engine::Node* child : list->getChildren()) {
        EXPECT_TRUE(other.bound.count(static_cast<Widget*>(child))) << "a cell of the first adapter is left";
    }
}

// The short-video screen's geometry: 600 wide cells, three to a page, a pool of 12.
TEST_F(UIListTest, ShortVideoGeometryPagesByThree) {
    build(50, {}, 600, 3);
    EXPECT_EQ(12, list->getPoolSize());
    EXPECT_EQ(12, adapter->created);
    EXPECT_EQ(1830, list->getPageStride());
    EXPECT_FLOAT_EQ(610.0f * 50 + 120, list->getInnerContainerSize().width);
    EXPECT_FLOAT_EQ(300 + 610 * 4 + 60, list->getRecordedCell(4)->getPositionX());
    struct Step {
        KeyCode key;
        int focus;
        float destinationX;
        int start, end;
    };
    const Step script[] = {
        {R, 1, 0, 0, 11},      {R, 2, 0, 0, 11},
        {R, 5, -1830, 0, 11},  // last column: flip by three
        {R, 8, -3660, 3, 14},  // 8 − 0 > 6: three cells move ahead
        {L, 7, -3660, 3, 14},  {L, 6, -3660, 3, 14},
        {L, 3, -1830, 0, 11},  // 14 − 3 > 6 and the window does not start at 0
    };
    int step = 0;
    for (const Step& s : script) {
        EXPECT_TRUE(key(s.key)) << "step " << step;
        EXPECT_EQ(s.focus, focusedTag()) << "step " << step << ": focus at " << focusDump();
        EXPECT_FLOAT_EQ(s.destinationX, list->getInnerContainerPosition().x) << "step " << step;
        EXPECT_EQ(s.start, list->getVisiableStart()) << "step " << step;
        EXPECT_EQ(s.end, list->getVisiableEnd()) << "step " << step;
        ++step;
    }
    for (engine::Node* child : list->getChildren()) {
        auto* cell = static_cast<Widget*>(child);
        EXPECT_EQ(adapter->bound[cell], cell->getTag());
        EXPECT_FLOAT_EQ(300 + 610.0f * cell->getTag() + 60, cell->getPositionX()) << "cell of " << cell->getTag();
    }
    EXPECT_EQ(12, adapter->created);
}

// Touch is not used with the remote, but a stray drag must not break the paging.
TEST_F(UIListTest, DragDoesNotMoveTheListAndItsEndMayMoveTheWindow) {
    build(100);
    for (int i = 0; i < 8; ++i) key(R);
    ASSERT_EQ(24, focusedTag());
    ASSERT_EQ(15, list->getVisiableStart());
    const float x = list->getInnerContainerPosition().x;
    ASSERT_FLOAT_EQ(-7200, x);

    // A tap: nothing moves, nothing starts.
    list->handlePressLogic(Vec2(1000, 550));
    list->handleReleaseLogic(Vec2(1000, 550));
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_EQ(15, list->getVisiableStart());

    // A slow drag: the content stays under the finger, the release starts the inertia scroll, and
    // the window steps back a page (the content lies left of the window's middle cell).
    list->handlePressLogic(Vec2(1000, 550));
    list->handleMoveLogic(Vec2(400, 550));
    EXPECT_FLOAT_EQ(x, list->getInnerContainerPosition().x);
    app.advance(0.1f);
    list->handleReleaseLogic(Vec2(300, 550));
    EXPECT_TRUE(list->isAutoScrolling());
    EXPECT_EQ(10, list->getVisiableStart());
    EXPECT_EQ(29, list->getVisiableEnd());
    expectConsistentWindow();
    EXPECT_EQ(20, adapter->created);
}

}  // namespace

namespace {

// Owners may drop the list from inside its own listeners (a screen switching content).
TEST_F(UIListBadInputTest, ListenersThatRemoveTheList) {
    struct Case {
        const char* name;
        void (*install)(UIList* list);
        KeyCode key;
        bool pressOnly;
    };
    const Case cases[] = {
        {"scroll listener", [](UIList* l) { l->setOnScrollListener([l] { l->removeFromParent(); }); }, R, true},
        {"selected listener",
         [](UIList* l) { l->setOnSelectedListener([l](Widget*, bool gained) { if (gained) l->removeFromParent(); }); },
         R, true},
        {"item-click listener",
         [](UIList* l) { l->setOnItemClickListener([l](Widget*, int) { l->removeFromParent(); }); },
         KeyCode::KEY_DPAD_CENTER, false},
    };
    for (const Case& c : cases) {
        build(100);
        // Near the end, so that the scroll listener is asked.
        for (int p = 0; p < 23 && focusedTag() < 94; ++p) key(R);
        engine::RetainScope keepList(list);  // the test still looks at it afterwards
        c.install(list);
        press(c.key);
        if (!c.pressOnly) release(c.key);
        app.frames(2);
        EXPECT_EQ(nullptr, list->getParent()) << c.name;
        EXPECT_FALSE(press(R)) << c.name << ": focus at " << focusDump();
    }
}

}  // namespace

namespace {

TEST_F(UIListBadInputTest, CellOutlivingItsList) {
    build(100);
    Widget* cell = list->getRecordedCell(3);
    engine::RetainScope keepCell(cell);
    top->removeChild(list);
    app.frames(1);
    EXPECT_EQ(nullptr, cell->getParent());
    EXPECT_TRUE(cell->requestFocus()) << "focus listener left pointing at the gone list";
    engine::EventKeyboard ok(KeyCode::KEY_DPAD_CENTER, false);
    EXPECT_FALSE(cell->dispatchKeyEvent(&ok)) << "click listener left pointing at the gone list";
}

}  // namespace

namespace {

// A first page smaller than the pool: the next page fills the pool with new cells, then recycles.
TEST_F(UIListTest, SmallFirstPageGrowsToThePool) {
    build(10);
    ASSERT_EQ(10, adapter->created);
    ASSERT_EQ(9, list->getVisiableEnd());
    adapter->count = 30;
    list->notifyDataChange(30);
    EXPECT_EQ(20, adapter->created);
    EXPECT_EQ(20, list->getChildrenCount());
    EXPECT_EQ(0, list->getVisiableStart());
    EXPECT_EQ(19, list->getVisiableEnd());
    EXPECT_FLOAT_EQ(360.0f * 30 + 120, list->getInnerContainerSize().width);
    expectConsistentWindow();
    EXPECT_EQ(0, focusedTag()) << "the focus stays where it was: " << focusDump();
    const int walk[] = {1, 2, 3, 4, 9, 14, 19, 24, 29, 29};
    for (int want : walk) {
        key(R);
        ASSERT_EQ(want, focusedTag()) << focusDump();
    }
    EXPECT_EQ(29, list->getVisiableEnd());
    expectConsistentWindow();
    EXPECT_EQ(20, adapter->created);
}

}  // namespace
