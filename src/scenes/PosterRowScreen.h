#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "scenes/ContentScreen.h"

namespace engine {
class Sprite;
namespace ui {
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The screen of one horizontal row of tall poster cells under a title (a ranking, a topic): the
// layout, the request, the row's geometry, the focus reaction and the jump into the host's detail
// page. What differs between the screens is a Style; each screen reads its own record and
// fills its own cells.
class PosterRowScreen : public ContentScreen {
public:
    // The elements a style places, in the order it lists them under the layer and under the root.
    enum class Element { End, Backdrop, Root, LoadingView, Title, UpdateTime, BottomShade, RowScroller };
    static constexpr int kMaxElements = 5;

    struct Style {
        const char* pageName;   // statistics page, on every entry and exit
        const char* eventName;  // statistics event, once when built
        // 0: the request leaves while the screen is built.
        float requestDelay;
        Element layerElements[kMaxElements];
        Element rootElements[kMaxElements];
        // The title before the reply, its font and size ("" = the default face).
        const char* placeholderTitle;
        const char* titleFont;
        float titleFontSize;
        // Cell i's top-left corner sits at (cellPitch × i + firstCellX, Vh − cellTopBelow) in the row.
        float cellPitch;
        float firstCellX;
        float cellTopBelow;
        // The row is cellPitch × cells + rowWidthExtra wide.
        float rowWidthExtra;
        // The focused cell rises by this much and grows to focusScale; 0 leaves it to the cell.
        float focusRise;
        float focusScale;
        const char* originCode;   // "fp" of the detail page
        const char* cellLogName;  // "rankItem tag : %d"
    };

    // Local z-order of the focused cell, above its neighbours.
    static constexpr int kFocusedZOrder = 100;
    static constexpr float kFocusMotionTime = 0.15f;

    engine::ui::Text* getTitleText() const { return _titleText; }
    // Null where the style has none.
    engine::ui::Text* getUpdateTimeText() const { return _updateTimeText; }
    engine::ui::ScrollView* getRowScroller() const { return _rowScroller; }
    engine::ui::Layout* getRoot() const { return _root; }
    // The row's width as the reply asked for it; the scroller's inner container is never narrower
    // than the scroller itself.
    float getRowWidth() const { return _rowWidth; }

protected:
    explicit PosterRowScreen(const Style& style) : _style(style) {}

    // Root-layer set-up, statistics, the layout, then the request now or after the style's delay.
    bool initPosterRow();
    // Sends the screen's request (the ranking or topic number is the screen's own).
    virtual void sendRequest() = 0;

    // The reply steps both screens share: a transport failure shows the failure look, a reply that
    // does not parse keeps the loading look.
    ReplyPolicy replyPolicy() const;

    // The row holds this many cells.
    void setRowLength(int cells);
    // Places the cell at its slot, binds the listeners (the id and category are copied into the click
    // listener) and adds it to the row.
    void addCell(engine::ui::Widget* cell, int slot, const std::string& idText, int category);
    // Rows are built once: after it the loading view is gone.
    void finishRow();

    // The focus reaction of a cell of type Cell; anything else is ignored.
    template <class Cell>
    void onCellFocusChange(engine::ui::Widget* sender, bool gained);
    // Opens the host's detail page for the video.
    void openDetail(const std::string& idText, int category);
    virtual void onCellClick(engine::Ref* sender, const std::string& idText, int category) = 0;
    virtual void onCellFocus(engine::ui::Widget* sender, bool gained) = 0;

    const Style& _style;
    engine::Size _visibleSize;
    engine::Vec2 _visibleOrigin;
    engine::ui::Layout* _root = nullptr;            // all four in this layer's tree
    engine::ui::Text* _titleText = nullptr;
    engine::ui::Text* _updateTimeText = nullptr;
    engine::ui::ScrollView* _rowScroller = nullptr;
    float _rowWidth = 0;
    engine::ui::Widget* _lastCell = nullptr;  // the row's last cell so far, in the row's tree

private:
    engine::Node* makeElement(Element element);
    void moveFocusedCell(engine::ui::Widget* cell, bool gained);
};

template <class Cell>
void PosterRowScreen::onCellFocusChange(engine::ui::Widget* sender, bool gained) {
    auto* cell = dynamic_cast<Cell*>(sender);
    if (!cell) return;
    cell->setLocalZOrder(gained ? kFocusedZOrder : 0);
    cell->hasFocusChange(gained);
    if (_style.focusRise != 0) moveFocusedCell(cell, gained);
    engine::log("%s tag : %d", _style.cellLogName, cell->getTag());
}
