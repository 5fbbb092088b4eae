#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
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
