/*
 * Supplies the video list's own parts of a channel screen: its filter and search buttons, the
 * adapter for its poster cells, and the reactions to focus and clicks. createScene() builds the
 * layer and then hands it the channel, whose id and category the filter button later uses.
 * Clicking a poster opens its detail page, the filter button pushes another scene, and the search
 * button leaves for the host.
 */
#include "scenes/VideoListScene.h"

#include "bridge/JumpJni.h"
#include "bridge/Statistics.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "scenes/DetailLink.h"
#include "scenes/SceneFactory.h"
#include "scenes/SelectScene.h"
#include "ui/widgets/ListBaseAdapter.h"
#include "ui/widgets/PosterCell.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TabHost.h"

using engine::Size;
using engine::Vec2;

namespace {

// One button of the tab host: its tag for onButtonClick(), its position, its title and the icons
// for its two states.
struct ButtonSpec {
    int tag;
    float x, y;
    const char* title;
    const char* iconNormal;
    const char* iconFocused;
};

constexpr ButtonSpec kButtons[] = {
    {VideoListScene::kFilterTag, 150, 100, "筛选", "drawable/videolist_sifter_nomal.png",
     "drawable/videolist_sifter_focus.png"},
    {VideoListScene::kSearchTag, 340, 100, "搜索", "drawable/videolist_search_nomal.png",
     "drawable/videolist_search_focus.png"},
};

// The channel id as the filter screen's number, read as the rest of the system reads numbers from
// text ("12abc" is 12); false when it has no leading digit at all.
bool parseChannelNumber(const std::string& text, int* number) {
    // Skips one sign, so "-7" is accepted, while an empty text and a lone "+" have no digit left
    // to read and are refused. The sign itself still reaches leadingDecimal(), which gets the
    // whole text.
    const size_t first = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (first >= text.size() || text[first] < '0' || text[first] > '9') return false;
    *number = engine::leadingDecimal(text);
    return true;
}

}  // namespace

engine::Scene* VideoListScene::createScene(int, const std::string& channelId, const std::string& title) {
    VideoListScene* layer = VideoListScene::create();
    engine::Scene* scene = sceneHolding(layer);
    // The channel is set only once the scene exists, since the layer is not usable without it. The
    // first parameter is ignored.
    if (scene) layer->setCurrentChannel(channelId, title);
    return scene;
}

VideoListScene* VideoListScene::create() { return engine::Factory::create<VideoListScene>(); }

bool VideoListScene::init() {
    return initChannelScreen();
}

void VideoListScene::addButtons(TabHost* host) {
    // Parallel to kButtons: entry i is stored through fields[i]. A button that cannot be made is
    // skipped and its field left as it was, so the other one still appears.
    SelectedButton** fields[] = {&filterButton, &searchButton};
    for (size_t i = 0; i < 2; ++i) {
        const ButtonSpec& spec = kButtons[i];
        SelectedButton* button =
            makeButton(spec.tag, Vec2(spec.x, spec.y), Size(160, 60), engine::Rect(0, 0, 160, 60),
                       "drawable/select_focus.png", spec.title, Vec2(90, 32), spec.iconNormal, spec.iconFocused);
        if (!button) continue;
        host->addChild(button);
        *fields[i] = button;
    }
}

std::unique_ptr<UIBaseAdapter> VideoListScene::createAdapter(VideoData* page) {
    return std::make_unique<ListBaseAdapter>(page);
}

void VideoListScene::setAdapterData(VideoData* page) {
    // The cast is unchecked and holds because createAdapter() makes nothing but a ListBaseAdapter;
    // a change there must be matched here. Before an adapter exists the call does nothing.
    if (auto* posters = static_cast<ListBaseAdapter*>(adapter.get())) posters->setData(page);
}

void VideoListScene::onSelectedChange(engine::ui::Widget* cell, bool selected) {
    if (!cell) return;
    // The frame is looked up by its tag in the cell, and a cell without one is left alone.
    if (engine::Node* frame = cell->getChildByTag(PosterCell::kFocusFrameTag)) frame->setVisible(selected);
}

void VideoListScene::onItemClick(engine::ui::Widget*, int position) {
    engine::log("position = %d", position);
    VideoList* entry = shownEntry(position);
    // A position with no entry behind it opens nothing.
    if (!entry) return;
    engine::log("info = %s", entry->getTitle().c_str());
    DetailLink::open(entry->getId(), entry->getCat(), "lb");
}

void VideoListScene::onButtonClick(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    if (node->getTag() == kFilterTag) {
        // Recorded before the id is checked, so the click counts even if no filter screen follows.
        // Category 3 and channel "12" give "select3_12".
        Statistics::onEvent("select" + std::to_string(category) + "_" + channelId);
        int channel = 0;
        if (!parseChannelNumber(channelId, &channel)) {
            engine::log("VideoListScene: channel id \"%s\" is not a number; the filter screen needs one",
                        channelId.c_str());
            return;
        }
        engine::Scene* next = SelectScene::createScene(channel, category);
        // Checked before the transition is made, so on failure the user simply stays on this list.
        if (!next) {
            engine::log("VideoListScene: the filter screen could not be built");
            return;
        }
        // Pushed, not replaced: this list stays on the director's stack and returns when the
        // filter screen is popped.
        engine::Director::getInstance()->pushScene(engine::TransitionCrossFade::create(kFilterFadeTime, next));
    } else if (node->getTag() == kSearchTag) {
        JumpJni::jumpActivity(HostActivity::Search, "");
    }
}
