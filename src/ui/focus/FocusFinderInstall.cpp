// Hands FocusFinder to the engine's scroll and page views when the library loads: the engine sits
// below the system and cannot call it directly.
#include "engine/ui/FocusSearch.h"
#include "ui/focus/FocusFinder.h"

namespace {

engine::ui::Widget* findWithFocusFinder(engine::ui::Widget* root, engine::ui::Widget* focused,
                                        FocusDirection direction) {
    return FocusFinder::getInstance()->findNextFocus(root, focused, direction);
}

[[maybe_unused]] const bool installed = [] {
    engine::ui::FocusSearch::setFinder(&findWithFocusFinder);
    return true;
}();

}  // namespace
