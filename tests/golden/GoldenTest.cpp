// Every screen of the tour and every widget of the gallery, as a viewer sees them, held against the
// pictures checked in below tests/golden/ (scripts/golden --update records them anew).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "GoldenCheck.h"
#include "ScriptRunner.h"
#include "Simulator.h"
#include "Tour.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "scenes/MainScene.h"
#include "support/TestPaths.h"

namespace {

// A quarter of the screen each way (480 x 270). An edge that another rasterizer or a font's
// hinting puts one pixel over changes a reduced pixel by at most a quarter of the edge's contrast
// (64 of 255), so the channel tolerance is just that; a tile moved by 4 px moves its reduced edges
// by a whole pixel, at their full contrast. The share (13 pixels) lets a few corners through where
// two such edges meet. Mesa's other software rasterizer (GALLIUM_DRIVER=softpipe) draws every tour
// screen within this; one character of a poster title changed makes about 40 pixels differ.
GoldenSet tourSet() { return {nimbus_test::sourcePath("tests/golden/tour"), 4, {64, 0.0001}}; }
// The widgets are small: half size each way, where a one-pixel edge moves a pixel by half its
// contrast.
GoldenSet gallerySet() { return {nimbus_test::sourcePath("tests/golden/gallery"), 2, {128, 0.001}}; }

std::string freshFolder(const std::string& name) {
    std::string folder = nimbus_test::binaryPath("tests/golden/shots");
    ::mkdir(folder.c_str(), 0755);
    folder += "/" + name;
    std::system(("rm -rf '" + folder + "'").c_str());
    ::mkdir(folder.c_str(), 0755);
    return folder;
}

std::string lines(const std::vector<std::string>& failures) {
    std::string text;
    for (const std::string& failure : failures) text += "\n  " + failure;
    return text;
}

// The display clock would put the minute of the run into every home screen: it stands at 10:00.
void startAtTen(Simulator& sim) {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    local.tm_hour = 10;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const double at = static_cast<double>(std::mktime(&local));
    engine::Clock::setSource([at] { return at; });
    sim.launch(1920, 1080);
}

TEST(GoldenScreens, EveryTourScreenLooksAsRecorded) {
    const std::string folder = freshFolder("tour");
    Simulator sim;
    Simulator::Config config;
    config.tracePath = folder + "/trace.jsonl";  // what the tour saw, for a failure's reader
    ASSERT_TRUE(sim.setUp(config)) << sim.error();
    startAtTen(sim);
    Tour tour(sim, folder);
    ASSERT_TRUE(tour.run()) << tour.error();
    std::vector<std::string> failures = checkGoldens(tourSet(), tour.shots(), goldenUpdateRequested());
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << tour.shots().size()
                                  << " screens differ from their goldens:" << lines(failures);
}

TEST(GoldenScreens, EveryGalleryWidgetLooksAsRecorded) {
    const std::string folder = freshFolder("gallery");
    ASSERT_EQ(std::system((std::string(NIMBUS_GALLERY) + " '" + folder + "' >/dev/null").c_str()), 0);
    std::vector<std::string> shots = picturesIn(folder);
    ASSERT_FALSE(shots.empty());
    std::vector<std::string> failures = checkGoldens(gallerySet(), shots, goldenUpdateRequested());
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << shots.size()
                                  << " widget pictures differ from their goldens:" << lines(failures);
}

// The first tile with this tag (the tabs use tags of their own that may coincide).
engine::ui::Widget* findWidget(engine::Node* node, int tag) {
    if (!node) return nullptr;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget && widget->getTag() == tag && widget->getChildByTag(MainScene::kTagFrame)) return widget;
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = findWidget(child, tag)) return found;
    }
    return nullptr;
}

// Changes of a few pixels that a viewer would see on the settled home screen: each must fail its
// golden, while the same screen drawn again passes.
TEST(GoldenScreens, ChangesAViewerWouldSeeFail) {
    if (goldenUpdateRequested()) GTEST_SKIP() << "recording the goldens";
    Simulator sim;
    ASSERT_TRUE(sim.setUp({})) << sim.error();
    startAtTen(sim);
    ScriptRunner runner(sim);
    ASSERT_TRUE(runner.runText("wait 3.5\nidle\nexpect-scene MainScene\n", "home")) << runner.error();
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    const std::string shot = freshFolder("planted") + "/home-1.png";
    const GoldenSet set = tourSet();
    std::string error;
    ASSERT_TRUE(sim.screenshot(shot)) << sim.error();
    Difference unchanged = compareWithGolden(set, shot, "home-1", error);
    ASSERT_TRUE(unchanged.within(set.tolerance)) << error << unchanged.describe(set.tolerance);

    engine::ui::Widget* live = findWidget(scene, MainScene::kTagLive);
    engine::ui::Widget* poster = findWidget(scene, MainScene::kTagRecommend);
    ASSERT_TRUE(live && poster);
    engine::Node* frame = live->getChildByTag(MainScene::kTagFrame);
    auto* title = dynamic_cast<engine::Label*>(poster->getChildByTag(MainScene::kTagTitle));
    ASSERT_TRUE(frame && title);
    const engine::Color3B frameColour = frame->getColor();
    const engine::Vec2 posterAt = poster->getPosition();
    const std::string text = title->getString();

    struct Plant {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Plant plants[] = {
        // The frame draws through a child of its own, which takes the colour only when it cascades.
        {"the focused tile's frame tinted blue",
         [&] {
             frame->setCascadeColorEnabled(true);
             frame->setColor(engine::Color3B(120, 170, 255));
         },
         [&] {
             frame->setColor(frameColour);
             frame->setCascadeColorEnabled(false);
         }},
        {"a poster tile moved 4 px to the right", [&] { poster->setPosition(posterAt + engine::Vec2(4, 0)); },
         [&] { poster->setPosition(posterAt); }},
        // The last character of the title (a CJK one, three bytes) swapped for another.
        {"a poster's title with one character changed", [&] { title->setString(text.substr(0, text.size() - 3) + "城"); },
         [&] { title->setString(text); }},
    };
    for (const Plant& plant : plants) {
        plant.apply();
        sim.frame();
        ASSERT_TRUE(sim.screenshot(shot)) << sim.error();
        Difference changed = compareWithGolden(set, shot, "home-1", error);
        EXPECT_FALSE(changed.within(set.tolerance)) << plant.what << " passed: " << changed.describe(set.tolerance);
        std::printf("%s: %s\n", plant.what, changed.describe(set.tolerance).c_str());
        plant.undo();
        sim.frame();
    }
}

}  // namespace
