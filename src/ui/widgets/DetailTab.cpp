/*
 * Builds a text tab as a title and an underline inside a holder, and repaints both when its state
 * changes. The state given at construction is merely remembered until init() has created the
 * children, then applied through onTabStateChange(), which later changes also use. Key events pass
 * through the tab first: a down press in the focused state turns it into the selected one, and the
 * base widget then handles the same event.
 */
#include "ui/widgets/DetailTab.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/ScreenUnits.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

const Color4B kAccent = palette::kAccentOpaque;
const Color4B kGrey(166, 166, 166, 255);

}  // namespace

DetailTab::DetailTab() : DetailTab(STATE_NORMAL) {}

DetailTab::DetailTab(StateType state) : _state(state) {}

DetailTab::~DetailTab() = default;

DetailTab* DetailTab::create() { return create(STATE_NORMAL); }

DetailTab* DetailTab::create(StateType state) {
    // The state travels through the constructor because init() reads _state to paint the first
    // look.
    return engine::Factory::create<DetailTab>(engine::Factory::constructWith(state));
}

bool DetailTab::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    setFocusEnabled(true);

    engine::ui::Layout* holder = engine::ui::Layout::create();
    _title = engine::ui::Text::create("详细", "", 50);
    _underline = engine::LayerColor::create(kAccent, 100, onePhysicalPixel());
    if (!holder || !_title || !_underline) return false;
    _holder = holder;
    holder->setContentSize(Size(120, 80));
    holder->setAnchorPoint(Vec2(0, 0));
    holder->setPosition(Vec2(0, 0));
    addChild(holder);

    _title->setAnchorPoint(Vec2(0, 0));
    // The title starts 10 units above the holder's bottom edge, which leaves room for the
    // underline at y = 0.
    _title->setPosition(Vec2(0, 10));
    holder->addChild(_title);
    _underline->setAnchorPoint(Vec2(0, 0));
    _underline->setPosition(Vec2(0, 0));
    holder->addChild(_underline);

    // This has to follow the creation of the title and underline: without them the call would
    // store the state and paint nothing.
    onTabStateChange(_state);
    return true;
}

void DetailTab::onTabStateChange(StateType state) {
    _state = state;
    if (!_title || !_underline) return;
    switch (state) {
        case STATE_NORMAL:
            _title->setTextColor(kGrey);
            _underline->setVisible(false);
            break;
        case STATE_FOCUSED:
            _title->setTextColor(kAccent);
            _underline->setVisible(true);
            break;
        case STATE_SELECTED:
            _title->setTextColor(Color4B::WHITE);
            _underline->setVisible(false);
            break;
    }
}

bool DetailTab::dispatchKeyEvent(engine::EventKeyboard* event) {
    engine::log("DetailTab::dispatchKeyEvent");
    // Marked before the key moves the focus down, so the tab already reads as the open section
    // when the content's focus listeners run.
    if (event && _state == STATE_FOCUSED && event->isPressed() &&
        event->getKeyCode() == engine::EventKeyboard::KeyCode::KEY_DOWN_ARROW) {
        onTabStateChange(STATE_SELECTED);
    }
    // The event goes on even after the tab became selected, so the down press can still move the
    // focus.
    return Widget::dispatchKeyEvent(event);
}

void DetailTab::setTitle(const std::string& text) {
    if (_title) _title->setString(text);
}

void DetailTab::setSelfVisible(bool visible) {
    setFocusEnabled(visible);
    setTouchEnabled(visible);
    setVisible(visible);
}
