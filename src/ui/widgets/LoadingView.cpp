#include "ui/widgets/LoadingView.h"

#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/base/Factory.h"

namespace {

constexpr const char* kPicture = "drawable/loading.png";
constexpr float kScale = 1.5f;
constexpr float kTurnSeconds = 1.0f;

}  // namespace

LoadingView* LoadingView::create() {
    return engine::Factory::create<LoadingView>();
}

bool LoadingView::init() {
    if (!Sprite::init())
        return false;
    // A missing picture leaves an empty sprite; the overlay still works without its spinner.
    setTexture(kPicture);
    setScale(kScale);
    return true;
}

void LoadingView::visible(bool on) {
    // Stopping first keeps one rotation at most: showing an already spinning view would otherwise
    // stack a second one and double the speed.
    stopAllActions();
    if (on)
        runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360.0f)));
    setVisible(on);
}
