#pragma once

#include "engine/scene/Scene.h"

// A new scene holding layer, the body of every screen's createScene. Null when either could not be
// built; a layer's steps that need its scene come after this call, the others before it.
inline engine::Scene* sceneHolding(engine::Node* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}
