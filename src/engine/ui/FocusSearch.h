#pragma once

#include "engine/ui/FocusDirection.h"

namespace engine {
namespace ui {

class Widget;

// How the engine's scroll and page views ask for the next focus target in a direction. The search
// itself (FocusFinder: explicit links, then geometry) belongs to the system above the engine, which
// installs it here when its library loads; the engine does not link against it.
class FocusSearch {
public:
    using Finder = Widget* (*)(Widget* root, Widget* focused, FocusDirection direction);

    static void setFinder(Finder finder);
    static Finder getFinder();

    // The installed finder's answer; null (logged once) when none is installed.
    static Widget* findNextFocus(Widget* root, Widget* focused, FocusDirection direction);
};

}  // namespace ui
}  // namespace engine
