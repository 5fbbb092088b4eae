/*
 * Builds the root node of a scene graph, sized from the runtime's window size or from an explicit
 * size given to createWithSize.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Factory.h"
#include "engine/core/Runtime.h"

namespace engine {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene() = default;

Scene* Scene::create() {
    return Factory::create<Scene>();
}

Scene* Scene::createWithSize(const Size& size) {
    return Factory::create<Scene>(&Scene::initWithSize, size);
}

bool Scene::init() {
    return initWithSize(Runtime::getInstance()->getWinSize());
}

// init() delegates here, so an override receives the window size as well as sizes from
// createWithSize().
bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    return true;
}

std::string Scene::getDescription() const {
    return "Scene(" + std::to_string(_tag) + ")";
}

}  // namespace engine
