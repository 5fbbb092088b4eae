// The screen registry: every screen has its row, and every row carries what the warm-up, the
// router, the monkey and the tour read from it. (Building each row's screen is the warm-up test's.)
#include "app/ScreenRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/TestPaths.h"

namespace {

// The screens the scene folder declares: a header with a static factory returning a scene.
std::set<std::string> declaredScreens() {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    // The folder is read from the source tree at run time, so a new header counts without being
    // listed here. A folder that does not exist makes the iterator throw, which fails the test.
    for (const fs::directory_entry& file : fs::directory_iterator(nimbus_test::sourcePath("src/scenes"))) {
        if (file.path().extension() != ".h") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string header = text.str();
        // This is a plain text match, spacing included, so a factory declared in another style is
        // not seen. The file name without its extension becomes the screen's name: MainScene.h
        // gives "MainScene", which has to equal the name in the row.
        if (header.find("static engine::Scene* createScene(") != std::string::npos ||
            header.find("static engine::Scene* scene(") != std::string::npos)
            names.insert(file.path().stem().string());
    }
    return names;
}

TEST(ScreenRegistryTest, EveryScreenOfTheSceneFolderHasARow) {
    std::set<std::string> rows;
    for (const ScreenEntry& screen : ScreenRegistry::screens()) {
        EXPECT_TRUE(rows.insert(screen.name).second) << screen.name << " has two rows";
    }
    const std::set<std::string> declared = declaredScreens();
    // With no declared screen the loop below would pass without checking anything.
    ASSERT_FALSE(declared.empty());
    for (const std::string& name : declared) {
        EXPECT_TRUE(rows.count(name)) << name << " builds a scene but has no row in ScreenRegistry: no warm-up, "
                                         "no route, no monkey, no tour";
    }
    for (const std::string& name : rows) EXPECT_TRUE(declared.count(name)) << name << ": a row with no screen";
}

TEST(ScreenRegistryTest, EveryRowCarriesWhatItsReadersNeed) {
    // The set starts with the two ranks that belong to no row, so a screen that takes one of them
    // fails the uniqueness check just like a clash between two screens.
    std::set<int> ranks = {ScreenRegistry::kRelatedPostersRank, ScreenRegistry::kHostPagesRank};
    for (const ScreenEntry& screen : ScreenRegistry::screens()) {
        SCOPED_TRACE(screen.name);
        ASSERT_NE(screen.fixedTexts, nullptr);
        EXPECT_FALSE(screen.fixedTexts().empty()) << "no fixed texts: its tabs and captions would be laid out cold";
        EXPECT_NE(screen.open, nullptr);
        ASSERT_NE(screen.sampleArguments, nullptr);
        // The main screen has rank 0 and is excused from the rest: the checks below ask how a walk
        // gets to a screen.
        if (screen.name == std::string("MainScene")) {
            EXPECT_EQ(screen.walkRank, 0);
            continue;
        }
        EXPECT_GT(screen.walkRank, 0) << "the monkey would never aim at it";
        EXPECT_TRUE(ranks.insert(screen.walkRank).second) << "walk rank " << screen.walkRank << " is taken";
        EXPECT_TRUE(screen.homeTile || screen.activity) << "neither a home tile nor an activity leads to it";
        // A screen reached by its home tile alone is done here; the label and the required keys
        // matter only for activities.
        if (!screen.activity) continue;
        EXPECT_TRUE(screen.activityLabel && *screen.activityLabel);
        // Comparing with an empty list, and not just testing for emptiness, makes a failure print
        // the missing keys.
        EXPECT_EQ(ScreenRegistry::sample(screen).missing(screen.required), std::vector<std::string>())
            << "the sample arguments lack keys the route needs";
    }
}

}  // namespace
