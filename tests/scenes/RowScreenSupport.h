#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScrollView.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/TextView.h"

namespace nimbus_test {

// The loading view's look: LoadingUI::kLoading, kDone or kFailed.
inline int loadingLook(const LoadingUI* view) {
    if (!view) return 0;
    if (view->getErrorText()->isVisible()) return LoadingUI::kFailed;
    return view->getSpinner()->isVisible() ? LoadingUI::kLoading : LoadingUI::kDone;
}

// The screen's layer in a scene built by a createScene.
template <class Screen>
Screen* layerOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<Screen*>(child)) return layer;
    return nullptr;
}

// The cells of the row, of the given type.
template <class Cell>
std::vector<Cell*> rowCells(engine::ui::ScrollView* row) {
    std::vector<Cell*> cells;
    for (engine::Node* child : row->getChildren())
        if (auto* cell = dynamic_cast<Cell*>(child)) cells.push_back(cell);
    return cells;
}

template <class Cell>
int focusedCellCount(engine::ui::ScrollView* row) {
    int count = 0;
    for (Cell* cell : rowCells<Cell>(row)) count += cell->isFocused() ? 1 : 0;
    return count;
}

// The kinds of the node's children in child order, for a layout's order: "root" (a plain container),
// "loading", "title" / "text", "backdrop" (a sprite), "image", "row" (a scroll view).
inline std::vector<std::string> childKinds(engine::Node* parent, const engine::Node* root,
                                           const engine::Node* title) {
    std::vector<std::string> kinds;
    for (engine::Node* child : parent->getChildren()) {
        if (child == root) kinds.push_back("root");
        else if (child == title) kinds.push_back("title");
        else if (dynamic_cast<LoadingUI*>(child)) kinds.push_back("loading");
        else if (dynamic_cast<engine::ui::ScrollView*>(child)) kinds.push_back("row");
        else if (dynamic_cast<engine::ui::ImageView*>(child)) kinds.push_back("image");
        else if (dynamic_cast<engine::ui::Text*>(child)) kinds.push_back("text");
        else if (dynamic_cast<engine::Sprite*>(child)) kinds.push_back("backdrop");
        else kinds.push_back("other");
    }
    return kinds;
}

// Only the host calls of these kinds ("activity", "event", "pageStart", ...).
inline std::vector<std::string> callsOfKinds(const std::vector<std::string>& calls,
                                             const std::vector<std::string>& kinds) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        for (const std::string& kind : kinds)
            if (call.rfind(kind + "|", 0) == 0) out.push_back(call);
    return out;
}

}  // namespace nimbus_test
