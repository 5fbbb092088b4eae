#include "ui/focus/FocusFinder.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

using engine::Rect;
using engine::Vec2;
using engine::ui::Widget;

FocusFinder* FocusFinder::getInstance() {
    // Never destroyed: widgets may search while the process shuts down.
    static FocusFinder* instance = new FocusFinder();
    return instance;
}

Widget* FocusFinder::findNextFocus(Widget* root, Widget* focused, FocusDirection direction) {
    // INVALID_RECT means no rectangle was given, so the source comes from the focused widget, or
    // is the zero rectangle when that is null too.
    return findNextFocus(root, focused, INVALID_RECT, direction);
}

Widget* FocusFinder::findNextFocusFromRect(Widget* root, const Rect& rect, FocusDirection direction) {
    return findNextFocus(root, nullptr, rect, direction);
}

Widget* FocusFinder::findNextUserSpecifiedFocus(Widget* root, Widget* focused, FocusDirection direction) {
    return focused ? focused->findUserSetNextFocus(root, direction) : nullptr;
}

Rect FocusFinder::getWorldRect(Widget* widget) {
    // The local origin carried up parent by parent: the same point convertToWorldSpace gives, for a
    // matrix-vector product per level instead of a matrix product (this runs for every candidate).
    engine::Vec3 origin(0, 0, 0);
    // Each step takes the point from a node's own space into its parent's, so after the topmost
    // node it is in world space. The order matters: the widget's own transform has to come first.
    for (const engine::Node* node = widget; node; node = node->getParent()) {
        origin = node->getNodeToParentTransform().transformPoint(origin);
    }
    const engine::Size& size = widget->getContentSize();
    // A 200 by 100 widget at scale 1.2 compares as 240 by 120. Rotation can move the origin but
    // never tilts the rectangle.
    return Rect(origin.x, origin.y, size.width * widget->getScaleX(), size.height * widget->getScaleY());
}

Widget* FocusFinder::findNextFocus(Widget* root, Widget* focused, const Rect& focusedRect, FocusDirection direction) {
    engine::logTrace("FocusFinder: search root %d focused %d direction %d", root ? root->getTag() : -1,
                     focused ? focused->getTag() : -1, static_cast<int>(direction));
    if (focused) {
        // An explicit link wins unchecked: the caller's requestFocus decides whether it can be taken.
        if (Widget* linked = findNextUserSpecifiedFocus(root, focused, direction)) return linked;
    }
    if (!root) return nullptr;

    std::vector<Widget*> nestedCandidates;
    std::vector<Widget*>& candidates = _searching ? nestedCandidates : _candidates;
    const bool outermost = !_searching;
    _searching = true;
    candidates.clear();
    root->addFocusables(candidates, direction);

    Widget* result = nullptr;
    if (!candidates.empty()) {
        Rect source(0, 0, 0, 0);
        if (!isInvalidRect(focusedRect)) source = focusedRect;
        if (focused) source = getWorldRect(focused);
        result = bestCandidate(candidates, root, focused, source, direction);
    }
    candidates.clear();
    if (outermost) _searching = false;
    return result;
}

Widget* FocusFinder::bestCandidate(const std::vector<Widget*>& candidates, Widget* root, Widget* focused,
                                   const Rect& source, FocusDirection direction) {
    // Start from a rectangle just behind the source so that it can never be a candidate itself.
    Rect best = source;
    switch (direction) {
        case FocusDirection::LEFT: best.origin.x += source.size.width + 1; break;
        case FocusDirection::RIGHT: best.origin.x -= source.size.width + 1; break;
        case FocusDirection::UP: best.origin.y -= source.size.height + 1; break;
        case FocusDirection::DOWN: best.origin.y += source.size.height + 1; break;
    }
    engine::logTrace("FocusFinder: source w %.1f h %.1f x %.1f y %.1f", source.size.width, source.size.height,
                     source.origin.x, source.origin.y);
    engine::logTrace("FocusFinder: initial best w %.1f h %.1f x %.1f y %.1f", best.size.width, best.size.height,
                     best.origin.x, best.origin.y);

    Widget* result = nullptr;
    for (Widget* candidate : candidates) {
        if (candidate == focused || candidate == root) continue;
        const Rect rect = getWorldRect(candidate);
        engine::logTrace("FocusFinder: candidate %d at %.1f, %.1f", candidate->getTag(), rect.origin.x,
                         rect.origin.y);
        if (isBetterCandidate(direction, source, rect, best)) {
            best = rect;
            result = candidate;
            engine::logTrace("FocusFinder: best is now %d", candidate->getTag());
        }
    }
    engine::logTrace("FocusFinder: result %d at %.1f, %.1f", result ? result->getTag() : -1, best.origin.x,
                     best.origin.y);
    return result;
}

// The order of the tests decides. The beam is asked both ways round, because beamBeats returning
// false means only that rect1 does not win outright. The final comparison is strict, so on equal
// distances the candidate found earlier stays.
bool FocusFinder::isBetterCandidate(FocusDirection direction, const Rect& source, const Rect& rect1,
                                    const Rect& rect2) {
    if (!isCandidate(source, rect1, direction)) return false;
    // We know rect1 is a candidate; anything beats a non-candidate.
    if (!isCandidate(source, rect2, direction)) return true;
    if (beamBeats(direction, source, rect1, rect2)) return true;
    if (beamBeats(direction, source, rect2, rect1)) return false;
    return getWeightedDistanceFor(majorAxisDistance(direction, source, rect1),
                                  minorAxisDistance(direction, source, rect1)) <
           getWeightedDistanceFor(majorAxisDistance(direction, source, rect2),
                                  minorAxisDistance(direction, source, rect2));
}

// Overlapping the source is allowed as long as the destination reaches further in the direction.
// Going left from x 100 to 200, a widget at 50 to 150 qualifies, but one at 100 to 150 does not,
// because its left edge is no further left.
bool FocusFinder::isCandidate(const Rect& source, const Rect& destination, FocusDirection direction) {
    switch (direction) {
        case FocusDirection::LEFT:
            return (source.getMaxX() > destination.getMaxX() || source.getMinX() >= destination.getMaxX()) &&
                   source.getMinX() > destination.getMinX();
        case FocusDirection::RIGHT:
            return (source.getMinX() < destination.getMinX() || source.getMaxX() <= destination.getMinX()) &&
                   source.getMaxX() < destination.getMaxX();
        case FocusDirection::UP:
            return (source.getMinY() < destination.getMinY() || source.getMaxY() <= destination.getMinY()) &&
                   source.getMaxY() < destination.getMaxY();
        case FocusDirection::DOWN:
            return (source.getMaxY() > destination.getMaxY() || source.getMinY() >= destination.getMaxY()) &&
                   source.getMinY() > destination.getMinY();
    }
    return false;
}

// The beam is the source's extent stretched along the direction of travel, so sideways moves
// compare the y ranges and vertical moves the x ranges.
bool FocusFinder::beamsOverlap(FocusDirection direction, const Rect& rect1, const Rect& rect2) {
    switch (direction) {
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT:
            return rect2.getMaxY() >= rect1.getMinY() && rect2.getMinY() <= rect1.getMaxY();
        case FocusDirection::UP:
        case FocusDirection::DOWN:
            return rect2.getMaxX() >= rect1.getMinX() && rect2.getMinX() <= rect1.getMaxX();
    }
    return false;
}

// Stricter than isCandidate, since no overlap is allowed, though touching edges pass: going right
// from a source ending at x 200, a destination starting at 200 counts and one starting at 199 does
// not.
bool FocusFinder::isToDirectionOf(FocusDirection direction, const Rect& source, const Rect& destination) {
    switch (direction) {
        case FocusDirection::LEFT: return source.getMinX() >= destination.getMaxX();
        case FocusDirection::RIGHT: return source.getMaxX() <= destination.getMinX();
        case FocusDirection::UP: return destination.getMinY() >= source.getMaxY();
        case FocusDirection::DOWN: return destination.getMaxY() <= source.getMinY();
    }
    return false;
}

bool FocusFinder::beamBeats(FocusDirection direction, const Rect& source, const Rect& rect1, const Rect& rect2) {
    const bool rect1InSrcBeam = beamsOverlap(direction, source, rect1);
    const bool rect2InSrcBeam = beamsOverlap(direction, source, rect2);
    // If rect1 isn't exclusively in the source's beam, it doesn't win.
    if (rect2InSrcBeam || !rect1InSrcBeam) return false;
    // rect2 can't be reached without going past rect1's side of the source: the in-beam one wins.
    if (!isToDirectionOf(direction, source, rect2)) return true;
    // Sideways moves always prefer the beam; up and down leave it to the weighted distance, so that a
    // close row beside the beam is not skipped for a far one inside it.
    if (direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT) return true;
    engine::logTrace("FocusFinder: beam tie up/down, weighted distance decides");
    return false;
}

// The gap between the facing edges, negative when the rectangles overlap along the axis: going
// right from a source ending at 200 to a destination starting at 180 gives -20.
float FocusFinder::majorAxisDistanceRaw(FocusDirection direction, const Rect& source, const Rect& destination) {
    switch (direction) {
        case FocusDirection::LEFT: return source.getMinX() - destination.getMaxX();
        case FocusDirection::RIGHT: return destination.getMinX() - source.getMaxX();
        case FocusDirection::UP: return destination.getMinY() - source.getMaxY();
        case FocusDirection::DOWN: return source.getMinY() - destination.getMaxY();
    }
    return 0.0f;
}

float FocusFinder::majorAxisDistance(FocusDirection direction, const Rect& source, const Rect& destination) {
    const float raw = majorAxisDistanceRaw(direction, source, destination);
    // Overlap counts as no distance. Left negative, a gap of -20 would be squared by the weighting
    // and cost as much as a real gap of 20.
    return raw > 0.0f ? raw : 0.0f;
}

// Measured between centres across the direction of travel, so wide and narrow widgets centred on
// the same line have offset 0. An offset of -10.9 becomes 10.
float FocusFinder::minorAxisDistance(FocusDirection direction, const Rect& source, const Rect& destination) {
    float offset = 0.0f;
    switch (direction) {
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT: offset = source.getMidY() - destination.getMidY(); break;
        case FocusDirection::UP:
        case FocusDirection::DOWN: offset = source.getMidX() - destination.getMidX(); break;
    }
    // Truncated like the integer centres the tuning was done with.
    return std::fabs(std::trunc(offset));
}

// The result is only for comparing, so no square root is taken. Going up, a widget 10 away and 30
// to the side scores 1300 + 900 = 2200 and beats one straight ahead at 20, which scores 5200.
float FocusFinder::getWeightedDistanceFor(float majorAxisDistance, float minorAxisDistance) {
    // 13: distance along the direction of travel counts far more than a sideways offset.
    return 13.0f * majorAxisDistance * majorAxisDistance + minorAxisDistance * minorAxisDistance;
}
