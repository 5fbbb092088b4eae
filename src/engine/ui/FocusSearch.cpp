/*
 * Keeps one process-wide finder in an atomic and hands focus searches to it; until one is stored,
 * searches return null.
 */
#include "engine/ui/FocusSearch.h"

#include <atomic>

#include "engine/base/Log.h"

namespace engine {
namespace ui {

namespace {

// Constant-initialised, so a finder installed during static initialisation elsewhere is not
// overwritten.
std::atomic<FocusSearch::Finder> installedFinder{nullptr};
std::atomic<bool> missingReported{false};

}  // namespace

void FocusSearch::setFinder(Finder finder) {
    installedFinder.store(finder);
}

FocusSearch::Finder FocusSearch::getFinder() {
    return installedFinder.load();
}

Widget* FocusSearch::findNextFocus(Widget* root, Widget* focused, FocusDirection direction) {
    Finder finder = installedFinder.load();
    if (!finder) {
        // exchange returns the old flag, so one search logs and later ones stay quiet.
        if (!missingReported.exchange(true)) {
            log("FocusSearch: no focus finder installed, so scroll and page views cannot move the focus; "
                "link the program against the nimbus library, which installs FocusFinder");
        }
        return nullptr;
    }
    return finder(root, focused, direction);
}

}  // namespace ui
}  // namespace engine
