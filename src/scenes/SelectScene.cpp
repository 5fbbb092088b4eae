#include "scenes/SelectScene.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

engine::Scene* SelectScene::createScene(int channelId, int category) {
    engine::Scene* scene = engine::Scene::create();
    SelectScene* layer = SelectScene::create(channelId, category);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

SelectScene* SelectScene::create(int channelId, int category) {
    auto* layer = new SelectScene(channelId, category);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SelectScene::init() {
    if (!initContentScreen("SelectActivity")) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::ui::Text* title = engine::ui::Text::create(
        "筛选 " + std::to_string(channelId) + " " + std::to_string(category), "宋体", 60);
    title->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    addChild(title);
    return true;
}
