// The font warm-up: from cold fonts to caches that the screens' fixed texts no longer miss, in
// slices of bounded work; and the splash screen that runs it, also when it leaves early.

#include "app/FontWarmup.h"

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "app/AppTestSupport.h"
#include "app/SplashScene.h"
#include "engine/render/FontRasterizer.h"
#include "engine/scene/Scene.h"
#include "app/ScreenRegistry.h"
#include "ui/widgets/LoadingUI.h"

using app_test::AppTest;
using engine::FontRasterizer;

namespace {

engine::TextDefinition definitionOf(const FontWarmup::Text& text) {
    engine::TextDefinition definition;
    definition.text = text.text;
    definition.fontName = text.font;
    definition.fontSize = text.size;
    return definition;
}

// Every cache miss the counters count, as one number per kind.
struct Misses {
    int queries, faces, loaded, rendered;
    explicit Misses(const FontRasterizer::Counters& c)
        : queries(c.fontQueries), faces(c.facesOpened), loaded(c.glyphsLoaded), rendered(c.glyphsRendered) {}
    bool operator==(const Misses& o) const {
        return queries == o.queries && faces == o.faces && loaded == o.loaded && rendered == o.rendered;
    }
};

std::ostream& operator<<(std::ostream& out, const Misses& m) {
    return out << "{queries " << m.queries << ", faces " << m.faces << ", glyphs loaded " << m.loaded
               << ", rendered " << m.rendered << "}";
}

Misses misses() { return Misses(FontRasterizer::getInstance()->counters()); }

// Slices until done, a little real time apart as frames are, so the fonts' start on its worker
// thread can finish. False if it never ends.
bool runToEnd(FontWarmup& warmup, double budgetMs) {
    for (int i = 0; i < 20000; ++i) {
        if (warmup.runSlice(budgetMs)) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

TEST(FontWarmupTest, LeavesEveryFixedTextWarmForTheLabelsAndTheRenderer) {
    FontRasterizer* fonts = FontRasterizer::getInstance();
    fonts->reset();
    FontWarmup warmup;
    const Misses cold = misses();
    ASSERT_TRUE(runToEnd(warmup, FontWarmup::kSliceBudgetMs));
    EXPECT_GT(warmup.getSliceCount(), 1) << "the whole warm-up ran in one slice";
    EXPECT_GT(misses().rendered, cold.rendered) << "the warm-up rendered nothing";

    // As the screens do it: labels measure (and count lines), the renderer rasterises.
    const Misses warm = misses();
    engine::TextBitmap bitmap;
    for (const FontWarmup::Text& text : FontWarmup::fixedTexts()) {
        const engine::TextDefinition definition = definitionOf(text);
        fonts->measure(definition);
        fonts->countLines(definition);
        fonts->rasterize(definition, bitmap);
        EXPECT_EQ(misses(), warm) << "\"" << text.text << "\" in \"" << text.font << "\" at " << text.size
                                  << " was not warm";
    }
    EXPECT_TRUE(warmup.runSlice()) << "a finished warm-up found more to do";
}

// With no time to spend, every slice still does one step, and never more than one glyph. The
// slow steps are the worker's: none is left for the slices.
TEST(FontWarmupTest, ASliceStopsWhenItsBudgetIsSpent) {
    FontRasterizer* fonts = FontRasterizer::getInstance();
    fonts->reset();
    FontWarmup warmup;
    ASSERT_FALSE(warmup.runSlice(0)) << "the first slice only starts the worker";
    for (int polls = 0; !fonts->startInBackground() && polls < 5000; ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(fonts->startInBackground()) << "the worker never finished";

    int glyphSlices = 0;
    Misses before = misses();
    bool done = false;
    while (!done && warmup.getSliceCount() < 20000) {
        done = warmup.runSlice(0);
        const Misses after = misses();
        const int slow = (after.queries - before.queries) + (after.faces - before.faces);
        const int rendered = after.rendered - before.rendered;
        EXPECT_EQ(slow, 0) << "slice " << warmup.getSliceCount() << " asked fontconfig or opened a face";
        EXPECT_LE(rendered, 1) << "slice " << warmup.getSliceCount() << " rendered " << rendered << " glyphs";
        if (rendered == 1) ++glyphSlices;
        before = after;
    }
    ASSERT_TRUE(done);
    EXPECT_GT(glyphSlices, static_cast<int>(FontWarmup::fixedTexts().size())) << "glyphs were not rendered one a slice";
}

// Text queued after the worker ran: its faces are opened by the slices, one slow step each.
TEST(FontWarmupTest, TextAddedLaterOpensItsFacesInTheSlices) {
    FontRasterizer* fonts = FontRasterizer::getInstance();
    fonts->reset();
    FontWarmup warmup;
    ASSERT_TRUE(runToEnd(warmup, FontWarmup::kSliceBudgetMs));
    const std::string family = "A Family The Screens Never Ask For";
    warmup.add("新片 New", family, 44);
    Misses before = misses();
    bool done = false;
    while (!done && warmup.getSliceCount() < 20000) {
        done = warmup.runSlice(0);
        const Misses after = misses();
        EXPECT_LE((after.queries - before.queries) + (after.faces - before.faces) + (after.rendered - before.rendered),
                  1) << "slice " << warmup.getSliceCount() << " did more than one step";
        before = after;
    }
    ASSERT_TRUE(done);
    const Misses warm = misses();
    engine::TextDefinition text;
    text.text = "新片 New";
    text.fontName = family;
    text.fontSize = 44;
    engine::TextBitmap bitmap;
    fonts->rasterize(text, bitmap);
    EXPECT_EQ(misses(), warm);
}

// Every screen built after the warm-up, with nothing from the content service: what it draws then is
// its fixed texts (and the loading view's), so a glyph the caches miss is a fixed text the screen
// does not list in its fixedTexts().
TEST_F(AppTest, EveryScreenFindsItsFixedTextsWarm) {
    FontRasterizer* fonts = FontRasterizer::getInstance();
    fonts->reset();
    FontWarmup warmup;
    ASSERT_TRUE(runToEnd(warmup, FontWarmup::kSliceBudgetMs));
    // Every list the warm-up gathers belongs to a registered screen (the loading view's shows on
    // all of them), and every registered screen's list is gathered.
    std::set<const FixedTexts*> registered{&LoadingUI::fixedTexts()};
    for (const ScreenEntry& screen : ScreenRegistry::screens()) registered.insert(&screen.fixedTexts());
    EXPECT_EQ(registered, std::set<const FixedTexts*>(FontWarmup::sources().begin(), FontWarmup::sources().end()));
    for (const ScreenEntry& screen : ScreenRegistry::screens()) {
        const Misses before = misses();
        engine::Scene* scene = screen.open(ScreenRegistry::sample(screen));
        ASSERT_NE(scene, nullptr) << screen.name;
        app.runScene(scene);
        for (int frame = 0; frame < 90; ++frame) {
            app.frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Misses after = misses();
        EXPECT_EQ(after.loaded - before.loaded, 0) << screen.name << " measured glyphs the warm-up left cold";
        EXPECT_EQ(after.rendered - before.rendered, 0) << screen.name << " rendered glyphs the warm-up left cold";
    }
}

class FontWarmupSplashTest : public AppTest {
protected:
    SplashScene* start() {
        engine::Scene* scene = SplashScene::scene();
        if (!scene) return nullptr;
        app.runScene(scene);
        return dynamic_cast<SplashScene*>(scene->getChildren().at(0));
    }
};

// No home data: the splash waits for good, and the warm-up ends on its own while it does.
TEST_F(FontWarmupSplashTest, TheSplashWarmsTheFontsWhileItWaits) {
    FontRasterizer::getInstance()->reset();
    SplashScene* splash = start();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->getFontWarmup(), nullptr);
    for (int frame = 0; frame < 2000 && splash->getFontWarmup(); ++frame) {
        app.frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(splash->getFontWarmup(), nullptr) << "the warm-up never finished";

    const Misses warm = misses();
    for (const FontWarmup::Text& text : FontWarmup::fixedTexts()) FontRasterizer::getInstance()->measure(definitionOf(text));
    EXPECT_EQ(misses(), warm) << "the splash's warm-up left fixed texts cold";
}

// The splash replaced while the warm-up is under way: no slice runs after it left (the fonts'
// worker still finishes its own start), and frames go on without it (under the sanitizers:
// nothing touches the freed screen).
TEST_F(FontWarmupSplashTest, ASplashThatLeavesEarlyStopsItsWarmup) {
    FontRasterizer* fonts = FontRasterizer::getInstance();
    fonts->reset();
    SplashScene* splash = start();
    ASSERT_NE(splash, nullptr);
    app.frames(2);
    // Over two hundred glyphs, at most one slice since the worker came up: two frames cannot have finished.
    ASSERT_NE(splash->getFontWarmup(), nullptr);

    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    app.frames(1);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    const int rendered = misses().rendered;
    for (int polls = 0; !fonts->startInBackground() && polls < 5000; ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Misses left = misses();
    for (int frame = 0; frame < 30; ++frame) {
        app.frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(misses(), left) << "the warm-up went on after the splash left";
    EXPECT_EQ(left.rendered, rendered) << "glyphs were rendered after the splash left";
}

}  // namespace
