#include "scenes/TopicScene.h"

#include <string>

#include "bridge/Statistics.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

engine::Scene* TopicScene::createScene(int id) {
    engine::Scene* scene = engine::Scene::create();
    TopicScene* layer = TopicScene::create(id);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

TopicScene* TopicScene::create(int id) {
    auto* layer = new TopicScene(id);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TopicScene::init() {
    if (!UILayer::init()) return false;
    setOnEnterCallback([] { Statistics::onPageStart("TopicActivity"); });
    setOnExitCallback([] { Statistics::onPageEnd("TopicActivity"); });

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // No widget takes the focus here, so back reaches the root layer, which pops the screen.
    engine::ui::Text* title = engine::ui::Text::create("专题页 " + std::to_string(_id), "宋体", 60);
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(engine::Vec2(origin.x + 70, origin.y + visible.height - 80));
    addChild(title);

    engine::ui::Text* hint = engine::ui::Text::create("back", "宋体", 36);
    hint->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    addChild(hint);
    return true;
}
