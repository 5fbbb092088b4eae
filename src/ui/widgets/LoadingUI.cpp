/*
 * Stacks a background panel, a spinner and a failure text in the middle of the visible area and
 * switches between them by loading state. init() creates all three, adds them in drawing order and
 * enters the loading state; from then on setLoadingState() decides what shows. The background also
 * depends on a separate flag, which survives state changes and is consulted again on each switch
 * to loading or failed.
 */
#include "ui/widgets/LoadingUI.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/TextView.h"

namespace {

constexpr const char* kBackgroundFrame = "main_bg.png";
constexpr float kBackgroundScale = 1.5f;
constexpr const char* kFailureText = "数据加载失败，请重试";
const engine::Size kErrorTextSize(600, 300);

}  // namespace

LoadingUI* LoadingUI::create() {
    return engine::Factory::create<LoadingUI>();
}

bool LoadingUI::init() {
    if (!Layout::init())
        return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Children are placed in the overlay's own coordinates, and the overlay is as large as the
    // visible area, so half of that size is its middle.
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(visible);

    _background = engine::ui::Layout::create();
    _spinner = LoadingView::create();
    _errorText = TextView::create(kErrorTextSize);
    if (!_background || !_spinner || !_errorText)
        return false;

    _background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _background->setContentSize(visible);
    _background->setPosition(centre);
    _background->setBackGroundImage(kBackgroundFrame, TextureResType::PLIST);
    // Scaling about the centre anchor makes the panel overlap the screen evenly: at a visible
    // width of 1920 it spans 2880, 480 beyond each side.
    _background->setScale(kBackgroundScale);
    addChild(_background);

    _spinner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _spinner->setPosition(centre);
    _spinner->visible(true);
    addChild(_spinner);

    _errorText->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _errorText->setText(kFailureText);
    _errorText->setPosition(centre);
    addChild(_errorText);

    // Comes last because setLoadingState() uses all three children without checking them for null.
    setLoadingState(kLoading);
    return true;
}

void LoadingUI::setLoadingState(int state) {
    switch (state) {
        case kLoading:
            _background->setVisible(_backImageVisible);
            _spinner->visible(true);
            _errorText->setVisible(false);
            break;
        case kDone:
            _background->setVisible(false);
            _spinner->visible(false);
            _errorText->setVisible(false);
            break;
        case kFailed:
            _background->setVisible(_backImageVisible);
            _spinner->visible(false);
            _errorText->setVisible(true);
            break;
        default:
            // An unknown value leaves the children as the previous state set them.
            engine::log("LoadingUI: unknown loading state %d ignored (1 loading, 2 done, 3 failed)", state);
            break;
    }
    // A key can move the focus onto the failure text where the overlay sits inside a screen's top
    // widget; hidden, it must not keep it (the screen would show no focus at all).
    if (!_errorText->isVisible() && _errorText->isFocused()) _errorText->clearFocus();
}

void LoadingUI::setBackImageVisible(bool visible) {
    _backImageVisible = visible;
    _background->setVisible(visible);
}

const FixedTexts& LoadingUI::fixedTexts() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    // The entry has to stay identical to kFailureText, or the glyphs prepared would not be those
    // drawn.
    static const FixedTexts texts = {
        // The failure look.
        {"数据加载失败，请重试", "", 50},
    };
    return texts;
}
