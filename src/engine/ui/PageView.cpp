/*
 * Lets the user turn through a row of pages laid side by side in a clipped container, by dragging,
 * by arrow keys or by direct calls. The order lives in _pages and the current page in _curPageIdx;
 * a change to the list must also refresh the boundary pages, which limit scrolling. Timed turns
 * pass from scrollToPage or scrollToPageOffset to startAutoScroll and advance in update, which
 * moves the pages through scrollPages and reports TURNING at the end. Arrow keys search the
 * current page for the next focus and turn the page when that finds nothing.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "engine/ui/FocusSearch.h"
#include "engine/ui/ScrollViewGeometry.h"

namespace engine {
namespace ui {

namespace {

constexpr float kArriveTolerance = 1e-4f;  // seconds

// The rectangle that pageLeft and pageRight hand to the page they enter.
constexpr Rect kEmptyRect(0, 0, 0, 0);

}  // namespace

PageView* PageView::create() {
    return Factory::create<PageView>();
}

PageView::PageView() = default;

PageView::~PageView() = default;

bool PageView::init() {
    if (!Layout::init())
        return false;
    // Neighbouring pages lie outside the view's box and would be drawn beside the current one
    // without clipping.
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

std::string PageView::getDescription() const {
    return "PageView(" + std::to_string(getTag()) + ")";
}

void PageView::dispatchEvent(EventType type) {
    if (!_eventCallback)
        return;
    // The callback may release this view or replace _eventCallback, so the view is retained and a
    // copy of the callback runs.
    RetainScope keep(this);
    ccPageViewCallback callback = _eventCallback;
    callback(this, type);
}

// ---------------------------------------------------------------------------------------------
// Pages

void PageView::addPage(Layout* page) {
    if (!page || _pages.contains(page))
        return;
    _pages.pushBack(page);
    Layout::addChild(page);
    updateBoundaryPages();
    updateAllPagesSize();
    updateAllPagesPosition();
}

// Ignores null and pages already held, and clamps the index to 0..count. Inserting at 0 while page
// 1 is current makes the current index 2; in an empty view it stays 0.
void PageView::insertPage(Layout* page, int index) {
    if (!page || _pages.contains(page))
        return;
    const int count = getPageCount();
    if (index < 0)
        index = 0;
    if (index > count)
        index = count;
    _pages.insert(static_cast<size_t>(index), page);
    Layout::addChild(page);
    // The page that was current stays current; a running turn was headed for the old layout.
    if (count > 0 && index <= _curPageIdx)
        ++_curPageIdx;
    _isAutoScrolling = false;
    updateBoundaryPages();
    updateAllPagesSize();
    updateAllPagesPosition();
}

// Removing a page before the current one lowers the index with it. Removing the current one makes
// its successor current, or the new last page if it had none: with three pages and index 2
// current, removing 2 leaves 1.
void PageView::removePage(Layout* page) {
    const long index = page ? _pages.getIndex(page) : -1;
    if (index < 0)
        return;
    // Keeps the page valid while the list and then the container let go of it.
    RetainScope keep(page);
    _pages.erase(static_cast<size_t>(index));
    Layout::removeChild(page, true);
    if (index < _curPageIdx)
        --_curPageIdx;
    if (_curPageIdx >= getPageCount())
        _curPageIdx = std::max(0, getPageCount() - 1);
    _isAutoScrolling = false;
    updateBoundaryPages();
    updateAllPagesPosition();
}

void PageView::removePageAtIndex(int index) {
    removePage(getPage(index));
}

void PageView::removeAllPages() {
    while (!_pages.empty()) removePage(_pages.back());
    _curPageIdx = 0;
}

Layout* PageView::getPage(int index) const {
    if (index < 0 || index >= getPageCount())
        return nullptr;
    return _pages.at(static_cast<size_t>(index));
}

// Jumps without animation, listener call or TURNING event. With pages at 0, 100 and 200, index 2
// shifts all by -200, to -200, -100 and 0.
void PageView::setCurrentPageIndex(int index) {
    Layout* page = getPage(index);
    if (!page)
        return;
    _isAutoScrolling = false;
    _curPageIdx = index;
    movePages(-pageLeftEdge(page));
}

void PageView::updateBoundaryPages() {
    if (_pages.empty()) {
        _leftBoundaryChild = nullptr;
        _rightBoundaryChild = nullptr;
        return;
    }
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
}

// Runs on add, insert and resize, so a page that was given its own width gets the view's size back
// at each of these.
void PageView::updateAllPagesSize() {
    const Size& size = getContentSize();
    for (Layout* page : _pages) page->setContentSize(size);
}

// With index 1 current and a width of 100, three pages land at -100, 0 and 100, which also drops
// any partial scroll.
void PageView::updateAllPagesPosition() {
    const float width = getContentSize().width;
    for (int i = 0; i < getPageCount(); ++i) {
        _pages.at(static_cast<size_t>(i))
            ->setPosition(Vec2(static_cast<float>(i - _curPageIdx) * width, 0.0f));
    }
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    updateAllPagesSize();
    updateAllPagesPosition();
}

float PageView::pageLeftEdge(Layout* page) const {
    return page->getBoundingBox().getMinX();
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void PageView::syncPageBase() {
    // The base holds while it lists the same pages in the same order and each stands exactly where
    // placePages put it. The cast to float must match the one there, or the comparison could fail
    // without any outside change.
    bool valid = _pageBase.size() == _pages.size();
    for (size_t i = 0; valid && i < _pages.size(); ++i) {
        Layout* page = _pages.at(i);
        valid = _pageBase[i].page == page &&
                page->getPositionX() == static_cast<float>(_pageBase[i].x + _pagesMoved);
    }
    if (valid)
        return;
    // Pages changed or were placed from outside: start a new common displacement from here.
    _pageBase.clear();
    for (Layout* page : _pages) _pageBase.push_back({page, page->getPositionX()});
    _pagesMoved = 0;
}

// Derives each position from its base and the total displacement in double, so many small moves do
// not pile up rounding errors. Call syncPageBase first, as the base may still list removed pages.
void PageView::placePages(double moved) {
    _pagesMoved = moved;
    for (const PageBase& base : _pageBase) base.page->setPositionX(static_cast<float>(base.x + moved));
}

void PageView::movePages(float offset) {
    if (offset == 0 || !std::isfinite(offset))
        return;
    syncPageBase();
    placePages(_pagesMoved + offset);
}

// Moves all pages by offset as far as the boundary pages allow. Returns true only if the whole
// offset was applied; update ends a turn on false.
bool PageView::scrollPages(float offset) {
    if (!_leftBoundaryChild || !_rightBoundaryChild || offset == 0 || !std::isfinite(offset))
        return false;
    syncPageBase();
    const double wanted = _pagesMoved + offset;
    double moved = wanted;
    if (offset < 0) {
        // The last page stops where its right edge meets the view's right edge, or its left edge
        // the view's left edge when it is narrower than the view.
        const Rect box = _rightBoundaryChild->getBoundingBox();
        // The limit concerns the page's edge but the base stores positions; this difference
        // converts between them when the anchor is not at the left edge.
        const double edgeFromX = box.getMinX() - _rightBoundaryChild->getPositionX();
        // In a view 100 wide, a last page 300 wide may move until its left edge is at -200, one 60
        // wide only until it is at 0.
        const double lowest = std::min(0.0, static_cast<double>(getContentSize().width - box.size.width));
        const double limit = lowest - edgeFromX - _pageBase.back().x;  // displacement that puts it there
        // With two pages 100 wide at 0 and 100 in a view of that width, the limit is -100, so an
        // offset of -150 is cut to -100. Pages already beyond the limit stay put instead of being
        // pulled back.
        if (moved < limit)
            moved = std::min(limit, _pagesMoved);
    } else {
        const double edgeFromX =
            _leftBoundaryChild->getBoundingBox().getMinX() - _leftBoundaryChild->getPositionX();
        const double limit = -edgeFromX - _pageBase.front().x;
        if (moved > limit)
            moved = std::max(limit, _pagesMoved);
    }
    if (moved != _pagesMoved)
        placePages(moved);
    return moved == wanted;
}

// Takes a signed distance, negative to the left. Set _curPageIdx first, because the landing point
// is computed from that page's position.
void PageView::startAutoScroll(float distance, float duration) {
    if (!std::isfinite(distance))
        return;
    Layout* page = getPage(_curPageIdx);
    _autoScrollTargetX = page ? page->getPositionX() + distance : 0.0f;
    _autoScrollDistance = distance;
    _autoScrollDirection = distance < 0 ? AutoScrollDirection::LEFT : AutoScrollDirection::RIGHT;
    // The negated comparison also catches a NaN duration. A zero distance ends here too, so
    // TURNING is sent even when the page is already in place.
    if (!(duration > 0) || !std::isfinite(duration) || distance == 0) {
        // No time to animate in: one move, and the turn is over.
        _autoScrollSpeed = 0;
        _isAutoScrolling = false;
        _autoScrollDistance = 0;
        if (distance != 0)
            scrollPages(distance);
        dispatchEvent(EventType::TURNING);
        return;
    }
    _autoScrollSpeed = std::fabs(distance) / duration;
    _isAutoScrolling = true;
}

void PageView::update(float dt) {
    Layout::update(dt);
    if (!_isAutoScrolling)
        return;
    if (!(dt > 0) || !std::isfinite(dt))
        return;
    RetainScope keep(this);
    const float remaining = std::fabs(_autoScrollDistance);
    const float step = _autoScrollSpeed * dt;
    // Frames of 1/60 s summed in float land a hair short of durations such as 0.2 s; a remainder
    // that the next tenth of a millisecond would cover counts as covered.
    const bool arrives = remaining <= _autoScrollSpeed * (dt + kArriveTolerance);
    float offset = _autoScrollDirection == AutoScrollDirection::LEFT ? -std::min(step, remaining)
                                                                     : std::min(step, remaining);
    if (arrives) {
        // Land the current page exactly where the scroll was headed, whatever the rounding on the way.
        if (Layout* page = getPage(_curPageIdx))
            offset = _autoScrollTargetX - page->getPositionX();
    }
    const bool free = offset == 0 || scrollPages(offset);
    _autoScrollDistance -= offset;
    // A scroll stopped by a boundary page ends like one that arrived. The state is reset before
    // the event so that a scroll started by the callback is not wiped.
    if (arrives || !free) {
        _isAutoScrolling = false;
        _autoScrollDistance = 0;
        dispatchEvent(EventType::TURNING);
    }
}

void PageView::onEnter() {
    Layout::onEnter();
    if (!_updateScheduled) {
        // Timed scrolls advance only in update, so the pages would not animate without this.
        scheduleUpdate();
        _updateScheduled = true;
    }
}

void PageView::scrollToPage(int index, float duration) {
    // Listeners may remove this view from the scene; it stays alive until the call is over.
    RetainScope keep(this);
    // Runs before _curPageIdx changes and before the page is looked up, so the listener sees the
    // old index and may add or remove pages. It is called even for an index that has no page.
    if (_pageChangeListener && index != _curPageIdx) {
        PageChangeListener listener = _pageChangeListener;
        listener(this, index);
    }
    Layout* page = getPage(index);
    if (!page)
        return;
    _curPageIdx = index;
    startAutoScroll(-page->getPositionX(), duration);
}

// Brings the point offset units into the page to the view's left edge. For a page at -50 and an
// offset of 200 the distance is -150, which lands the page at -200.
void PageView::scrollToPageOffset(int index, float offset, float duration) {
    RetainScope keep(this);
    Layout* page = getPage(index);
    if (!page)
        return;
    if (_pageChangeListener && index != _curPageIdx) {
        RetainScope keepPage(page);
        PageChangeListener listener = _pageChangeListener;
        listener(this, index);
        // The listener may have removed the page.
        if (getPage(index) != page)
            return;
    }
    _curPageIdx = index;
    startAutoScroll(-(page->getPositionX() + offset), duration);
}

bool PageView::pageLeft() {
    if (_curPageIdx <= 0 || _pages.empty())
        return false;
    RetainScope keepSelf(this);
    const int idx = _curPageIdx - 1;
    Layout* page = getPage(idx);
    if (!page)
        return false;
    RetainScope keep(page);
    // Focus moves before the turn, so a scroll that this request starts through requestChildFocus
    // is replaced by the page turn below. The page turns even if nothing in it takes the focus.
    page->requestFocus(FocusDirection::LEFT, kEmptyRect);
    // A page entered from its right side shows its right end first: 300 wide in a view of 100
    // gives an offset of 200.
    float offset = page->getContentSize().width - getContentSize().width;
    if (!(offset > 0))
        offset = 0;
    scrollToPageOffset(idx, offset, kPageTurnTime);
    return true;
}

bool PageView::pageRight() {
    // Also false without pages: there is no next page to turn to.
    if (_curPageIdx >= getPageCount() - 1)
        return false;
    RetainScope keepSelf(this);
    const int idx = _curPageIdx + 1;
    Layout* page = getPage(idx);
    if (!page)
        return false;
    RetainScope keep(page);
    page->requestFocus(FocusDirection::RIGHT, kEmptyRect);
    scrollToPage(idx, kPageTurnTime);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Touch

void PageView::handlePressLogic(const Vec2& touchPoint) {
    // A press halts a running turn where it stands, without a TURNING event.
    _isAutoScrolling = false;
    _dragging = true;
    _touchBeganPoint = touchPoint;
    _touchMovePreviousPoint = touchPoint;
}

void PageView::handleMoveLogic(const Vec2& touchPoint) {
    if (!_dragging)
        return;
    const float offset = touchPoint.x - _touchMovePreviousPoint.x;
    // Updated even when a boundary blocks the move, so the pages follow at once when the finger
    // turns back.
    _touchMovePreviousPoint = touchPoint;
    scrollPages(offset);
}

void PageView::handleReleaseLogic(const Vec2& touchPoint) {
    if (!_dragging)
        return;
    // Applies the last bit of movement; it must come before _dragging is cleared, since
    // handleMoveLogic ignores calls outside a drag.
    handleMoveLogic(touchPoint);
    _dragging = false;
    Layout* page = getPage(_curPageIdx);
    if (!page)
        return;
    // With a custom threshold of 100, a current page dragged to -120 turns to the next one, while
    // at -80 it scrolls back to its place. Scrolling back keeps the index, so the page change
    // listener is not called.
    const float threshold = _usingCustomScrollThreshold ? _customScrollThreshold : getContentSize().width;
    const float x = page->getPositionX();
    if (x <= -threshold && _curPageIdx < getPageCount() - 1) {
        scrollToPage(_curPageIdx + 1, kPageTurnTime);
    } else if (x >= threshold && _curPageIdx > 0) {
        scrollToPage(_curPageIdx - 1, kPageTurnTime);
    } else {
        scrollToPage(_curPageIdx, kPageTurnTime);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

bool PageView::dispatchKeyEvent(EventKeyboard* event) {
    if (!event)
        return false;
    RetainScope keep(this);
    // The focus path gets the key first; the view scrolls only if nothing there consumed it.
    if (Layout::dispatchKeyEvent(event))
        return true;
    return executeKeyEvent(event);
}

bool PageView::executeKeyEvent(EventKeyboard* event) {
    if (!event || !event->isPressed())
        return false;
    switch (event->getKeyCode()) {
        case EventKeyboard::KeyCode::KEY_LEFT_ARROW:
            return arrowScroll(FocusDirection::LEFT);
        case EventKeyboard::KeyCode::KEY_RIGHT_ARROW:
            return arrowScroll(FocusDirection::RIGHT);
        default:
            return false;
    }
}

Rect PageView::rectInPage(Layout* page, Widget* widget) const {
    // Going through world space works at whatever depth the widget sits in the page. The content
    // size is unscaled, so the widget's own scale is multiplied in below.
    const Vec2 origin = page->convertToNodeSpace(widget->convertToWorldSpace(Vec2::ZERO));
    const Size& size = widget->getContentSize();
    return Rect(origin, Size(size.width * widget->getScaleX(), size.height * widget->getScaleY()));
}

bool PageView::arrowScroll(FocusDirection direction) {
    Widget* current = findFocus();
    // If the view itself holds the focus, the search starts without a current widget.
    if (current == this)
        current = nullptr;
    Layout* page = getPage(_curPageIdx);
    if (!page)
        return false;
    RetainScope keepSelf(this);
    RetainScope keep(page);
    Widget* next = FocusSearch::findNextFocus(page, current, direction);
    if (!next || next == current) {
        if (direction == FocusDirection::LEFT)
            return pageLeft();
        if (direction == FocusDirection::RIGHT)
            return pageRight();
        return false;
    }
    RetainScope keepNext(next);
    logTrace("PageView::arrowScroll page %d to tag %d", _curPageIdx, next->getTag());
    const int offset = computeScrollToGetChildRectOnScreen(page, rectInPage(page, next));
    // A negative result means no scroll. The index passed is the current one, so the page change
    // listener stays silent.
    if (offset >= 0)
        scrollToPageOffset(_curPageIdx, static_cast<float>(offset), kScrollToChildTime);
    // Keeps requestChildFocus from starting a second scroll for the same widget while the focus
    // moves.
    _arrowScroll = true;
    const bool result = next->requestFocus();
    _arrowScroll = false;
    return result;
}

void PageView::setFadingEdgeLength(int length) {
    _fadingEdgeLength = length;
}

bool PageView::canScroll() {
    Layout* page = getPage(_curPageIdx);
    return page && page->getContentSize().width > getContentSize().width;
}

// Only computes: the result is an offset for scrollToPageOffset, and nothing moves here.
int PageView::computeScrollToGetChildRectOnScreen(Layout* page, const Rect& rect) {
    if (!page)
        return ScrollViewGeometry::kNoPageScroll;
    const float left = pageLeftEdge(page);
    logTrace("PageView::computeScrollToGetChildRectOnScreen x %.1f y %.1f w %.1f h %.1f", rect.origin.x,
             rect.origin.y, rect.size.width, rect.size.height);
    logTrace("PageView::computeScrollToGetChildRectOnScreen page left %.1f", left);
    return ScrollViewGeometry::pageOffset(getContentSize().width, left, page->getContentSize().width,
                                          _fadingEdgeLength, rect);
}

void PageView::scrollToChild(Widget* widget) {
    // A page no wider than the view has nothing hidden to scroll to. Past this check the current
    // page is known to exist.
    if (!widget || !canScroll())
        return;
    Layout* page = getPage(_curPageIdx);
    const Rect rect = rectInPage(page, widget);
    logTrace("PageView::scrollToChild tag %d x %.1f w %.1f", widget->getTag(), rect.origin.x,
             rect.size.width);
    const int offset = computeScrollToGetChildRectOnScreen(page, rect);
    if (offset >= 0)
        scrollToPageOffset(_curPageIdx, static_cast<float>(offset), kScrollToChildTime);
}

void PageView::requestChildFocus(Widget* child, Widget* focused) {
    if (!_arrowScroll)
        scrollToChild(focused);
    Layout::requestChildFocus(child, focused);
}

void PageView::addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) {
    // A view that can take the focus itself does not pass the request on to its pages.
    if (_focusEnabled) {
        Widget::addFocusables(views, direction, mode);
        return;
    }
    // Only the current page: the others are never offered to a search.
    Layout* page = getPage(_curPageIdx);
    if (page && page->isVisible())
        page->addFocusables(views, direction, mode);
}

}  // namespace ui
}  // namespace engine
