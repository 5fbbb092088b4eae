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

using Arguments = ScreenEntry::Arguments;

// A number as the screens take it from an argument string: a decimal int, else 0.
int number(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    const bool whole = !text.empty() && *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX;
    return whole ? static_cast<int>(value) : 0;
}

constexpr int kDetailFlag = 1;
constexpr int kTopicFlag = 3;

bool isSettingsTile(engine::ui::Widget* w) { return w->getTag() == MainScene::kTagSettings; }
bool isRankTile(engine::ui::Widget* w) { return w->getTag() == MainScene::kTagRank; }

bool isRecommendTile(engine::ui::Widget* w, int flag) {
    auto* record = dynamic_cast<Recommend*>(w->getUserObject());
    return w->getTag() == MainScene::kTagRecommend && record && record->getFlag() == flag;
}
bool isTopicTile(engine::ui::Widget* w) { return isRecommendTile(w, kTopicFlag); }
bool isDetailTile(engine::ui::Widget* w) { return isRecommendTile(w, kDetailFlag); }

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
    {"RankingScene", RankingScene::fixedTexts, [](const Arguments& a) { return RankingScene::createScene(number(a("id"))); },
     "id=1", nullptr, nullptr, {}, isRankTile, 2},
    {"TopicScene", TopicScene::fixedTexts, [](const Arguments& a) { return TopicScene::createScene(number(a("id"))); },
     "id=1", nullptr, nullptr, {}, isTopicTile, 3},
    {"VideoListScene", ChannelVideoScreen::fixedTexts,
     [](const Arguments& a) { return VideoListScene::createScene(0, a("channelId"), a("title")); },
     "channelId=1;title=电影", HostActivity::VideoList, "channel list", {"channelId"}, isLongChannelTile, 6},
    {"VideoShortScene", ChannelVideoScreen::fixedTexts,
     [](const Arguments& a) { return VideoShortScene::createScene(0, a("channelId"), a("title")); },
     "channelId=9;title=短片", HostActivity::ShortVideo, "short video", {"channelId"}, isShortChannelTile, 8},
    // Through the channel list's filter button.
    {"SelectScene", SelectScene::fixedTexts,
     [](const Arguments& a) { return SelectScene::createScene(number(a("channelId")), number(a("cat"))); },
     "channelId=1;cat=1", nullptr, nullptr, {}, isLongChannelTile, 7},
    {"DetailScene", DetailScene::fixedTexts,
     [](const Arguments& a) { return DetailScene::createScene(a("id"), number(a("cat")), a("fp")); },
     "id=1;cat=2;fp=ph", HostActivity::Detail, "detail", {"id"}, isDetailTile, 4},
};

}  // namespace

const std::vector<ScreenEntry>& ScreenRegistry::screens() { return kScreens; }

const ScreenEntry* ScreenRegistry::find(const std::string& name) {
    for (const ScreenEntry& entry : kScreens) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

std::string ScreenRegistry::argument(const std::string& arguments, const std::string& key) {
    // The first "key=value" piece of the key counts, as the host's parser has it.
    size_t start = 0;
    while (start <= arguments.size()) {
        size_t end = arguments.find(';', start);
        if (end == std::string::npos) end = arguments.size();
        const std::string piece = arguments.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos && piece.compare(0, equals, key) == 0 && equals == key.size())
            return piece.substr(equals + 1);
        start = end + 1;
    }
    return "";
}

ScreenEntry::Arguments ScreenRegistry::sample(const ScreenEntry& entry) {
    const std::string arguments = entry.sampleArguments ? entry.sampleArguments : "";
    return [arguments](const std::string& key) { return argument(arguments, key); };
}
