#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {

class EventKeyboard;

namespace ui {

// A row of pages turned horizontally. The pages are ordinary children of the view, laid side by
// side; this view sizes them to itself and places page i at (i − current) × width. Scrolling moves
// all pages together.
//
// Automatic page scroll: a distance (negative = the pages move left), a speed in points per second
// and a running flag. Each frame moves the pages by speed × dt until the distance is covered; the
// move stops early at the boundary pages: the first page's left edge never goes right of the view's
// left edge, and the last page never goes further left than where its right edge meets the view's
// right edge (or its left edge the view's left edge, when it is narrower than the view).
//
// Remote-control keys: left and right that nothing below consumed move the focus within the
// current page (scrolling a page wider than the view so that the focused child keeps the fading
// edge from the view's edges) and turn to the neighbouring page at the current page's ends. Only
// the current page is offered to focus searches. The current page index changes as soon as a page
// scroll starts, before the pages have moved.
class PageView : public Layout {
public:
    enum class EventType { TURNING };
    enum class AutoScrollDirection { LEFT, RIGHT };
    using ccPageViewCallback = std::function<void(Ref* sender, EventType type)>;
    using PageChangeListener = std::function<void(PageView* pageView, int pageIndex)>;

    // Page turns by keys, and the scroll that brings a focused child into view.
    static constexpr float kPageTurnTime = 0.33f;
    static constexpr float kScrollToChildTime = 0.2f;

    static PageView* create();
    // The container's initialisation, then clipping and touch on.
    bool init() override;

    // Appends a page (ignored when null or already a page).
    virtual void addPage(Layout* page);

    // --- keys ---
    // Left and right presses only; false for everything else.
    virtual bool executeKeyEvent(EventKeyboard* event);
    // Moves the focus within the current page, or turns the page at its ends.
    virtual bool arrowScroll(FocusDirection direction);
    // Margin in points kept between the focused child and the view's left or right edge.
    virtual void setFadingEdgeLength(int length);
    // Scrolls the current page so that the widget (assumed on it) is in view with its fading edge;
    // only for a current page wider than the view.
    virtual void scrollToChild(Widget* widget);

    // --- the scrolling steps, overridable ---
    // Moves all pages by offset, limited by the boundary pages; false when the limit cut the move.
    virtual bool scrollPages(float offset);
    // Page sizes and positions after pages or the view changed.
    virtual void updateAllPagesSize();
    virtual void updateAllPagesPosition();
    // Touch move and release at a point in world coordinates (the press only records the point).
    virtual void handleMoveLogic(const Vec2& touchPoint);
    virtual void handleReleaseLogic(const Vec2& touchPoint);

    // The current page exists and is wider than the view.
    virtual bool canScroll();
    // How far page is to be shifted left from its own origin so that rect (in the page's
    // coordinates) keeps the fading edge inside the view; −1 for no scrolling.
    virtual int computeScrollToGetChildRectOnScreen(Layout* page, const Rect& rect);

    // Focus to the previous page's right side and show that page scrolled to its right end;
    // false on the first page.
    bool pageLeft();
    // Focus to the next page's left side and show it from its left end; false on the last page.
    bool pageRight();
    // Starts the automatic scroll that brings page index to the view's left edge. The page-change
    // listener hears a different index first (even one out of range, which then scrolls nothing).
    void scrollToPage(int index, float duration);
    // Same for page index shifted left by offset. An index out of range does nothing at all.
    void scrollToPageOffset(int index, float offset, float duration);
    void setOnPageChangeListener(const PageChangeListener& listener) { _pageChangeListener = listener; }

    // --- pages ---
    // At index (clamped to 0 … count).
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    // Null when out of range.
    Layout* getPage(int index) const;
    Vector<Layout*>& getPages() { return _pages; }
    const Vector<Layout*>& getItems() const { return _pages; }
    int getPageCount() const { return static_cast<int>(_pages.size()); }
    int getCurrentPageIndex() const { return _curPageIdx; }
    // Jumps to the page without animation and without the listeners.
    void setCurrentPageIndex(int index);

    int getFadingEdgeLength() const { return _fadingEdgeLength; }
    void setArrowScroll(bool arrowScroll) { _arrowScroll = arrowScroll; }
    bool isArrowScroll() const { return _arrowScroll; }

    // The touch release turns the page when the current page moved by more than the threshold
    // (the view's width unless a custom threshold is in use).
    void setCustomScrollThreshold(float threshold) { _customScrollThreshold = threshold; }
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    void setUsingCustomScrollThreshold(bool use) { _usingCustomScrollThreshold = use; }
    bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }

    // TURNING when an automatic page scroll ends.
    void addEventListener(const ccPageViewCallback& callback) { _eventCallback = callback; }

    bool isAutoScrolling() const { return _isAutoScrolling; }
    float getAutoScrollDistance() const { return _autoScrollDistance; }
    float getAutoScrollSpeed() const { return _autoScrollSpeed; }
    AutoScrollDirection getAutoScrollDirection() const { return _autoScrollDirection; }

    void handlePressLogic(const Vec2& touchPoint);

    // --- focus ---
    bool dispatchKeyEvent(EventKeyboard* event) override;
    void requestChildFocus(Widget* child, Widget* focused) override;
    using Layout::addFocusables;
    void addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) override;

    void onEnter() override;
    void update(float dt) override;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    PageView();
    ~PageView() override;

    void onSizeChanged() override;

    // Moves every page by offset, unchecked.
    void movePages(float offset);
    // Pages moved together keep their distances exactly: each sits at its base x plus one shared
    // displacement kept in double, instead of collecting rounding from frame after frame of moves.
    void syncPageBase();
    void placePages(double moved);
    // The first and last page, which limit scrolling.
    void updateBoundaryPages();
    // Starts moving the pages by distance over duration (at once when duration is not positive).
    void startAutoScroll(float distance, float duration);
    // Child rectangle in page's coordinates: world origin converted into the page, own scale.
    Rect rectInPage(Layout* page, Widget* widget) const;
    float pageLeftEdge(Layout* page) const;
    void dispatchEvent(EventType type);

    struct PageBase {
        Layout* page;  // one of _pages
        double x;
    };
    std::vector<PageBase> _pageBase;
    double _pagesMoved = 0;

    Vector<Layout*> _pages;
    int _curPageIdx = 0;
    Layout* _leftBoundaryChild = nullptr;   // not retained; a page
    Layout* _rightBoundaryChild = nullptr;  // not retained; a page

    PageChangeListener _pageChangeListener;
    ccPageViewCallback _eventCallback;
    int _fadingEdgeLength = 0;
    bool _arrowScroll = false;

    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0;
    float _autoScrollSpeed = 0;
    AutoScrollDirection _autoScrollDirection = AutoScrollDirection::LEFT;
    // Where the current page's x lands when the scroll completes, so it lands exactly.
    float _autoScrollTargetX = 0;

    float _customScrollThreshold = 0;
    bool _usingCustomScrollThreshold = false;
    bool _dragging = false;
    Vec2 _touchBeganPoint;
    Vec2 _touchMovePreviousPoint;

    bool _updateScheduled = false;
};

}  // namespace ui
}  // namespace engine
