/*
 * Drives the engine's Director by hand, so tests decide when time passes. HeadlessApp keeps no
 * state of its own: scenes, view and clock belong to the Director singleton, which makes two live
 * instances share everything. Keys are dispatched at once, without a frame, while a scene change
 * is followed by one. The focus queries start at the running scene, find its first UILayer and
 * look below that layer's top widget.
 */
#include "support/HeadlessApp.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Widget.h"
#include "ui/focus/UILayer.h"

namespace nimbus_test {

using engine::Director;

namespace {

void installView() {
    engine::GLView* view = engine::GLView::create("nimbus-test");
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
    Director::getInstance()->setOpenGLView(view);
    Director::getInstance()->setAnimationInterval(HeadlessApp::kFrame);
}

// Depth first, with the node itself tested before its children, so the first UILayer in child
// order wins. Null is accepted because there may be no running scene.
UILayer* findRootLayer(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* layer = dynamic_cast<UILayer*>(node)) return layer;
    for (engine::Node* child : node->getChildren()) {
        if (UILayer* layer = findRootLayer(child)) return layer;
    }
    return nullptr;
}

std::string className(const engine::ui::Widget* widget) {
    int status = 0;
    // typeid on the dereferenced pointer gives the dynamic class. The demangled buffer comes from
    // malloc, hence std::free as deleter; if demangling fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(*widget).name();
}

bool sendKey(engine::EventKeyboard::KeyCode key, bool pressed) {
    engine::EventKeyboard event(key, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    return event.isStopped();
}

}  // namespace

HeadlessApp::HeadlessApp() { reset(); }

HeadlessApp::~HeadlessApp() { Director::getInstance()->reset(); }

void HeadlessApp::reset() {
    Director::getInstance()->reset();
    installView();
}

void HeadlessApp::runScene(engine::Scene* scene) {
    Director* director = Director::getInstance();
    // The stack is empty after reset(), and the first scene has to start the run; later ones take
    // the place of the running scene.
    if (director->getSceneCount() == 0) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    frames(1);
}

void HeadlessApp::advance(float seconds) {
    if (seconds <= 0) return;
    // Rounds to the nearest frame: 0.5 s gives 30 frames, while 0.001 s rounds to 0 and is raised
    // to 1.
    int count = static_cast<int>(std::lround(seconds * 60.0f));
    frames(count < 1 ? 1 : count);
}

void HeadlessApp::frames(int count) {
    for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(kFrame);
}

Director* HeadlessApp::director() const { return Director::getInstance(); }

bool press(engine::EventKeyboard::KeyCode key) { return sendKey(key, true); }

bool release(engine::EventKeyboard::KeyCode key) { return sendKey(key, false); }

bool tap(engine::EventKeyboard::KeyCode key) {
    // Two separate statements, because press(key) || release(key) would skip the release whenever
    // the press was consumed.
    bool pressed = press(key);
    bool released = release(key);
    return pressed || released;
}

engine::ui::Widget* focusedWidget() {
    UILayer* layer = findRootLayer(Director::getInstance()->getRunningScene());
    engine::ui::Widget* top = layer ? layer->getTopWidget() : nullptr;
    return top ? top->findFocus() : nullptr;
}

std::string focusDump() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return "no running scene";
    UILayer* layer = findRootLayer(scene);
    if (!layer) return "no root layer in the running scene";
    engine::ui::Widget* top = layer->getTopWidget();
    if (!top) return "the root layer has no widget";
    engine::ui::Widget* focused = top->findFocus();
    if (!focused) return "nothing focused under " + top->getDescription();
    std::vector<int> tags;
    // Climbs from the focused widget and stops below the layer, inserting each tag at the front,
    // so tile 12 in box 1 reads "1/12".
    for (engine::Node* node = focused; node && node != layer; node = node->getParent()) {
        tags.insert(tags.begin(), node->getTag());
    }
    std::string path;
    for (int tag : tags) path += (path.empty() ? "" : "/") + std::to_string(tag);
    return className(focused) + " tag " + std::to_string(focused->getTag()) + " path " + path + " under " +
           layer->getDescription();
}

}  // namespace nimbus_test
