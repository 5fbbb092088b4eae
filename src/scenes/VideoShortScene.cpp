#include "scenes/VideoShortScene.h"

#include <cstdlib>

#include "bridge/JumpJni.h"
#include "bridge/NativePlayInfo.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "scenes/SceneFactory.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/ShortBaseAdapter.h"
#include "ui/widgets/TabHost.h"
#include "ui/widgets/UIList.h"

using engine::Size;
using engine::Vec2;

namespace {

// Sets only what both ways of playing share. A caller that needs a playlist or a category sets it
// on info itself. Neither pointer is checked, so both must be non-null.
void fillFrom(NativePlayInfo* info, const VideoList* entry) {
    info->setXstm(entry->getLink());
    info->setXstmExt(entry->getXstmExt());
    // The player shows the description: short videos have no title of their own worth showing.
    info->setTitle(entry->getDesc());
    info->setIsMini(1);
    info->setCover(entry->getCover());
}

}  // namespace

engine::Scene* VideoShortScene::createScene(int, const std::string& channelId, const std::string& title) {
    VideoShortScene* layer = VideoShortScene::create();
    engine::Scene* scene = sceneHolding(layer);
    if (scene) layer->setCurrentChannel(channelId, title);
    return scene;
}

VideoShortScene* VideoShortScene::create() { return engine::Factory::create<VideoShortScene>(); }

bool VideoShortScene::init() {
    return initChannelScreen();
}

void VideoShortScene::addButtons(TabHost* host) {
    // The look is the title colours and the icon; the button has no pictures of its own.
    randomButton = makeButton(kRandomTag, Vec2(200, 100), Size(244, 56), engine::Rect(0, 0, 144, 56), "",
                              "随机播放", Vec2(150, 30), "drawable/short_video_random_n.png",
                              "drawable/short_video_random_f.png");
    if (randomButton) host->addChild(randomButton);
}

// The cell width and page size are set on the list before the adapter is returned, so the two stay
// matched whenever a new adapter is made.
std::unique_ptr<UIBaseAdapter> VideoShortScene::createAdapter(VideoData* page) {
    if (videoList) {
        videoList->setItemWidth(kItemWidth);
        videoList->setSinglePageNumber(kItemsPerPage);
    }
    return std::make_unique<ShortBaseAdapter>(page);
}

void VideoShortScene::setAdapterData(VideoData* page) {
    // The static_cast holds because createAdapter makes nothing but a ShortBaseAdapter; change the
    // type in both places. With no adapter yet, the cast gives null and the call does nothing.
    if (auto* shorts = static_cast<ShortBaseAdapter*>(adapter.get())) shorts->setData(page);
}

void VideoShortScene::onSelectedChange(engine::ui::Widget* cell, bool selected) {
    if (!cell) return;
    for (int tag : {ShortBaseAdapter::kPlayIconTag, ShortBaseAdapter::kFocusFrameTag}) {
        if (engine::Node* part = cell->getChildByTag(tag)) part->setVisible(selected);
    }
}

void VideoShortScene::onItemClick(engine::ui::Widget*, int position) {
    engine::log("position = %d", position);
    VideoList* entry = shownEntry(position);
    if (!entry) return;
    engine::log("info = %s", entry->getTitle().c_str());
    engine::RefPtr<NativePlayInfo> info(NativePlayInfo::create());
    if (!info) return;
    fillFrom(info.get(), entry);
    JumpJni::jumpPlayActivity(info.get());
}

void VideoShortScene::onButtonClick(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node || node->getTag() != kRandomTag) return;
    const VideoData* cached = getCachedData(shownTagId);
    const engine::Vector<VideoList*>* loaded = cached ? &cached->entries() : nullptr;
    engine::log("data = %d", loaded ? static_cast<int>(loaded->size()) : 0);
    // This must come before the modulo below: an empty list would make count 0 and the division
    // undefined.
    if (!loaded || loaded->empty()) return;

    engine::RefPtr<NativePlayInfo> info(NativePlayInfo::create());
    if (!info) return;
    info->shortList = *loaded;
    const int count = static_cast<int>(loaded->size());
    // Never seeded: the picks repeat from one start of the application to the next.
    const int index = static_cast<int>(lrand48() % count);
    engine::log("ramdom = %d, count = %d", index, count);
    VideoList* entry = loaded->at(static_cast<size_t>(index));
    if (!entry) return;
    info->setCate("-1");
    fillFrom(info.get(), entry);
    engine::log("shortInfo = %d", static_cast<int>(info->shortList.size()));
    JumpJni::jumpPlayActivity(info.get());
}
