/*
 * Fills a poster row with one ranking and routes clicks on its cells. createScene leaves the
 * ranking number in a global that the constructor copies. The base class then builds the layout
 * and, after the style's delay, calls back through sendRequest into requestData. A delivered reply
 * ends in showRanking, which sets the texts, sizes the row, adds the entries and the channel tile,
 * and finishes the row, in that order. Cell tags link building and clicking: onClick tells the
 * tile from an entry by tag alone.
 */
#include "scenes/RankingScene.h"

#include "bridge/ImageLoader.h"
#include "bridge/JumpJni.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "model/RankData.h"
#include "model/RankDataReader.h"
#include "model/RankList.h"
#include "scenes/SceneFactory.h"
#include "ui/widgets/EpisodeLine.h"
#include "ui/widgets/RankingItem.h"

// create() takes no arguments, so the number travels to the constructor through this global.
int rankID = 0;

namespace {

using Element = PosterRowScreen::Element;

// The base class keeps a reference to this style, so it needs static storage. The values are
// positional and must follow the field order of Style; each element list stops at End.
constexpr PosterRowScreen::Style kRankingStyle = {
    "RankingActivity",             // page
    "rank",                        // event
    RankingScene::kRequestDelay,   // request delay
    {Element::Root, Element::LoadingView, Element::Title, Element::UpdateTime, Element::End},
    {Element::Backdrop, Element::BottomShade, Element::RowScroller, Element::End},
    "",                            // title until the reply
    "",                            // title font: the default face
    60,                            // title size
    370,                           // cell pitch: the cells touch
    0,                             // first cell's x
    240,                           // cell tops this far below the top
    370,                           // row width beyond the cells: the channel tile
    50,                            // focused cell's rise
    1.1f,                          // and scale
    "ph",                          // detail page origin
    "rankItem",                    // log name
};

constexpr float kUpdateTimeGap = 100;
constexpr float kUpdateTimeBelowTop = 110;

}  // namespace

// The number is written first because the constructor reads it during create().
engine::Scene* RankingScene::createScene(int id) {
    rankID = id;
    return sceneHolding(RankingScene::create());
}

RankingScene* RankingScene::create() { return engine::Factory::create<RankingScene>(); }

RankingScene::RankingScene() : PosterRowScreen(kRankingStyle), _id(rankID) {}

bool RankingScene::init() {
    _imageLoader = ImageLoader::getInstance();
    return initPosterRow();
}

void RankingScene::requestData() {
    sendContent(Endpoint::Rank, {rankID}, "topicUrl",
                [this](engine::network::HttpResponse* response) { onHttpRequestCompleted(nullptr, response); });
}

void RankingScene::onHttpRequestCompleted(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    // No response at all is simply dropped: the loading look stays.
    if (!response) return;
    // The RefPtr parameter holds the record while showRanking reads it by plain reference.
    auto show = [this](engine::RefPtr<RankData> data) { showRanking(*data); };
    deliver<RankDataReader>(response, show, replyPolicy());
}

void RankingScene::showRanking(const RankData& data) {
    const float vh = _visibleSize.height;
    _titleText->setString(data.getTitle());
    // The title text is set first because its new width decides this position: a title 240 wide
    // puts the update time at the origin's x + 340.
    _updateTimeText->setPosition(engine::Vec2(_visibleOrigin.x + _titleText->getContentSize().width + kUpdateTimeGap,
                                              _visibleOrigin.y + vh - kUpdateTimeBelowTop));
    _updateTimeText->setString(data.getUptime() + "更新");

    engine::Vector<RankList*> entries = data.getRankList();
    int count = static_cast<int>(entries.size());
    if (count > kMaxEntries) {
        // Entry 100 would take the channel tile's tag: the row ends with the hundredth.
        engine::log("rank list cut to %d of %d entries", kMaxEntries, count);
        count = kMaxEntries;
    }
    // The tile is not counted here; the style's extra width makes its room. Three entries give 3 ×
    // 370 + 370 = 1480, and the tile in slot 3 starts at 1110.
    setRowLength(count);
    const int category = count > 0 ? entries.at(0)->getCat() : 0;  // decides every entry's score line
    for (int i = 0; i < count; ++i) {
        const RankList* entry = entries.at(i);
        RankingItem* cell = RankingItem::create();
        // Slot, tag and number all come from i, so a cell that could not be made leaves a gap and
        // the others keep their rank.
        if (!cell) continue;
        cell->setTag(i);
        cell->setImage(entry->getCover());
        cell->setTitle(entry->getTitle());
        cell->setScore(episodeLine(category, entry->getUpinfo(), entry->getFinish(), entry->getScore()));
        cell->setNumber(std::to_string(i + 1));
        addCell(cell, i, entry->getId(), entry->getCat());
        // Focus is asked for after addCell, which binds the focus listener that reacts to it.
        if (i == 0) cell->requestFocus();
    }
    if (RankingItem* tile = RankingItem::create()) {
        tile->setTag(kChannelTileTag);
        tile->setEntranceVisible(data.getCat());
        // The tile passes the channel's id where entries pass a video's. Its category is 0, as
        // onClick does not use one for the tile.
        addCell(tile, count, std::to_string(data.getChannelId()), 0);
    }
    finishRow();
}

// The cast to RankingItem needs the complete class, which the header does not include.
void RankingScene::onRankingFocusChange(engine::ui::Widget* sender, bool gained) {
    onCellFocusChange<RankingItem>(sender, gained);
}

void RankingScene::onClick(engine::Ref* sender, const std::string& idText, int category) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Entries carry tags 0 to 99, so 100 can only be the tile, and idText is then a channel id.
    if (node->getTag() == kChannelTileTag) {
        JumpJni::jumpActivity(HostActivity::VideoList, "channelId=" + idText);
        return;
    }
    openDetail(idText, category);
}

const FixedTexts& RankingScene::fixedTexts() {
    static const FixedTexts texts = {
        // The channel tile's caption per category, the update line.
        {"进入电影电视剧综艺动漫神秘", "", 48},
        {"0123456789-更新", "", 30},
    };
    return texts;
}
