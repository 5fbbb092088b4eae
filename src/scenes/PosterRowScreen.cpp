/*
 * Builds a screen holding one horizontal row of focusable cells, with its look and contents taken
 * from _style. initPosterRow turns the style's element lists into nodes through makeElement, which
 * also fills the pointers the later steps use, and then sends the data request at once or after a
 * delay. The row is sized by setRowLength and filled by addCell, both of which need the scroller
 * that initPosterRow made. Each cell passes its clicks and focus changes to onCellClick and
 * onCellFocus; moveFocusedCell animates a cell, and openDetail hands its id and category to the
 * host's detail page.
 */
#include "scenes/PosterRowScreen.h"

#include "bridge/JumpJni.h"
#include "bridge/Statistics.h"
#include "engine/action/MoveBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/ImageView.h"
#include "scenes/DetailLink.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kRequestKey = "requestData";
constexpr float kBackdropScale = 1.5f;
constexpr float kTitleLeft = 70;
constexpr float kTitleBelowTop = 80;
constexpr float kUpdateTimeFontSize = 30;
constexpr uint8_t kUpdateTimeOpacity = 200;
constexpr float kShadeHeight = 380;
constexpr float kShadeY = -80;
// The row leaves 60 units on either side and 160 above.
constexpr float kRowMarginX = 60;
constexpr float kRowMarginTop = 160;

}  // namespace

bool PosterRowScreen::initPosterRow() {
    if (!initContentScreen(_style.pageName)) return false;
    // Recorded before any element is built, so an opening that fails further down is still
    // counted.
    Statistics::onEvent(_style.eventName);
    auto* director = engine::Director::getInstance();
    // Stored before the loop because makeElement lays everything out from these two; addCell reads
    // the size again later.
    _visibleSize = director->getVisibleSize();
    _visibleOrigin = director->getVisibleOrigin();
    for (Element element : _style.layerElements) {
        if (element == Element::End) break;
        engine::Node* node = makeElement(element);
        if (!node) return false;
        addChild(node);
    }
    // The style decides which elements exist, so a list that omits one of these would otherwise
    // leave a null pointer for later calls such as setRowLength to use.
    if (!_root || !_titleText || !_rowScroller || !getLoadingUI()) return false;

    // Runs last, once the nodes are in place; a delay of zero or less sends the request within
    // this call.
    if (_style.requestDelay > 0)
        scheduleOnce([this](float) { sendRequest(); }, _style.requestDelay, kRequestKey);
    else
        sendRequest();
    return true;
}

// Makes one node and leaves attaching it to the caller; null means failure and stops the whole
// build. Root calls back into this method for its own children, so rootElements must not list Root
// itself, or the recursion would not end.
engine::Node* PosterRowScreen::makeElement(Element element) {
    const float vw = _visibleSize.width, vh = _visibleSize.height;
    const float ox = _visibleOrigin.x, oy = _visibleOrigin.y;
    switch (element) {
        case Element::Backdrop: {
            engine::Sprite* backdrop = engine::Sprite::createWithSpriteFrameName("main_bg.png");
            if (!backdrop) backdrop = engine::Sprite::create();  // the atlas is missing: an empty sprite
            if (!backdrop) return nullptr;
            backdrop->setScale(kBackdropScale);
            backdrop->setPosition(Vec2(vw / 2 + ox, vh / 2 + oy));
            return backdrop;
        }
        case Element::Root: {
            _root = engine::ui::Layout::create();
            if (!_root) return nullptr;
            _root->setContentSize(_visibleSize);
            _root->setAnchorPoint(Vec2(0, 0));
            _root->setPosition(_visibleOrigin);
            for (Element inner : _style.rootElements) {
                if (inner == Element::End) break;
                engine::Node* node = makeElement(inner);
                if (!node) return nullptr;
                _root->addChild(node);
            }
            return _root;
        }
        case Element::LoadingView:
            return createLoadingUI();
        case Element::Title:
            _titleText = engine::ui::Text::create(_style.placeholderTitle, _style.titleFont, _style.titleFontSize);
            if (!_titleText) return nullptr;
            // The anchor is the top left corner, so the title's length and font size don't shift
            // it: with a visible height of 1080 and origin 0, its top sits at 1000.
            _titleText->setAnchorPoint(Vec2(0, 1));
            _titleText->setPosition(Vec2(ox + kTitleLeft, oy + vh - kTitleBelowTop));
            return _titleText;
        case Element::UpdateTime:
            // Placed beside the title once the title's width is known.
            _updateTimeText = engine::ui::Text::create("", "", kUpdateTimeFontSize);
            if (!_updateTimeText) return nullptr;
            _updateTimeText->setOpacity(kUpdateTimeOpacity);
            _updateTimeText->setAnchorPoint(Vec2(0, 1));
            return _updateTimeText;
        case Element::BottomShade: {
            auto* shade = engine::ui::ImageView::create("drawable/rank_shade.png");
            if (!shade) return nullptr;
            // Without this the image keeps its texture's own size and the size set next has no
            // effect.
            shade->ignoreContentAdaptWithSize(false);
            shade->setContentSize(Size(vw, kShadeHeight));
            shade->setAnchorPoint(Vec2(0, 0));
            // Starts 80 below the parent's bottom edge, so 300 of its 380 units show above it.
            shade->setPosition(Vec2(0, kShadeY));
            return shade;
        }
        case Element::RowScroller:
            _rowScroller = engine::ui::ScrollView::create();
            if (!_rowScroller) return nullptr;
            _rowScroller->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
            // The lifted cells, the reflections and the row's outer cells reach past the viewport.
            _rowScroller->setClippingEnabled(false);
            // A visible area of 1920 by 1080 gives a viewport of 1800 by 920.
            _rowScroller->setContentSize(Size(vw - 2 * kRowMarginX, vh - kRowMarginTop));
            _rowScroller->setAnchorPoint(Vec2(0, 0));
            _rowScroller->setPosition(Vec2(kRowMarginX, 0));
            return _rowScroller;
        case Element::End:
            break;
    }
    return nullptr;
}

ContentScreen::ReplyPolicy PosterRowScreen::replyPolicy() const {
    ReplyPolicy policy;
    policy.missingRecord = MissingRecord::KeepLoading;
    return policy;
}

// With a pitch of 300, 10 cells and an extra of 50, the row is 3050 wide. _rowWidth keeps this
// figure even when the scroller is wider.
void PosterRowScreen::setRowLength(int cells) {
    _rowWidth = _style.cellPitch * static_cast<float>(cells) + _style.rowWidthExtra;
    // The scroller keeps at least its own size.
    _rowScroller->setInnerContainerSize(Size(_rowWidth, 0));
}

// Slots count from 0: with a pitch of 300 and firstCellX at 150, slot 2 lands at x 750. Cells must
// be added in slot order, since each is linked to the one added just before it.
void PosterRowScreen::addCell(engine::ui::Widget* cell, int slot, const std::string& idText, int category) {
    cell->setPosition(Vec2(_style.cellPitch * static_cast<float>(slot) + _style.firstCellX,
                           _visibleSize.height - _style.cellTopBelow));
    // The id is captured by copy, as the caller's string may be gone by the time of a click.
    cell->addClickEventListener(
        [this, idText, category](engine::Ref* sender) { onCellClick(sender, idText, category); });
    cell->setOnFocusChangeListener([this](engine::ui::Widget* sender, bool gained) { onCellFocus(sender, gained); });
    // Neighbours are linked: a key along the row then costs the same however long the row is,
    // where a search would weigh every cell.
    if (_lastCell && slot > 0) {
        // Slot 0 skips this, so the first cell of a row gets no left neighbour even if _lastCell
        // is already set.
        _lastCell->setNextFocusRightWidget(cell);
        cell->setNextFocusLeftWidget(_lastCell);
    }
    _lastCell = cell;
    _rowScroller->addChild(cell);
}

void PosterRowScreen::finishRow() { setLoadingState(LoadingUI::kDone); }

// Every gain needs one matching loss: with a rise of 20, a gain adds 20 and a loss takes 20 away,
// while a second gain in a row would leave the cell 20 too high. The scale has fixed targets and
// doesn't add up this way.
void PosterRowScreen::moveFocusedCell(engine::ui::Widget* cell, bool gained) {
    // Relative moves that are never stopped: a loss during the rise folds into it, so the cell
    // still comes to rest where it started.
    const float rise = gained ? _style.focusRise : -_style.focusRise;
    cell->runAction(engine::MoveBy::create(kFocusMotionTime, Vec2(0, rise)));
    cell->runAction(engine::ScaleTo::create(kFocusMotionTime, gained ? _style.focusScale : 1.0f));
}

void PosterRowScreen::openDetail(const std::string& idText, int category) {
    engine::log("%s tag : %s           %d ", _style.cellLogName, idText.c_str(), category);
    const std::string arguments = DetailLink::arguments(idText, category, _style.originCode);
    // No arguments means there is nothing to open, so the click ends here without leaving the
    // screen.
    if (arguments.empty()) return;
    engine::log("%s : %s", _style.cellLogName, arguments.c_str());
    JumpJni::jumpActivity(HostActivity::Detail, arguments);
}
