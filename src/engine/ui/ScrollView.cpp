/*
 * Shows a window onto a larger inner container and scrolls by changing that container's position.
 * Drags, jumps and the frames of an automatic scroll end in moveInnerContainerTo, which limits the
 * position and tells the listener. Automatic scrolls are only started by the calls here; update
 * carries them forward frame by frame, so the view must have entered the scene before they move. A
 * key goes to the children first, then through executeKeyEvent and arrowScroll to scrollToChild,
 * which starts such a scroll. Child calls are forwarded to the inner container, which initRenderer
 * creates, and until then they fall back to the base class or do nothing.
 */
#include "engine/ui/ScrollView.h"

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

// Leaves direction untouched when it returns false. Both callers pass an uninitialised variable,
// so they may read it only after a true result.
bool directionForKey(EventKeyboard::KeyCode key, FocusDirection& direction) {
    switch (key) {
        case EventKeyboard::KeyCode::KEY_LEFT_ARROW:
            direction = FocusDirection::LEFT;
            return true;
        case EventKeyboard::KeyCode::KEY_RIGHT_ARROW:
            direction = FocusDirection::RIGHT;
            return true;
        case EventKeyboard::KeyCode::KEY_UP_ARROW:
            direction = FocusDirection::UP;
            return true;
        case EventKeyboard::KeyCode::KEY_DOWN_ARROW:
            direction = FocusDirection::DOWN;
            return true;
        default:
            return false;
    }
}

// A drag shorter than this is a tap: no inertia.
constexpr float kMinInertiaDragTime = 0.016f;

}  // namespace

ScrollView* ScrollView::create() {
    return Factory::create<ScrollView>();
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    // A repeated call keeps the existing container, and with it the children and the scroll
    // position.
    if (_innerContainer)
        return;
    _innerContainer = Layout::create();
    if (!_innerContainer)
        return;
    _innerContainer->setAnchorPoint(Vec2::ZERO);
    _innerContainer->setPosition(Vec2::ZERO);
    // This cannot be addChild: the overrides below forward to _innerContainer, so the container
    // would be added to itself.
    addProtectedChild(_innerContainer, 1, 1);
}

// Without an inner container the type is dropped, while the getter then answers with the view's
// own type.
void ScrollView::setLayoutType(Type type) {
    if (_innerContainer)
        _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const {
    return _innerContainer ? _innerContainer->getLayoutType() : Layout::getLayoutType();
}

std::string ScrollView::getDescription() const {
    return "ScrollView(" + std::to_string(getTag()) + ")";
}

// Affects drags, inertia and keys from the next call on. The position is not touched, a running
// scroll goes on, and the range limits hold on both axes whatever the direction is.
void ScrollView::setDirection(Direction direction) {
    _direction = direction;
}

void ScrollView::addEventListener(const ccScrollViewCallback& callback) {
    _eventCallback = callback;
}

void ScrollView::dispatchEvent(EventType type) {
    if (!_eventCallback)
        return;
    // The listener may drop the last reference to the view, so it is kept alive until the callback
    // has returned.
    RetainScope keep(this);
    ccScrollViewCallback callback = _eventCallback;  // the listener may replace itself
    callback(this, type);
}

// ---------------------------------------------------------------------------------------------
// Size and position of the inner container

void ScrollView::onSizeChanged() {
    // An inner container enlarged to fill a grown view keeps that size when the view shrinks
    // again, because only a minimum is applied.
    Layout::onSizeChanged();
    if (!_innerContainer)
        return;
    // Re-apply the inner size: it may not be smaller than the view's new size.
    setInnerContainerSize(_innerContainer->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!_innerContainer)
        return;
    const Size& view = getContentSize();
    // A size that is not a number counts as none: the view's own size.
    auto atLeast = [](float wanted, float minimum) {
        return std::isfinite(wanted) && wanted > minimum ? wanted : minimum;
    };
    // Both sizes are copies on purpose: onSizeChanged passes a reference to the container's own
    // size, which changes at setContentSize below.
    const Size inner(atLeast(size.width, view.width), atLeast(size.height, view.height));
    const Size old = _innerContainer->getContentSize();
    // Only y is corrected, since the position is the bottom-left corner and the left edge stays
    // put anyway. Growing from 400 to 1000 high at y = -200 gives y = -800, and the top edge stays
    // at 200 in the view.
    Vec2 position = _innerContainer->getPosition();
    // Keep the top edge in place, so vertical content keeps showing from its top.
    position.y += old.height - inner.height;
    // The size must be set before the position, because clampToRange reads the container's current
    // size. No event is sent for this move.
    _innerContainer->setContentSize(inner);
    _innerContainer->setPosition(clampToRange(position));
}

const Size& ScrollView::getInnerContainerSize() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Size none;
    return _innerContainer ? _innerContainer->getContentSize() : none;
}

// Setting the same position again sends nothing. Unlike moveInnerContainerTo, this reports neither
// SCROLLING nor an end reached.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    if (!_innerContainer || position == _innerContainer->getPosition())
        return;
    _innerContainer->setPosition(position);
    dispatchEvent(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    static const Vec2 none;
    return _innerContainer ? _innerContainer->getPosition() : none;
}

Vec2 ScrollView::clampToRange(const Vec2& position) const {
    if (!_innerContainer)
        return position;
    return ScrollViewGeometry::clampInnerPosition(getContentSize(), _innerContainer->getContentSize(),
                                                  position);
}

bool ScrollView::isOutOfBoundary() const {
    if (!_innerContainer)
        return false;
    // An exact comparison: the position is out of range as soon as limiting would change it at
    // all, as can happen after setInnerContainerPosition.
    return clampToRange(_innerContainer->getPosition()) != _innerContainer->getPosition();
}

// Limits the target, moves, then reports CONTAINER_MOVED, SCROLLING and the ends reached, in that
// order. The result says whether the full target was reached: from y = -10 a target of 15 stops at
// 0, sends SCROLL_TO_BOTTOM and returns false.
bool ScrollView::moveInnerContainerTo(const Vec2& position) {
    if (!_innerContainer)
        return false;
    const Vec2 limited = clampToRange(position);
    const Vec2 old = _innerContainer->getPosition();
    // Nothing moves, so nothing is sent. Pushing further against an end returns false without
    // reporting that end again; a target equal to the current position returns true.
    if (limited == old)
        return limited == position;

    // Listeners run several times below and members are read in between, so the view must outlive
    // them.
    RetainScope keep(this);
    _innerContainer->setPosition(limited);
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEvent(EventType::SCROLLING);

    // The ends reached by this move, reported once on arrival.
    const Size& view = getContentSize();
    // Read after the first two events, so a size changed by a listener counts here. The equality
    // tests below rely on clampToRange returning the end value itself, not something close to it.
    const Size& inner = _innerContainer->getContentSize();
    const float lowestX = std::min(0.0f, view.width - inner.width);
    const float lowestY = std::min(0.0f, view.height - inner.height);
    // Each axis is checked only if it moved, so a sideways scroll along y = 0 does not report the
    // bottom again. When the content is exactly as high as the view both ends are 0, and a move
    // back to 0 reports top and bottom.
    if (limited.y != old.y) {
        if (limited.y == lowestY)
            dispatchEvent(EventType::SCROLL_TO_TOP);
        if (limited.y == 0.0f)
            dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (limited.x != old.x) {
        if (limited.x == 0.0f)
            dispatchEvent(EventType::SCROLL_TO_LEFT);
        if (limited.x == lowestX)
            dispatchEvent(EventType::SCROLL_TO_RIGHT);
    }
    return limited == position;
}

bool ScrollView::scrollChildren(const Vec2& delta) {
    if (!_innerContainer)
        return false;
    return moveInnerContainerTo(_innerContainer->getPosition() + delta);
}

// ---------------------------------------------------------------------------------------------
// Automatic scrolls

void ScrollView::startAutoScrollToDestination(const Vec2& destination, float time, bool attenuated) {
    if (!_innerContainer || !std::isfinite(destination.x) || !std::isfinite(destination.y))
        return;
    // The destination is limited with the sizes of this moment; each frame is limited again in
    // moveInnerContainerTo, so a container resized during the scroll stays in range.
    const Vec2 limited = clampToRange(destination);
    _autoScrollDestination = limited;
    _hasAutoScrollDestination = true;
    // Read before start, which changes it. A scroll that replaces a running one continues the same
    // movement for the listener, so SCROLLING_BEGAN is not sent twice.
    const bool wasRunning = _motion.isRunning();
    _motion.start(_innerContainer->getPosition(), limited, time, attenuated);
    if (!wasRunning)
        dispatchEvent(EventType::SCROLLING_BEGAN);
}

void ScrollView::stopAutoScroll() {
    // Sends no AUTOSCROLL_ENDED or SCROLLING_ENDED, and getAutoScrollDestination still returns
    // where the scroll was headed.
    _motion.stop();
}

Vec2 ScrollView::getAutoScrollDestination() const {
    if (_hasAutoScrollDestination)
        return _autoScrollDestination;
    return getInnerContainerPosition();
}

void ScrollView::update(float dt) {
    Layout::update(dt);
    // Counts the whole drag, including frames in which the finger rests; endRecordSlidAction
    // divides by it.
    if (_dragging)
        _slidTime += dt;
    if (!_motion.isRunning())
        return;
    RetainScope keep(this);
    moveInnerContainerTo(_motion.advance(dt));
    // Asked again after the move because its listeners may have started or stopped a scroll. A new
    // scroll started there suppresses the end events.
    if (!_motion.isRunning()) {
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        dispatchEvent(EventType::SCROLLING_ENDED);
    }
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Without the scheduled update no automatic scroll would advance. The flag stays set when the
    // view enters the scene again, so this happens once.
    if (!_updateScheduled) {
        scheduleUpdate();
        _updateScheduled = true;
    }
}

namespace {

// The inner container's positions at the four ends of its range.
struct Ends {
    // The smallest y shows the top of the content, since y is the height of the container's bottom
    // edge in the view. So top is the zero or negative value and bottom is 0.
    float left, right, top, bottom;
};

Ends endsOf(const Size& view, const Size& inner) {
    // A 400 × 200 view over 1000 × 1000 content gives left 0, right -600, top -800, bottom 0.
    // Content no larger than the view gives 0 for all four, so there is nowhere to scroll.
    return Ends{0.0f, std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height),
                0.0f};
}

// percent.x: 0 = left, 100 = right; percent.y: 0 = top, 100 = bottom.
Vec2 percentDestination(const Size& view, const Size& inner, const Vec2& percent) {
    // The y formula starts at top and works back to 0: with top = -800, 25 percent gives -800 +
    // 200 = -600. Percentages outside 0 to 100 are not checked here; the scroll and jump calls
    // limit the result.
    const Ends e = endsOf(view, inner);
    return Vec2(e.right * percent.x / 100.0f, e.top - e.top * percent.y / 100.0f);
}

}  // namespace

Vec2 ScrollView::endDestination(bool horizontal, bool vertical, bool rightEnd, bool bottomEnd) const {
    // Without an inner container the size counts as zero and the ends are 0; the callers then do
    // nothing.
    const Ends e = endsOf(getContentSize(), getInnerContainerSize());
    const Vec2& now = getInnerContainerPosition();
    return Vec2(horizontal ? (rightEnd ? e.right : e.left) : now.x,
                vertical ? (bottomEnd ? e.bottom : e.top) : now.y);
}

// In these calls the last two flags matter only for an axis switched on by the first two, so the
// third argument is ignored here. The other axis keeps its present value: replacing a running
// scroll to the right stops x where it is now.
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(false, true, false, true), time, attenuated);
}
void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(false, true, false, false), time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(true, false, false, false), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(true, false, true, false), time, attenuated);
}
void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(true, true, false, false), time, attenuated);
}
void ScrollView::scrollToTopRight(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(true, true, true, false), time, attenuated);
}
void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(true, true, false, true), time, attenuated);
}
void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    startAutoScrollToDestination(endDestination(true, true, true, true), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    // The x half of the result is not used; the current x goes into the destination instead, so
    // only y scrolls.
    const Vec2 d = percentDestination(getContentSize(), getInnerContainerSize(), Vec2(0, percent));
    startAutoScrollToDestination(Vec2(getInnerContainerPosition().x, d.y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Vec2 d = percentDestination(getContentSize(), getInnerContainerSize(), Vec2(percent, 0));
    startAutoScrollToDestination(Vec2(d.x, getInnerContainerPosition().y), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    startAutoScrollToDestination(percentDestination(getContentSize(), getInnerContainerSize(), percent), time,
                                 attenuated);
}

void ScrollView::jumpToDestination(const Vec2& destination) {
    if (!_innerContainer || !std::isfinite(destination.x) || !std::isfinite(destination.y))
        return;
    // A scroll left running would move the container away again in the next frame. An unusable
    // destination has already returned above, so it does not interrupt a running scroll.
    stopAutoScroll();
    _autoScrollDestination = clampToRange(destination);
    _hasAutoScrollDestination = true;
    moveInnerContainerTo(_autoScrollDestination);
}

// The jumps take the same flags as the scroll calls above and send the events of
// moveInnerContainerTo, but not those for the beginning or end of a scroll.
void ScrollView::jumpToBottom() {
    jumpToDestination(endDestination(false, true, false, true));
}
void ScrollView::jumpToTop() {
    jumpToDestination(endDestination(false, true, false, false));
}
void ScrollView::jumpToLeft() {
    jumpToDestination(endDestination(true, false, false, false));
}
void ScrollView::jumpToRight() {
    jumpToDestination(endDestination(true, false, true, false));
}
void ScrollView::jumpToTopLeft() {
    jumpToDestination(endDestination(true, true, false, false));
}
void ScrollView::jumpToTopRight() {
    jumpToDestination(endDestination(true, true, true, false));
}
void ScrollView::jumpToBottomLeft() {
    jumpToDestination(endDestination(true, true, false, true));
}
void ScrollView::jumpToBottomRight() {
    jumpToDestination(endDestination(true, true, true, true));
}

void ScrollView::jumpToPercentVertical(float percent) {
    const Vec2 d = percentDestination(getContentSize(), getInnerContainerSize(), Vec2(0, percent));
    jumpToDestination(Vec2(getInnerContainerPosition().x, d.y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const Vec2 d = percentDestination(getContentSize(), getInnerContainerSize(), Vec2(percent, 0));
    jumpToDestination(Vec2(d.x, getInnerContainerPosition().y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    // With a 400 × 200 view over 1000 × 1000 content, (50, 25) jumps to (-300, -600).
    jumpToDestination(percentDestination(getContentSize(), getInnerContainerSize(), percent));
}

// ---------------------------------------------------------------------------------------------
// Touch (kept simple: there is no touch screen on a television)

void ScrollView::handlePressLogic(const Vec2& touchPoint) {
    // A press catches content that is still gliding; otherwise the running scroll and the drag
    // would both move the container.
    stopAutoScroll();
    _dragging = true;
    _slidTime = 0;
    _touchBeganPoint = touchPoint;
    _touchMovePreviousPoint = touchPoint;
    dispatchEvent(EventType::SCROLLING_BEGAN);
}

void ScrollView::handleMoveLogic(const Vec2& touchPoint) {
    if (!_dragging)
        return;
    Vec2 delta = touchPoint - _touchMovePreviousPoint;
    // Updated even when the direction lets nothing move, because the inertia reads it as the last
    // touch point. Measuring from the previous point also means a drag beyond an end is not saved
    // up: after 30 points too far, moving back by 10 moves the content at once.
    _touchMovePreviousPoint = touchPoint;
    switch (_direction) {
        case Direction::VERTICAL:
            delta.x = 0;
            break;
        case Direction::HORIZONTAL:
            delta.y = 0;
            break;
        case Direction::NONE:
            return;
        case Direction::BOTH:
            break;
    }
    scrollChildren(delta);
}

void ScrollView::handleReleaseLogic(const Vec2& touchPoint) {
    if (!_dragging)
        return;
    RetainScope keep(this);
    // Must come before _dragging is cleared, since handleMoveLogic ignores points outside a drag.
    // It applies the last stretch and stores the release point, from which endRecordSlidAction
    // takes the velocity.
    handleMoveLogic(touchPoint);
    _dragging = false;
    endRecordSlidAction();
    dispatchEvent(EventType::SCROLLING_ENDED);
}

void ScrollView::endRecordSlidAction() {
    // The time limit also keeps the division below away from zero when press and release fall in
    // the same frame.
    if (!_inertiaScrollEnabled || _slidTime <= kMinInertiaDragTime)
        return;
    // The mean velocity over the whole drag, not the speed at release: 120 points in 0.2 s give
    // 600 points per second.
    startInertiaScroll((_touchMovePreviousPoint - _touchBeganPoint) / _slidTime);
}

void ScrollView::startInertiaScroll(const Vec2& touchVelocity) {
    if (!_innerContainer)
        return;
    Vec2 velocity = touchVelocity;
    switch (_direction) {
        case Direction::VERTICAL:
            velocity.x = 0;
            break;
        case Direction::HORIZONTAL:
            velocity.y = 0;
            break;
        case Direction::NONE:
            return;
        case Direction::BOTH:
            break;
    }
    // Measured after the blocked axis was zeroed, so sideways movement neither starts a scroll nor
    // uses up the speed limit. The negated test also rejects a speed that is not a number.
    const float speed = velocity.length();
    if (!(speed > 0) || !std::isfinite(speed))
        return;
    // Scales both parts alike to keep the direction: (1200, 1600) has length 2000 and becomes
    // (600, 800).
    if (speed > kMaxInertiaSpeed)
        velocity = velocity * (kMaxInertiaSpeed / speed);
    // Under the cubic ease-out the start speed is three times the mean: covering v·T/3 leaves at v.
    const Vec2 destination = getInnerContainerPosition() + velocity * (kInertiaScrollTime / 3.0f);
    // At 600 points per second the distance is 600 × 0.8 / 3 = 160 points. The scroll must be
    // attenuated, because the factor of one third fits only the decelerating curve; a linear
    // scroll would start at a third of the finger's speed.
    startAutoScrollToDestination(destination, kInertiaScrollTime, true);
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

bool ScrollView::isKeyAcrossAxis(EventKeyboard* event) const {
    FocusDirection direction;
    if (!directionForKey(event->getKeyCode(), direction))
        return false;
    const bool horizontalKey = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    if (_direction == Direction::HORIZONTAL)
        return !horizontalKey;
    if (_direction == Direction::VERTICAL)
        return horizontalKey;
    // Views with direction NONE or BOTH have no cross axis. Their keys go on to executeKeyEvent,
    // where canScroll turns them down.
    return false;
}

bool ScrollView::dispatchKeyEvent(EventKeyboard* event) {
    if (!event)
        return false;
    RetainScope keep(this);
    // Keys across the axis only travel down the focus path; they go back up unconsumed.
    if (event->isPressed() && isKeyAcrossAxis(event))
        return Layout::dispatchKeyEvent(event);
    // Children get the key first, so a nested scrolling view can use it before this one does. Key
    // releases pass this way too, and executeKeyEvent rejects them.
    if (Layout::dispatchKeyEvent(event))
        return true;
    return executeKeyEvent(event);
}

bool ScrollView::executeKeyEvent(EventKeyboard* event) {
    if (!event || !canScroll())
        return false;
    FocusDirection direction;
    // The axis is not checked here: that happens in dispatchKeyEvent, so a direct call with a key
    // across the axis still reaches arrowScroll.
    if (!event->isPressed() || !directionForKey(event->getKeyCode(), direction))
        return false;
    return arrowScroll(direction);
}

bool ScrollView::canScroll() {
    if (!_innerContainer)
        return false;
    const Size& view = getContentSize();
    const Size& inner = _innerContainer->getContentSize();
    switch (_direction) {
        case Direction::HORIZONTAL:
            // Content exactly as large as the view does not count as scrollable, so the key is
            // left for the views above.
            return view.width < inner.width;
        case Direction::VERTICAL:
            return view.height < inner.height;
        default:
            return false;
    }
}

bool ScrollView::arrowScroll(FocusDirection direction) {
    Widget* current = findFocus();
    // The view itself is no starting point among its own children, so the search then runs without
    // one.
    if (current == this)
        current = nullptr;
    Widget* next = FocusSearch::findNextFocus(this, current, direction);
    if (!next)
        return false;
    // Focus listeners may remove either of us from the scene; both stay alive until the call is over.
    RetainScope keepSelf(this);
    RetainScope keep(next);
    scrollToChild(next);
    // requestFocus leads back into requestChildFocus, which would scroll to the widget a second
    // time. The flag must cover just this call, or later focus from outside would not be scrolled
    // into view.
    _arrowScroll = true;
    next->requestFocus();
    _arrowScroll = false;
    return true;
}

// Scrolls to focused rather than child, since the focused widget may sit several levels below the
// direct child.
void ScrollView::requestChildFocus(Widget* child, Widget* focused) {
    // Focus that arrives from outside (the screen-wide search, a screen's own request) is scrolled
    // into view too; the view's own moves have scrolled already.
    if (!_arrowScroll)
        scrollToChild(focused);
    Layout::requestChildFocus(child, focused);
}

void ScrollView::scrollToChild(Widget* widget) {
    if (!widget || !_innerContainer)
        return;
    // Going through world coordinates works at any nesting depth. The result is relative to the
    // inner container, so a scroll still in progress does not change it.
    const Vec2 world = widget->convertToWorldSpace(Vec2::ZERO);
    logTrace("ScrollView::scrollToChild tag %d world x %.1f", widget->getTag(), world.x);
    const Vec2 origin = _innerContainer->convertToNodeSpace(world);
    const Size& size = widget->getContentSize();
    // The content size is unscaled, so the widget's own scale is applied: 100 points wide at scale
    // 1.2 counts as 120.
    const Rect rect(origin, Size(size.width * widget->getScaleX(), size.height * widget->getScaleY()));
    const int d = computeScrollToGetChildRectOnScreen(rect);
    // The marker is 1, while scroll positions are 0 or negative, so it cannot be mistaken for a
    // destination.
    if (d == ScrollViewGeometry::kNoScroll)
        return;
    if (_direction == Direction::VERTICAL) {
        startAutoScrollToDestination(Vec2(0.0f, static_cast<float>(d)), kScrollToChildTime, false);
    } else if (_direction == Direction::HORIZONTAL) {
        startAutoScrollToDestination(Vec2(static_cast<float>(d), 0.0f), kScrollToChildTime, true);
    }
}

int ScrollView::computeScrollToGetChildRectOnScreen(const Rect& rect) {
    logTrace("ScrollView::computeScrollToGetChildRectOnScreen x %.1f y %.1f w %.1f h %.1f", rect.origin.x,
             rect.origin.y, rect.size.width, rect.size.height);
    if (!_innerContainer)
        return ScrollViewGeometry::kNoScroll;
    // Uses the container's position at this moment, even during a scroll, not the place that
    // scroll is heading for.
    const Size& view = getContentSize();
    const Vec2& inner = _innerContainer->getPosition();
    switch (_direction) {
        case Direction::VERTICAL:
            return ScrollViewGeometry::verticalDestination(view.height, inner.y, rect);
        case Direction::HORIZONTAL:
            return ScrollViewGeometry::horizontalDestination(view.width, inner.x, rect);
        default:
            return ScrollViewGeometry::kNoScroll;
    }
}

void ScrollView::addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) {
    // The container's walk would meet the content twice (getChildren looks into the inner
    // container, which is also a protected child); offer it once, through the inner container.
    if (_focusEnabled) {
        // A view that takes the focus itself goes through the plain widget version, so its content
        // is not walked from here.
        Widget::addFocusables(views, direction, mode);
        return;
    }
    // A hidden inner container offers none of its content to the search.
    if (_innerContainer && _innerContainer->isVisible())
        _innerContainer->addFocusables(views, direction, mode);
}

// ---------------------------------------------------------------------------------------------
// Children live in the inner container

void ScrollView::addChild(Node* child) {
    // Every addChild overload has to be forwarded: a child added to the view itself would stay
    // still while the content scrolls. Without an inner container the child is not added.
    if (_innerContainer)
        _innerContainer->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (_innerContainer)
        _innerContainer->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (_innerContainer)
        _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_innerContainer)
        _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Looks only among the content, so the inner container itself cannot be removed this way.
    if (_innerContainer)
        _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() {
    // Empties the inner container but keeps it, so children can be added again afterwards.
    if (_innerContainer)
        _innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_innerContainer)
        _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Vector<Node*>& ScrollView::getChildren() {
    // Callers get the inner container's own list, so they see the content and not the container
    // that holds it.
    return _innerContainer ? _innerContainer->getChildren() : Layout::getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const {
    // A const method makes the pointer const but not the object it points to, so without the cast
    // the non-const overload would be called.
    return _innerContainer ? static_cast<const Layout*>(_innerContainer)->getChildren()
                           : Layout::getChildren();
}

ssize_t ScrollView::getChildrenCount() const {
    return _innerContainer ? _innerContainer->getChildrenCount() : Layout::getChildrenCount();
}

Node* ScrollView::getChildByTag(int tag) const {
    // The search begins inside the inner container, so content is found as if it were a direct
    // child of the view.
    return _innerContainer ? _innerContainer->getChildByTag(tag) : Layout::getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer ? _innerContainer->getChildByName(name) : Layout::getChildByName(name);
}

}  // namespace ui
}  // namespace engine
