#include "ui/widgets/EpisodeView.h"

#include "engine/base/Factory.h"
#include "engine/director/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/DetailScrollView.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Layout;

namespace {

constexpr uint8_t kBackdropOpacity = 180;
constexpr uint8_t kAreaOpacity = 20;

}  // namespace

EpisodeView::EpisodeView() : EpisodeView(nullptr) {}

EpisodeView::EpisodeView(NativePlayInfo* info) : _playInfo(info) {}

EpisodeView::~EpisodeView() = default;

EpisodeView* EpisodeView::create(NativePlayInfo* info) {
    return engine::Factory::create<EpisodeView>(engine::Factory::constructWith(info));
}

bool EpisodeView::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    setFocusEnabled(true);

    _backdrop = Layout::create();
    _title = engine::ui::Text::create("episodes", "", 50);
    _episodeArea = DetailScrollView::create();
    if (!_backdrop || !_title || !_episodeArea) return false;

    _backdrop->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    _backdrop->setBackGroundColor(engine::Color3B::BLACK);
    _backdrop->setOpacity(kBackdropOpacity);
    // A container draws nothing itself and does not hand its opacity to its background fill, so
    // the fill takes it too: without this the overlay would be opaque black, not translucent.
    if (engine::Node* fill = _backdrop->getBackGroundColorNode()) fill->setOpacity(kBackdropOpacity);
    _backdrop->setContentSize(engine::Director::getInstance()->getVisibleSize());
    _backdrop->setAnchorPoint(Vec2(0, 0));
    _backdrop->setPosition(Vec2(0, 0));
    addChild(_backdrop);

    _title->setTextColor(engine::Color4B::WHITE);
    _title->setAnchorPoint(Vec2(0, 1));
    _title->setPosition(Vec2(200, 900));
    _backdrop->addChild(_title);

    _episodeArea->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _episodeArea->setContentSize(Size(300, 650));
    _episodeArea->setAnchorPoint(Vec2(0, 0));
    _episodeArea->setPosition(Vec2(200, 200));
    _episodeArea->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    _episodeArea->setBackGroundColor(engine::Color3B::WHITE);
    _episodeArea->setBackGroundColorOpacity(kAreaOpacity);
    _backdrop->addChild(_episodeArea);
    return true;
}

bool EpisodeView::dispatchKeyEvent(engine::EventKeyboard* event) {
    // Nothing below the overlay may react while it covers the screen, not even to OK.
    if (isVisible()) return true;
    return Widget::dispatchKeyEvent(event);
}

void EpisodeView::setTitle(const std::string& text) {
    if (_title) _title->setString(text);
}
