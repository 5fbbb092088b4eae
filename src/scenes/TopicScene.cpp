#include "scenes/TopicScene.h"

#include "engine/base/Factory.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "model/TopicData.h"
#include "model/TopicDataReader.h"
#include "model/TopicList.h"
#include "scenes/SceneFactory.h"
#include "ui/widgets/TopicItem.h"

int tagID = 0;

namespace {

using Element = PosterRowScreen::Element;

constexpr PosterRowScreen::Style kTopicStyle = {
    "TopicActivity",  // page
    "topic",          // event
    0,                // request delay: it leaves at once
    {Element::Backdrop, Element::Root, Element::Title, Element::LoadingView, Element::End},
    {Element::RowScroller, Element::End},
    "专题页",         // title until the reply
    "宋体",           // title font
    54,               // title size
    460,              // cell pitch
    -60,              // first cell's x: the outer cells reach 60 units past the row on both sides
    220,              // cell tops this far below the top
    -120,             // row width beyond the cells
    0,                // focused cell's rise: the cell slides its own parts
    1.0f,             // and scale
    "zt",             // detail page origin
    "topicItem",      // log name
};

}  // namespace

engine::Scene* TopicScene::createScene(int id) {
    tagID = id;
    return sceneHolding(TopicScene::create());
}

TopicScene* TopicScene::create() { return engine::Factory::create<TopicScene>(); }

TopicScene::TopicScene() : PosterRowScreen(kTopicStyle), _id(tagID) {}

bool TopicScene::init() { return initPosterRow(); }

void TopicScene::requestData(int number) {
    sendContent(Endpoint::Topic, {number}, "topicUrl",
                [this](engine::network::HttpResponse* response) { onHttpRequestCompleted(nullptr, response); });
}

void TopicScene::onHttpRequestCompleted(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    // No response at all is simply dropped: the loading look stays.
    if (!response) return;
    auto show = [this](engine::RefPtr<TopicData> data) { showTopic(*data); };
    deliver<TopicDataReader>(response, show, replyPolicy());
}

void TopicScene::showTopic(const TopicData& data) {
    _titleText->setString(data.getTitle());
    engine::Vector<TopicList*> entries = data.getTopicList();
    const int count = static_cast<int>(entries.size());
    setRowLength(count);
    for (int i = 0; i < count; ++i) {
        const TopicList* entry = entries.at(i);
        TopicItem* cell = TopicItem::create();
        if (!cell) continue;
        cell->setImage(entry->getImg());
        cell->setTitle(entry->getName());
        cell->setScore(entry->getScore());
        cell->setWord(entry->getIntr());
        addCell(cell, i, entry->getId(), entry->getCat());
        if (i == 0) cell->requestFocus();
    }
    finishRow();
}

void TopicScene::onTopicFocusChange(engine::ui::Widget* sender, bool gained) {
    onCellFocusChange<TopicItem>(sender, gained);
}

void TopicScene::onClick(engine::Ref* sender, const std::string& idText, int category) {
    if (!dynamic_cast<engine::Node*>(sender)) return;
    openDetail(idText, category);
}

const FixedTexts& TopicScene::fixedTexts() {
    static const FixedTexts texts = {
        {"专题页", "宋体", 54},
        {"影片名称", "宋体", 48},
        {"分数", "宋体", 30},
        {"影片介绍", "宋体", 30},
    };
    return texts;
}
