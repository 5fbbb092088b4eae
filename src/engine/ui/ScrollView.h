#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollViewMotion.h"

namespace engine {

class EventKeyboard;

namespace ui {

// A viewport over a movable inner container. Children added to the view go into the inner
// container (getChildren and the other child calls look there too); the view itself holds the inner
// container as a protected child.
//
// Positions: the inner container is anchored at its bottom-left and its position is where that
// corner sits in the view. It can move within x ∈ [viewW − innerW, 0] and y ∈ [viewH − innerH, 0];
// y = viewH − innerH shows the top of the content, y = 0 the bottom. Growing the inner container
// keeps its top edge where it was, so content shows from the top (and the left).
//
// Scrolling: automatic scrolls move the inner container to a destination in a given time, linearly
// or decelerating (ScrollViewMotion documents the curve). Bouncing is off: every destination and
// every drag is limited to the range above. Touch is not used on a television; the drag steps are
// kept simple (a drag moves the content, a release may start a decelerating inertia scroll).
//
// Remote-control keys: a direction key that nothing below consumed moves the focus to the next
// child in that direction and scrolls it fully into view (0.35 s); focus arriving in the view by
// any other way is scrolled into view as well. Only vertical and horizontal views scroll by keys;
// keys across their axis are never consumed by the view.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,  // never sent: bouncing is off
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref* sender, EventType type)>;

    // The key-driven scroll that brings a newly focused child into view.
    static constexpr float kScrollToChildTime = 0.35f;
    // Inertia after a drag: the decelerating scroll's duration and the speed limit (points/s).
    static constexpr float kInertiaScrollTime = 0.8f;
    static constexpr float kMaxInertiaSpeed = 1000.0f;

    static ScrollView* create();
    // The container's initialisation, then clipping and touch on. Subclasses that must not clip
    // (tab strips, lists) run only Layout::init: the inner container exists either way.
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Replaces the listener of the scroll events.
    virtual void addEventListener(const ccScrollViewCallback& callback);

    // --- keys (called on the way back up the focus path) ---

    // Direction key presses when the content is larger than the view; false for anything else.
    virtual bool executeKeyEvent(EventKeyboard* event);
    // Moves the focus to the next child in the direction (searched among all children, also those
    // scrolled out of view) and scrolls it into view. True when such a child exists, even if it
    // then refused the focus.
    virtual bool arrowScroll(FocusDirection direction);

    // --- the scrolling steps, overridable ---

    // Moves the inner container by delta (limited to the scroll range) and reports the scroll
    // events. False when the move was cut short at an end.
    virtual bool scrollChildren(const Vec2& delta);
    // End of a drag: starts the inertia scroll when inertia is on and the drag lasted longer than
    // one frame.
    virtual void endRecordSlidAction();
    // Decelerating scroll after a drag: velocity in points per second along the view's axis,
    // limited to kMaxInertiaSpeed, starting at that speed and coming to rest in kInertiaScrollTime.
    void startInertiaScroll(const Vec2& velocity);
    // Touch press, move and release at a point in world coordinates.
    virtual void handlePressLogic(const Vec2& touchPoint);
    virtual void handleMoveLogic(const Vec2& touchPoint);
    virtual void handleReleaseLogic(const Vec2& touchPoint);

    // Vertical view: the view is lower than the inner container; horizontal: narrower. Other
    // directions never scroll by keys.
    virtual bool canScroll();
    // The inner container's new position along the scroll axis (truncated) that brings rect (in
    // inner-container coordinates) fully into view; ScrollViewGeometry::kNoScroll (1) when it is
    // visible already or cannot be.
    virtual int computeScrollToGetChildRectOnScreen(const Rect& rect);
    // Scrolls the widget into view: vertical views to (0, d) linearly, horizontal views to (d, 0)
    // decelerating, both in kScrollToChildTime.
    virtual void scrollToChild(Widget* widget);

    // Set while the view itself moves the focus, so the child-focus notification does not scroll a
    // second time. Subclasses that move the focus themselves set it around their requestFocus.
    void setArrowScroll(bool arrowScroll) { _arrowScroll = arrowScroll; }
    bool isArrowScroll() const { return _arrowScroll; }

    // --- inner container ---
    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view on either axis.
    virtual void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Places the inner container as given (not limited to the scroll range) and reports
    // CONTAINER_MOVED.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // --- automatic scrolls; time in seconds, attenuated = decelerating ---
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    // 0 = top, 100 = bottom.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    // 0 = left, 100 = right.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // Moves the inner container to destination (limited to the scroll range) in time seconds. A new
    // scroll replaces a running one and starts from where the container is. A destination that is
    // not a number is ignored.
    void startAutoScrollToDestination(const Vec2& destination, float time, bool attenuated);
    // Moves there at once (limited to the range); counts as the last destination.
    void jumpToDestination(const Vec2& destination);
    // Ends a running automatic scroll where it is.
    void stopAutoScroll();
    bool isAutoScrolling() const { return _motion.isRunning(); }
    // Where the last automatic scroll or jump was headed (also after it ended); the inner
    // container's position before the first one.
    Vec2 getAutoScrollDestination() const;
    // The running or last automatic scroll.
    const ScrollViewMotion& getAutoScrollMotion() const { return _motion; }

    // Bouncing is not implemented; the flag is kept for callers that set it.
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    // Always false while bouncing is off: the content never leaves its range by scrolling.
    bool isOutOfBoundary() const;
    bool isDragging() const { return _dragging; }

    // --- focus ---
    bool dispatchKeyEvent(EventKeyboard* event) override;
    void requestChildFocus(Widget* child, Widget* focused) override;
    using Layout::addFocusables;
    void addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) override;

    // --- children: they live in the inner container, and so does the layout type ---
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    void onEnter() override;
    void update(float dt) override;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    ScrollView();
    ~ScrollView() override;

    void initRenderer() override;
    void onSizeChanged() override;

    // Moves the inner container to position (limited to the range) and reports the events.
    bool moveInnerContainerTo(const Vec2& position);
    Vec2 clampToRange(const Vec2& position) const;
    // The range's end on the named axes; the other axis keeps the current position.
    Vec2 endDestination(bool horizontal, bool vertical, bool rightEnd, bool bottomEnd) const;
    void dispatchEvent(EventType type);
    bool isKeyAcrossAxis(EventKeyboard* event) const;

    Layout* _innerContainer = nullptr;  // protected child
    Direction _direction = Direction::NONE;
    ccScrollViewCallback _eventCallback;

    bool _arrowScroll = false;

    ScrollViewMotion _motion;
    bool _hasAutoScrollDestination = false;
    Vec2 _autoScrollDestination;

    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;

    // Drag state.
    bool _dragging = false;
    Vec2 _touchBeganPoint;
    Vec2 _touchMovePreviousPoint;
    float _slidTime = 0;

    bool _updateScheduled = false;
};

}  // namespace ui
}  // namespace engine
