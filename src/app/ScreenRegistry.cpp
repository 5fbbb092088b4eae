/*
 * Holds the table that links each native screen to its builder, its sample arguments and, where
 * there is one, a host activity and a home tile test. Opening a row passes parsed arguments to its
 * builder, which converts or forwards them to the scene's own factory. The tile tests recognise a
 * home tile by its tag and, for recommendations and channels, also by the record attached to it.
 */
#include "app/ScreenRegistry.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "bridge/JumpJni.h"
#include "engine/base/NumberText.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"
#include "model/Channel.h"
#include "model/MainData.h"
#include "model/Recommend.h"
#include "scenes/ChannelVideoScreen.h"
#include "scenes/DetailScene.h"
#include "scenes/MainScene.h"
#include "scenes/RankingScene.h"
#include "scenes/SelectScene.h"
#include "scenes/Settings.h"
#include "scenes/TopicScene.h"
#include "scenes/VideoListScene.h"
#include "scenes/VideoShortScene.h"

namespace {

using Arguments = ActivityArguments;

// A number as the screens take it from an argument string: a decimal int, else 0.
int number(const std::string& text) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an error left by earlier
    // code would reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so end must have reached the terminator:
    // "12" gives 12, "12x" gives 0. Empty text is tested apart because end points at the
    // terminator there too. errno catches values beyond long, the INT bounds those that fit a long
    // but not an int.
    const bool whole = !text.empty() && *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX;
    return whole ? static_cast<int>(value) : 0;
}

constexpr int kDetailFlag = 1;
constexpr int kTopicFlag = 3;

bool isSettingsTile(engine::ui::Widget* w) { return w->getTag() == MainScene::kTagSettings; }
bool isRankTile(engine::ui::Widget* w) { return w->getTag() == MainScene::kTagRank; }

bool isRecommendTile(engine::ui::Widget* w, int flag) {
    // A tile with no record, or with a record of another type, gives null here and so fails the
    // test.
    auto* record = dynamic_cast<Recommend*>(w->getUserObject());
    return w->getTag() == MainScene::kTagRecommend && record && record->getFlag() == flag;
}
bool isTopicTile(engine::ui::Widget* w) { return isRecommendTile(w, kTopicFlag); }
bool isDetailTile(engine::ui::Widget* w) { return isRecommendTile(w, kDetailFlag); }

// The value is compared exactly, so a channel with anything but 0 or 1 is neither a long nor a
// short one.
bool isChannelTile(engine::ui::Widget* w, int mini) {
    auto* record = dynamic_cast<Channel*>(w->getUserObject());
    return w->getTag() == MainScene::kTagChannel && record && record->getIsMini() == mini;
}
bool isLongChannelTile(engine::ui::Widget* w) { return isChannelTile(w, 0); }
bool isShortChannelTile(engine::ui::Widget* w) { return isChannelTile(w, 1); }

engine::Scene* openHome(const Arguments&) {
    // The splash hands the host's home data over; built alone it shows an empty home.
    auto home = engine::adoptRef(new MainData());
    return MainScene::scene(home.get());
}

// In the monkey's report order, which seeds' traces keep.
const std::vector<ScreenEntry> kScreens = {
    {"MainScene", MainScene::fixedTexts, openHome, "", nullptr, nullptr, {}, nullptr, 0},
    {"Settings", Settings::fixedTexts, [](const Arguments&) { return Settings::createScene(); }, "", nullptr,
     nullptr, {}, isSettingsTile, 1},
    {"RankingScene", RankingScene::fixedTexts,
     [](const Arguments& a) { return RankingScene::createScene(number(a.get("id"))); }, "id=1", nullptr, nullptr,
     {}, isRankTile, 2},
    {"TopicScene", TopicScene::fixedTexts,
     [](const Arguments& a) { return TopicScene::createScene(number(a.get("id"))); }, "id=1", nullptr, nullptr, {},
     isTopicTile, 3},
    {"VideoListScene", ChannelVideoScreen::fixedTexts,
     [](const Arguments& a) { return VideoListScene::createScene(0, a.get("channelId"), a.get("title")); },
     "channelId=1;title=电影", HostActivity::VideoList, "channel list", {"channelId"}, isLongChannelTile, 6},
    {"VideoShortScene", ChannelVideoScreen::fixedTexts,
     [](const Arguments& a) { return VideoShortScene::createScene(0, a.get("channelId"), a.get("title")); },
     "channelId=9;title=短片", HostActivity::ShortVideo, "short video", {"channelId"}, isShortChannelTile, 8},
    // Through the channel list's filter button.
    {"SelectScene", SelectScene::fixedTexts,
     [](const Arguments& a) { return SelectScene::createScene(number(a.get("channelId")), number(a.get("cat"))); },
     "channelId=1;cat=1", nullptr, nullptr, {}, isLongChannelTile, 7},
    {"DetailScene", DetailScene::fixedTexts,
     [](const Arguments& a) { return DetailScene::createScene(a.get("id"), number(a.get("cat")), a.get("fp")); },
     "id=1;cat=2;fp=ph", HostActivity::Detail, "detail", {"id"}, isDetailTile, 4},
};

}  // namespace

// The table is filled during static initialisation, so static initialisers in other files must not
// call this. Row order is independent of walkRank, which runs 0, 1, 2, 3, 6, 8, 7, 4 down the
// table; the home row has to stay first because the font warm-up takes the texts in row order.
const std::vector<ScreenEntry>& ScreenRegistry::screens() { return kScreens; }

ActivityArguments ScreenRegistry::sample(const ScreenEntry& entry) {
    // A std::string must not be built from a null pointer, hence the ""; it parses to no pairs.
    return ActivityArguments::parse(entry.sampleArguments ? entry.sampleArguments : "");
}
