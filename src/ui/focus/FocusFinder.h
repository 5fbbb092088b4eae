#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "ui/focus/FocusTypes.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// Chooses the next focus target under a root: explicit links first, then geometry over world
// rectangles (beam first, then the weighted distance). It never changes the focus itself.
class FocusFinder {
public:
    using Widget = engine::ui::Widget;
    using Rect = engine::Rect;

    static FocusFinder* getInstance();

    Widget* findNextFocus(Widget* root, Widget* focused, FocusDirection direction);
    // rect is in world coordinates.
    Widget* findNextFocusFromRect(Widget* root, const Rect& rect, FocusDirection direction);
    Widget* findNextFocus(Widget* root, Widget* focused, const Rect& focusedRect, FocusDirection direction);
    Widget* findNextUserSpecifiedFocus(Widget* root, Widget* focused, FocusDirection direction);

    // World rectangle the finder compares: local (0, 0) in world space, content size times the
    // widget's own scale (the ancestors' scale moves the origin but does not resize).
    static Rect getWorldRect(Widget* widget);

    // Is rect1 a better move than rect2 from source?
    // The candidate nearest to `source` in `direction`, or null.
    static Widget* bestCandidate(const std::vector<Widget*>& candidates, Widget* root, Widget* focused,
                                 const Rect& source, FocusDirection direction);
    static bool isBetterCandidate(FocusDirection direction, const Rect& source, const Rect& rect1, const Rect& rect2);
    // Does destination lie in the direction of travel from source?
    static bool isCandidate(const Rect& source, const Rect& destination, FocusDirection direction);
    // Does rect1 win over rect2 by lying in source's beam?
    static bool beamBeats(FocusDirection direction, const Rect& source, const Rect& rect1, const Rect& rect2);
    // Does rect2 overlap rect1's beam across the direction? Touching edges overlap.
    static bool beamsOverlap(FocusDirection direction, const Rect& rect1, const Rect& rect2);
    // Does destination lie entirely beyond source's leading edge?
    static bool isToDirectionOf(FocusDirection direction, const Rect& source, const Rect& destination);
    static float majorAxisDistance(FocusDirection direction, const Rect& source, const Rect& destination);
    static float majorAxisDistanceRaw(FocusDirection direction, const Rect& source, const Rect& destination);
    static float minorAxisDistance(FocusDirection direction, const Rect& source, const Rect& destination);
    static float getWeightedDistanceFor(float majorAxisDistance, float minorAxisDistance);

private:
    FocusFinder() = default;
    FocusFinder(const FocusFinder&) = delete;
    FocusFinder& operator=(const FocusFinder&) = delete;

    // Reused by every search so a key press does not allocate; a search that starts while another
    // runs (a candidate's addFocusables searching again) gets its own list.
    std::vector<Widget*> _candidates;
    bool _searching = false;
};
