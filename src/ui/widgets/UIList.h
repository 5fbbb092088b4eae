#pragma once

#include <functional>

#include "engine/base/Map.h"
#include "engine/ui/ScrollView.h"
#include "ui/focus/FocusTypes.h"

class UIBaseAdapter;

// The one-row poster list: a horizontal scroll view over any number of items that creates only a
// fixed pool of cells (_page_number pages of _single_page_number cells) and rebinds them as the
// focus travels. The focus moves one cell at a time inside a page; at a page's edge the whole page
// flips (the focus keeps its place on screen while the content slides by one page stride), and the
// window of bound positions follows one page at a time, recycling its oldest cells.
//
// Cell i sits with anchor (0.5, 0.5) at x = itemWidth / 2 + i × (itemWidth + space) + margin in the
// inner container; each cell's tag is the position it shows.
class UIList : public engine::ui::ScrollView {
public:
    using Widget = engine::ui::Widget;
    using ItemClickCallback = std::function<void(Widget* cell, int position)>;
    using ScrollCallback = std::function<void()>;
    using SelectedCallback = std::function<void(Widget* cell, bool gained)>;

    static constexpr int kLeadingMargin = 60;
    static constexpr float kFocusedScale = 1.1f;
    static constexpr float kFocusScaleTime = 0.2f;
    static constexpr float kPageFlipTime = 0.6f;
    // The jump back to the first item when new data does not continue the shown window.
    static constexpr float kRestartScrollTime = 0.1f;

    static UIList* create();
    // The container's initialisation only (no clipping), horizontal.
    bool init() override;

    // Geometry: call before setAdapter.
    void setSinglePageNumber(int number);
    void setItemWidth(int width);
    void setItemHeight(int height);
    void setHorizontalSpace(int space);

    // Binds the first window of cells. Null is ignored. The adapter is not retained.
    void setAdapter(UIBaseAdapter* adapter);
    // The adapter's count changed to `count` (usually grew after the scroll listener loaded more).
    // A count of 0 or less is ignored.
    void notifyDataChange(int count);
    // Rebinds from position 0 without moving the inner container; the argument is not used.
    void reset(int unused = 0);
    // Focuses the cell bound to `position`; a position without a cell is ignored.
    void requestFocus(int position);
    using ScrollView::requestFocus;

    void setOnSelectedListener(const SelectedCallback& listener) { _selectedListener = listener; }
    void setOnItemClickListener(const ItemClickCallback& listener) { _itemClickListener = listener; }
    void setOnScrollListener(const ScrollCallback& listener) { _scrollListener = listener; }

    // Page flips: the focus moves by one page and the content slides by one page stride.
    virtual void scrollLeft();
    virtual void scrollRight();
    // Scrolls back to the first item, then rebinds from it (reset). The int is not used.
    virtual void scrollToLeft(float duration, bool decelerate, int unused = 0);

    bool arrowScroll(FocusDirection direction) override;
    // Touch (not used with the remote): a drag does not move the list; its end may start the
    // inertia scroll and move the window by a page towards where the content went.
    void endRecordSlidAction() override;
    void handleMoveLogic(const engine::Vec2& touchPoint) override;

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override;

    UIBaseAdapter* getAdapter() const { return _adapter; }
    int getItemCount() const { return _count; }
    int getCurrent() const { return _current; }
    int getVisiableStart() const { return _visiable_start; }
    int getVisiableEnd() const { return _visiable_end; }
    int getPoolSize() const { return _poolSize; }
    int getPageStride() const { return _pageStride; }
    // The cell last bound to `position` (it may show another position now), or null.
    Widget* getRecordedCell(int position) const;

protected:
    friend class engine::Factory;
    UIList() = default;
    ~UIList() override;

    // Every cell's focus-change and click listeners.
    void focusChange(Widget* cell, bool gained);
    void click(Widget* cell);
    // Move the window of bound positions back or forward by one page.
    void completionPrevious(bool force);
    void completionNext(bool force);

private:
    // Tag, anchor, focus, touch, size, listeners and place of a cell new to the list; adds it.
    void prepareCell(Widget* cell, int position);
    // Asks the adapter for `position` on `reuse` (or a new cell). A cell the list does not hold yet
    // is prepared and added. Null (logged) when the adapter has nothing.
    Widget* bindCell(Widget* reuse, int position);
    void record(int position, Widget* cell);
    float cellX(int position) const;
    float pitch() const { return static_cast<float>(_itemWidth + _horizontalSpace); }
    void updateInnerSize();
    void flipTo(int position, bool focusOnlyIfBound);
    bool isNearContentEnd() const;
    void notifyScrollListener();
    // Is the adapter there, and does the list hold a usable state?
    bool hasAdapter() const { return _adapter != nullptr; }

    engine::Map<int, Widget*> _cells;  // retains; position → cell last bound to it
    UIBaseAdapter* _adapter = nullptr;  // not owned

    int _count = 0;
    int _current = 0;
    int _page_number = 4;
    int _single_page_number = 5;
    int _poolSize = 0;
    int _halfPool = 10;
    int _itemWidth = 350;
    int _itemHeight = 480;
    int _horizontalSpace = 10;
    int _pageStride = 0;
    int _pageOffset = 0;
    int _visiable_start = 0;
    int _visiable_end = 19;
    bool _ready = true;
    engine::Vec2 _savedPosition;
    bool _leftStage = false;  // onExit ran at least once

    ItemClickCallback _itemClickListener;
    ScrollCallback _scrollListener;
    SelectedCallback _selectedListener;
};
