#pragma once

#include <string>
#include <vector>

#include "app/ActivityArguments.h"
#include "ui/widgets/FixedText.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

// Every native screen, one row each: what builds it, the texts it always draws, the host activity
// that opens it and how the drivers reach it. The font warm-up, the host's activity router, the
// monkey and the tour all read this table, so a screen added here is warmed, routed and driven,
// and one missing here is missed by all of them at once (ScreenRegistryTest says which).
struct ScreenEntry {
    // The scene's name as the driver's trace and the monkey report it.
    const char* name;
    const FixedTexts& (*fixedTexts)();
    // Builds the screen from arguments; null when it could not be created.
    engine::Scene* (*open)(const ActivityArguments& arguments);
    // Arguments that open it on the sample catalogue: the warm-up test, the tour and the monkey use them.
    const char* sampleArguments;
    // The host activity that opens it natively (null: none), its readable name and the keys it needs.
    const char* activity;
    const char* activityLabel;
    std::vector<std::string> required;
    // The home tiles its way in starts from (null: none; the drivers then open its activity).
    bool (*homeTile)(engine::ui::Widget* tile);
    // Its rank among the monkey's home-walk goals (0: the home screen itself). Ties among the least
    // entered go to the random draw in rank order, so an existing seed walks as it did.
    int walkRank;
};

class ScreenRegistry {
public:
    // The walk ranks of the monkey's own goals, which no row may take: a detail page's related
    // posters and the host's pages.
    static constexpr int kRelatedPostersRank = 5;
    static constexpr int kHostPagesRank = 9;

    static const std::vector<ScreenEntry>& screens();
    // The row's sample arguments, parsed.
    static ActivityArguments sample(const ScreenEntry& entry);
};
