#include "scenes/RankingScene.h"

#include <string>

#include "bridge/Statistics.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

engine::Scene* RankingScene::createScene(int id) {
    engine::Scene* scene = engine::Scene::create();
    RankingScene* layer = RankingScene::create(id);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

RankingScene* RankingScene::create(int id) {
    auto* layer = new RankingScene(id);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool RankingScene::init() {
    if (!UILayer::init()) return false;
    setOnEnterCallback([] { Statistics::onPageStart("RankingActivity"); });
    setOnExitCallback([] { Statistics::onPageEnd("RankingActivity"); });

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // No widget takes the focus here, so back reaches the root layer, which pops the screen.
    engine::ui::Text* title = engine::ui::Text::create("排行榜 " + std::to_string(_id), "宋体", 60);
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(engine::Vec2(origin.x + 70, origin.y + visible.height - 80));
    addChild(title);

    engine::ui::Text* hint = engine::ui::Text::create("back", "宋体", 36);
    hint->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    addChild(hint);
    return true;
}
