// The focus look shared by the detail buttons and the related cells.
#include <gtest/gtest.h>

#include <functional>

#include "DetailTestScreen.h"
#include "engine/ui/ImageView.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/RelateView.h"

namespace {

using detail_test::DetailWidgetTest;
using detail_test::LogCapture;

// One row per widget class, so that the same test body runs for both. The functions hide the casts
// to the concrete class, because the tests hold the object only as a Widget.
struct Look {
    const char* name;
    std::function<engine::ui::Widget*()> make;
    std::function<void(engine::ui::Widget*, bool)> focus;
    std::function<bool(engine::ui::Widget*)> shadowVisible;
    float scale;
    const char* logLine;
};

// The casts in a row are unchecked and valid only for objects made by the same row. The log lines
// contain tag 7, so a test that looks for them has to set this tag first.
const Look kLooks[] = {
    {"DetailButton", [] { return static_cast<engine::ui::Widget*>(DetailButton::create()); },
     [](engine::ui::Widget* w, bool f) { static_cast<DetailButton*>(w)->hasFocusChange(f); },
     [](engine::ui::Widget* w) { return static_cast<DetailButton*>(w)->getShadowImage()->isVisible(); }, 1.2f,
     "DetailButton tag : 7"},
    {"RelateView", [] { return static_cast<engine::ui::Widget*>(RelateView::create()); },
     [](engine::ui::Widget* w, bool f) { static_cast<RelateView*>(w)->hasFocusChange(f); },
     [](engine::ui::Widget* w) { return static_cast<RelateView*>(w)->getShadowImage()->isVisible(); }, 1.15f,
     "RelateView tag : 7"},
};

using DetailFocusLookTest = DetailWidgetTest;

TEST_F(DetailFocusLookTest, GainRaisesAndGrowsLossLowersAndShrinks) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        detail_test::Screen s = detail_test::makeScreen();
        engine::ui::Widget* neighbour = nimbus_test::tile(8, engine::Rect(0, 0, 10, 10));
        s.root->addChild(neighbour);
        engine::ui::Widget* w = look.make();
        w->setTag(7);
        s.root->addChild(w);
        app.runScene(s.scene);
        EXPECT_TRUE(look.shadowVisible(w)) << "shown from creation";

        LogCapture log;
        // The focus change is called directly, so the look is tested without moving the real
        // focus.
        look.focus(w, true);
        EXPECT_TRUE(log.contains(look.logLine));
        EXPECT_TRUE(look.shadowVisible(w));
        EXPECT_EQ(100, w->getLocalZOrder());
        EXPECT_EQ(w, s.root->getChildren().back()) << "drawn above its neighbours";
        // Halfway through, the scale has to lie between the two sizes, which proves that it is
        // animated and not set at once. After 0.2 in total it has arrived.
        app.advance(0.1f);
        EXPECT_GT(w->getScale(), 1.0f);
        EXPECT_LT(w->getScale(), look.scale);
        app.advance(0.1f);
        EXPECT_NEAR(look.scale, w->getScale(), 1e-4);

        // Removes the line written by the gain, so that the following check sees only what the
        // loss logs.
        log.lines.clear();
        look.focus(w, false);
        EXPECT_TRUE(log.lines.empty()) << "only a gain is logged";
        // The shadow was visible from creation without any focus, so the first loss is what hides
        // it.
        EXPECT_FALSE(look.shadowVisible(w));
        EXPECT_EQ(0, w->getLocalZOrder());
        app.advance(0.2f);
        EXPECT_NEAR(1.0f, w->getScale(), 1e-4);
    }
}

TEST_F(DetailFocusLookTest, QuickLossWhileGrowingEndsAtNormalSize) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        detail_test::Screen s = detail_test::makeScreen();
        engine::ui::Widget* w = look.make();
        s.root->addChild(w);
        app.runScene(s.scene);
        look.focus(w, true);
        app.advance(0.1f);
        look.focus(w, false);
        // The loss arrives after 0.1, while the widget is still growing, so both actions change
        // the scale at the same time for a while.
        EXPECT_EQ(2, w->getNumberOfRunningActions()) << "the earlier scale is not stopped";
        app.advance(0.1f);  // the growing action ends here; the shrinking one still runs after it
        EXPECT_LT(w->getScale(), look.scale);
        // The loss is now 0.25 old and both actions have ended. The shrinking one started later
        // and ran on alone at the end, so its target of 1.0 is what remains.
        app.advance(0.15f);
        EXPECT_NEAR(1.0f, w->getScale(), 1e-4);
        EXPECT_EQ(0, w->getNumberOfRunningActions());
    }
}

}  // namespace
