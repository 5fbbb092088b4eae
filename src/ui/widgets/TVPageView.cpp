/*
 * Lays out pages of differing widths in one row and decides on release whether a drag turns the
 * page. addPage fixes each page's place once, and the two update overrides do nothing, so later
 * layout passes leave those places alone. The current page's x serves as the drag distance in
 * handleReleaseLogic.
 */
#include "ui/widgets/TVPageView.h"

#include "engine/base/Factory.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Layout;

TVPageView* TVPageView::create() {
    return engine::Factory::create<TVPageView>();
}

TVPageView* TVPageView::create(const Size& size) {
    return engine::Factory::create<TVPageView>(&TVPageView::initWithSize, size);
}

bool TVPageView::init() {
    if (!PageView::init())
        return false;
    setClippingEnabled(false);
    return true;
}

bool TVPageView::initWithSize(const Size& size) {
    if (!init())
        return false;
    setContentSize(size);
    return true;
}

std::string TVPageView::getDescription() const {
    return "TVPageView(" + std::to_string(getTag()) + ")";
}

void TVPageView::addPage(Layout* page) {
    if (!page || _pages.contains(page))
        return;
    // A page's width must be final before the next one is added: pages 1920 and 1280 wide put the
    // third at x = 3200, and nothing here moves it afterwards.
    float x = 0;
    for (Layout* present : _pages) x += present->getContentSize().width;
    page->setPosition(Vec2(x, 0));
    _pages.pushBack(page);
    Layout::addChild(page);
    updateBoundaryPages();
}

void TVPageView::updateAllPagesSize() {}

void TVPageView::updateAllPagesPosition() {}

void TVPageView::handleReleaseLogic(const Vec2& touchPoint) {
    if (!_dragging)
        return;
    // The last touch point is applied while _dragging is still set, so the x read below includes
    // the final movement.
    handleMoveLogic(touchPoint);
    _dragging = false;
    Layout* page = getPage(_curPageIdx);
    if (!page)
        return;
    const float threshold = _usingCustomScrollThreshold ? _customScrollThreshold : getContentSize().width;
    const float x = page->getPositionX();
    // The two directions differ: with a threshold of 1920, a page at -500 stays where it is and
    // one at -1920 turns forward. On the last page, scrollPages(-x) undoes the drag instead,
    // moving -2000 back to 0.
    if (x <= -threshold) {
        if (_curPageIdx < getPageCount() - 1)
            scrollToPage(_curPageIdx + 1, kPageTurnTime);
        else
            scrollPages(-x);
    } else if (x > 0) {
        // Dragged right, by any amount: back to the previous page.
        if (_curPageIdx > 0)
            scrollToPage(_curPageIdx - 1, kPageTurnTime);
        else
            scrollPages(-x);
    }
}
