/*
 * Drives a horizontal row of recycled cells, paged by key presses. setAdapter binds the first
 * window and fixes the pool size and page stride that later paging relies on. arrowScroll either
 * moves the focus one cell or flips a page; after a flip, completionNext or completionPrevious
 * rebinds a page of cells from one end of the window to the other. focusChange copies the focused
 * cell's tag into _current, so a rebound cell needs its tag, place and _cells entry updated
 * together. notifyDataChange extends the window in place if it had reached the old end, and
 * otherwise starts over through reset.
 */
#include "ui/widgets/UIList.h"

#include <algorithm>

#include "engine/action/ScaleTo.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/director/Director.h"
#include "ui/focus/FocusFinder.h"
#include "ui/widgets/UIBaseAdapter.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Widget;

namespace {

// The focus zoom replaces its predecessor, so a quick gain-loss-gain never ends on the wrong scale.
constexpr int kFocusScaleActionTag = 0x5C41E;

}  // namespace

UIList* UIList::create() {
    return engine::Factory::create<UIList>();
}

UIList::~UIList() {
    // A cell kept alive elsewhere must not call back into a list that is gone.
    for (auto& entry : _cells) {
        entry.second->setOnFocusChangeListener(nullptr);
        entry.second->addClickEventListener(nullptr);
    }
}

bool UIList::init() {
    // Not ScrollView::init: a list does not clip (the zoomed cell may reach past its edges).
    if (!Layout::init())
        return false;
    setDirection(Direction::HORIZONTAL);
    return true;
}

std::string UIList::getDescription() const {
    return "UIList(" + std::to_string(getTag()) + ")";
}

// Only setAdapter turns this number into _poolSize, _halfPool and _pageStride, while the paging
// code also reads it directly; changing it later would mix two page sizes.
void UIList::setSinglePageNumber(int number) {
    _single_page_number = number;
}

void UIList::setItemWidth(int width) {
    _itemWidth = width;
}

void UIList::setItemHeight(int height) {
    _itemHeight = height;
}

void UIList::setHorizontalSpace(int space) {
    _horizontalSpace = space;
}

// Recycling leaves the old entry in place. Once the cell of position 2 is rebound to 22, both keys
// lead to it, and completionPrevious depends on that to find the cell again. To get a cell that
// really shows the position, ask for one inside the window.
Widget* UIList::getRecordedCell(int position) const {
    auto it = _cells.find(position);
    return it == _cells.end() ? nullptr : it->second;
}

void UIList::record(int position, Widget* cell) {
    if (cell)
        _cells.insert(position, cell);
}

// With the default geometry position 0 is centred at 175 + 60 = 235 and position 5 at 235 + 5 ×
// 360 = 2035, exactly one page stride further.
float UIList::cellX(int position) const {
    return static_cast<float>(_itemWidth) / 2 + static_cast<float>(position) * pitch() + kLeadingMargin;
}

// Twenty default cells give 20 × 360 + 120 = 7320. isNearContentEnd measures against this width,
// so it has to follow every change of _count.
void UIList::updateInnerSize() {
    setInnerContainerSize(
        Size(pitch() * static_cast<float>(_count) + 2.0f * kLeadingMargin, static_cast<float>(_itemHeight)));
}

void UIList::prepareCell(Widget* cell, int position) {
    // focusChange reads the position back from the tag, so the tag has to be right before the cell
    // can gain the focus.
    cell->setTag(position);
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    cell->setFocusEnabled(true);
    cell->setTouchEnabled(true);
    cell->setContentSize(Size(static_cast<float>(_itemWidth), static_cast<float>(_itemHeight)));
    // A cell taken off the list mid-zoom (reset) lost its action with it: start it unzoomed.
    if (!cell->isFocused()) {
        cell->setScale(1.0f);
        cell->setLocalZOrder(0);
    }
    cell->setOnFocusChangeListener([this](Widget* w, bool gained) { focusChange(w, gained); });
    cell->addClickEventListener([this](engine::Ref* sender) { click(static_cast<Widget*>(sender)); });
    cell->setPosition(cellX(position), static_cast<float>(_itemHeight) / 2);
    addChild(cell);
}

Widget* UIList::bindCell(Widget* reuse, int position) {
    Widget* cell = _adapter->getView(reuse, position);
    if (!cell) {
        engine::log("UIList: the adapter gave no cell for position %d (count %d); the position stays empty",
                    position, _count);
        return nullptr;
    }
    // A cell already in the inner container keeps its old tag and place here; the callers that
    // recycle cells set both themselves afterwards.
    if (cell->getParent() != _innerContainer)
        prepareCell(cell, position);
    return cell;
}

void UIList::setAdapter(UIBaseAdapter* adapter) {
    if (!adapter) {
        engine::log("UIList: setAdapter(nullptr) ignored; pass the adapter that holds the items");
        return;
    }
    if (!_cells.empty()) {
        // A second adapter: the first one's cells would lie under the new ones, all focusable.
        engine::RetainScope keep(this);
        removeAllChildren();
        _cells.clear();
    }
    _adapter = adapter;
    setContentSize(Size(engine::Director::getInstance()->getVisibleSize().width, static_cast<float>(_itemHeight)));
    _count = std::max(0, _adapter->getCount());
    engine::logTrace("_count = %d", _count);
    _poolSize = _page_number * _single_page_number;
    _halfPool = _poolSize / 2;
    updateInnerSize();

    const int n = _poolSize < _count ? _poolSize : _count;
    for (int i = 0; i < n; ++i) {
        Widget* cell = _adapter->getView(nullptr, i);
        if (!cell) {
            engine::log("UIList: the adapter gave no cell for position %d (count %d); the position stays empty",
                        i, _count);
            continue;
        }
        prepareCell(cell, i);
        record(i, cell);
    }
    // With no items n is 0 and the window becomes 0 to -1, which the loops over it treat as empty.
    _visiable_start = 0;
    _visiable_end = n - 1;
    _pageStride = (_itemWidth + _horizontalSpace) * _single_page_number;
}

void UIList::reset(int) {
    if (!hasAdapter())
        return;
    engine::RetainScope keep(this);
    // _cells is deliberately not cleared: it still retains the removed cells, so the loop below
    // can hand them back to the adapter for reuse instead of creating new ones.
    removeAllChildren();
    setContentSize(Size(engine::Director::getInstance()->getVisibleSize().width, static_cast<float>(_itemHeight)));
    _count = std::max(0, _adapter->getCount());
    engine::logTrace("_count reset = %d", _count);
    _current = 0;
    updateInnerSize();

    const int n = _count < _poolSize ? _count : _poolSize;
    for (int i = 0; i < n; ++i) {
        Widget* cell = _adapter->getView(getRecordedCell(i), i);
        if (!cell) {
            engine::log("UIList: the adapter gave no cell for position %d (count %d); the position stays empty",
                        i, _count);
            continue;
        }
        prepareCell(cell, i);
        record(i, cell);
    }
    _visiable_start = 0;
    _visiable_end = n - 1;
}

void UIList::notifyDataChange(int count) {
    if (count <= 0) {
        engine::log("UIList: notifyDataChange(%d) ignored; the list keeps its %d items", count, _count);
        return;
    }
    if (!hasAdapter()) {
        engine::log("UIList: notifyDataChange(%d) before setAdapter ignored", count);
        return;
    }
    engine::RetainScope keep(this);
    // While this is false arrowScroll swallows keys, so no page flip can run on a half-rebound
    // window. Each return below has to set it back to true.
    _ready = false;
    const int old = _count;
    _count = count;
    updateInnerSize();

    if (_visiable_end < old - 1) {
        // The window did not reach the old end: the data is not a continuation, start over.
        _visiable_end = _visiable_start + _poolSize - 1;
        startAutoScrollToDestination(Vec2(0, getInnerContainerPosition().y), kRestartScrollTime, false);
        reset();
        _ready = true;
        return;
    }

    engine::logTrace("_visiable_start + _page_number * _single_page_number = %d", _visiable_start + _poolSize);
    // A window cut short by the old end grows back to the full pool. With 23 items it could be 5
    // to 22; at 40 items 5 + 20 < 40, so it becomes 5 to 24.
    if (_visiable_start + _poolSize < _count)
        _visiable_end = _visiable_start + _poolSize - 1;
    Widget* first = getRecordedCell(_visiable_start);
    // Too few items for the window also means starting over: 15 items under a window of 0 to 19
    // gives 14 < 19.
    if (!first || _count - 1 < _visiable_end) {
        reset();
        _ready = true;
        return;
    }
    const float x0 = first->getPositionX();
    for (int i = _visiable_start; i <= _visiable_end; ++i) {
        // A position never bound before takes the cell one pool length back. In the 5 to 24 case,
        // 23 and 24 get the cells of 3 and 4, which the shortened last page had left idle.
        Widget* reuse = getRecordedCell(i);
        if (!reuse)
            reuse = getRecordedCell(i - _poolSize);
        Widget* cell = bindCell(reuse, i);
        if (!cell)
            continue;
        cell->setTag(i);
        cell->setPosition(x0 + static_cast<float>(i - _visiable_start) * pitch(), static_cast<float>(_itemHeight) / 2);
        record(i, cell);
    }
    // Each call moves the window by one page at most, and the focus may be two behind. With the
    // focus on 17 and a window held at 0 to 19 by the old end, the first call gives 5 to 24 and
    // the second, as 17 - 5 > 10, gives 10 to 29.
    completionNext(false);
    completionNext(false);
    _ready = true;
}

void UIList::focusChange(Widget* cell, bool gained) {
    if (!cell)
        return;
    // The zoomed cell has to be drawn above its neighbours: 350 × 1.1 = 385 adds 17.5 on each
    // side, more than the default space of 10.
    cell->setLocalZOrder(gained ? 1 : 0);
    if (gained)
        _current = cell->getTag();
    cell->stopActionByTag(kFocusScaleActionTag);
    engine::Action* zoom = engine::ScaleTo::create(kFocusScaleTime, gained ? kFocusedScale : 1.0f);
    zoom->setTag(kFocusScaleActionTag);
    cell->runAction(zoom);
    if (_selectedListener) {
        engine::RetainScope keep(this);
        _selectedListener(cell, gained);
    }
}

void UIList::click(Widget* cell) {
    if (!cell)
        return;
    engine::RetainScope keep(this);
    // The focus moves first because the listener below receives _current, which focusChange takes
    // from the cell's tag.
    if (!cell->isFocused())
        cell->requestFocus();
    if (_itemClickListener)
        _itemClickListener(cell, _current);
}

void UIList::requestFocus(int position) {
    Widget* cell = getRecordedCell(position);
    if (!cell) {
        engine::log("UIList: no cell for position %d; focus request ignored", position);
        return;
    }
    cell->requestFocus();
}

bool UIList::isNearContentEnd() const {
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    // The destination's x is zero or negative as the content moves left, so the sum is the content
    // remaining from the view's left edge. Using the destination counts a flip still in progress
    // as finished.
    return getInnerContainerSize().width + getAutoScrollDestination().x <= 2 * visibleWidth;
}

void UIList::notifyScrollListener() {
    if (!_scrollListener || !isNearContentEnd())
        return;
    engine::RetainScope keep(this);
    _scrollListener();
}

bool UIList::arrowScroll(FocusDirection direction) {
    // Keys are swallowed while the list moves.
    if (isAutoScrolling() || !_ready)
        return true;
    // A page size of zero or less must not reach the modulo below.
    if (!hasAdapter() || _single_page_number <= 0)
        return ScrollView::arrowScroll(direction);
    engine::RetainScope keep(this);
    Widget* current = findFocus();
    if (current == this)
        current = nullptr;
    // Looked up before the scroll listener can run, and retained, because that listener may call
    // notifyDataChange and take the cells off the list.
    Widget* next = FocusFinder::getInstance()->findNextFocus(this, current, direction);
    engine::RetainScope keepNext(next);

    // With five cells to a page, position 7 is column 2 and moves singly; left from column 0 or
    // right from column 4 flips the page.
    const int column = _current % _single_page_number;
    if (direction == FocusDirection::LEFT) {
        if (column == 0) {
            scrollLeft();
            completionPrevious(false);
            return true;
        }
        _current = std::max(0, _current - 1);
    } else if (direction == FocusDirection::RIGHT) {
        // Repeats on every right press near the end: the owner decides whether more is to come.
        notifyScrollListener();
        if (column == _single_page_number - 1) {
            // The flip goes first because completionNext tests the new _current. Arriving at 14
            // with a window of 0 to 19 gives 14 > 10, so the cells of 0 to 4, two pages behind the
            // shown one, are recycled.
            scrollRight();
            completionNext(false);
            return true;
        }
        _current = std::min(_count - 1, _current + 1);
    }
    engine::logTrace("_current = %d", _current);
    if (next) {
        scrollToChild(next);
        _arrowScroll = true;
        next->requestFocus();
        _arrowScroll = false;
    }
    return true;
}

void UIList::scrollLeft() {
    engine::logTrace("scroll left");
    _current = std::max(0, _current - _single_page_number);
    Widget* cell = getRecordedCell(_current);
    // The offset comes from the page index, not from the previous offset, so flips cannot
    // accumulate an error. Position 9 is on page 1 and gives -1800 with the default geometry.
    _pageOffset = -_pageStride * (_current / std::max(1, _single_page_number));
    startAutoScrollToDestination(Vec2(static_cast<float>(_pageOffset), 0), kPageFlipTime, true);
    if (!cell)
        return;
    _arrowScroll = true;
    cell->requestFocus();
    _arrowScroll = false;
}

void UIList::scrollRight() {
    // On a short last page the focus lands on the last item instead of keeping its column: with 23
    // items, right from 19 goes to 22.
    _current = std::min(_count - 1, _current + _single_page_number);
    Widget* cell = getRecordedCell(_current);
    _pageOffset = -_pageStride * (_current / std::max(1, _single_page_number));
    startAutoScrollToDestination(Vec2(static_cast<float>(_pageOffset), 0), kPageFlipTime, true);
    if (!cell)
        return;
    _arrowScroll = true;
    cell->requestFocus();
    _arrowScroll = false;
}

void UIList::scrollToLeft(float duration, bool decelerate, int) {
    startAutoScrollToDestination(Vec2(0, getInnerContainerPosition().y), duration, decelerate);
    // Rebinds at once, while the content is still sliding, so the first cells are in place when it
    // arrives.
    reset();
}

void UIList::completionNext(bool force) {
    if (!hasAdapter())
        return;
    if (!((_current - _visiable_start > _halfPool && _visiable_end < _count - 1) || force))
        return;
    Widget* last = getRecordedCell(_visiable_end);
    // New cells are placed relative to the last one, so without it the window stays where it is.
    if (!last)
        return;
    const float x = last->getPositionX();
    int k = _single_page_number;
    // Binds only what is left: 23 items with the window ending at 19 gives k = 23 - 19 - 1 = 3.
    if (_count - _visiable_end <= _single_page_number)
        k = _count - _visiable_end - 1;
    for (int j = 0; j < k; ++j) {
        const int position = _visiable_end + j + 1;
        Widget* cell = bindCell(getRecordedCell(_visiable_start + j), position);
        if (!cell)
            continue;
        cell->setTag(position);
        cell->setPosition(x + static_cast<float>(j + 1) * pitch(), static_cast<float>(_itemHeight) / 2);
        record(position, cell);
    }
    // The start moves a full page even when fewer cells were bound, so the window can be shorter
    // than the pool, here 5 to 22.
    _visiable_start += _single_page_number;
    _visiable_end = std::min(_count - 1, _visiable_end + _single_page_number);
    engine::logTrace("_visiable_start = %d, _visiable_end = %d", _visiable_start, _visiable_end);
}

void UIList::completionPrevious(bool force) {
    if (!hasAdapter())
        return;
    if (!((_visiable_end - _current > _halfPool && _visiable_start > 0) || force))
        return;
    Widget* first = getRecordedCell(_visiable_start);
    if (!first)
        return;
    const float x = first->getPositionX();
    for (int j = _single_page_number - 1; j >= 0; --j) {
        const int position = _visiable_start - j - 1;
        if (position < 0)
            continue;
        // The stale entry of an earlier position leads to the cell that now serves the far end of
        // the window: going back from 5 to 24, position 4 takes back the cell showing 24.
        Widget* cell = bindCell(getRecordedCell(position), position);
        if (!cell)
            continue;
        cell->setTag(position);
        cell->setPosition(x - static_cast<float>(j + 1) * pitch(), static_cast<float>(_itemHeight) / 2);
        record(position, cell);
    }
    _visiable_start -= _single_page_number;
    // Computed from the pool size, not by subtracting a page, so a shortened window of 5 to 22
    // returns to the full 0 to 19.
    _visiable_end = _visiable_start + _poolSize - 1;
    if (_visiable_start < 0)
        _visiable_start = 0;
    engine::logTrace("_visiable_start = %d, _visiable_end = %d", _visiable_start, _visiable_end);
}

void UIList::handleMoveLogic(const Vec2& touchPoint) {
    // Dragging does not move the list (paging follows the keys); the finger is still followed, for
    // the speed of the inertia scroll at its end.
    if (_ready) {
        if (_dragging)
            _touchMovePreviousPoint = touchPoint;
        return;
    }
    ScrollView::handleMoveLogic(touchPoint);
}

void UIList::endRecordSlidAction() {
    if (isOutOfBoundary() || !_inertiaScrollEnabled)
        return;
    // Also keeps a zero duration out of the division below.
    if (_slidTime <= 0.016f)
        return;
    startInertiaScroll((_touchMovePreviousPoint - _touchBeganPoint) / _slidTime);

    // Ten positions inside either end of the window: past them the drag has left the bound cells behind.
    Widget* nearStart = getRecordedCell(_visiable_start + 10);
    Widget* nearEnd = getRecordedCell(_visiable_end - 10);
    // The container's x is the negated content coordinate at the view's left edge, so x > -cell
    // position means that edge lies before the cell. The tests against 0 and _count - 1 are needed
    // here because a forced move skips the same tests inside the completion methods.
    const float x = getInnerContainerPosition().x;
    if (nearStart && x > -nearStart->getPositionX() && _visiable_start != 0)
        completionPrevious(true);
    else if (nearEnd && x < -nearEnd->getPositionX() && _visiable_end != _count - 1)
        completionNext(true);
    notifyScrollListener();
}

void UIList::onEnter() {
    ScrollView::onEnter();
    // Back at the page it was flipping to when the screen was covered, not half-way through the
    // flip: the paused scroll would pull the content back to where it stopped.
    if (_leftStage)
        stopAutoScroll();
    // Runs on the first entry too, so a container position set before the list enters the stage is
    // replaced by the initial _savedPosition.
    setInnerContainerPosition(_savedPosition);
}

void UIList::onExit() {
    Layout::onExit();
    // A flip from -1800 to -3600 interrupted half-way is saved as -3600, which matches _current,
    // already moved when the flip began.
    _savedPosition = getAutoScrollDestination();
    _leftStage = true;
}
