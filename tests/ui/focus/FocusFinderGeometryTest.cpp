// The finder's rectangle rules on plain rectangles. Source is always S = (100, 100, 100, 100),
// i.e. x 100..200, y 100..200 (y grows upward).
#include <gtest/gtest.h>

#include <string>

#include "ui/focus/FocusFinder.h"

namespace {

using engine::Rect;
constexpr FocusDirection L = FocusDirection::LEFT;
constexpr FocusDirection R = FocusDirection::RIGHT;
constexpr FocusDirection U = FocusDirection::UP;
constexpr FocusDirection D = FocusDirection::DOWN;
const Rect S(100, 100, 100, 100);

// Fractions matter in some rows; std::to_string prints them with six decimals, so 100.5 reads
// 100.500000.
std::string describe(const Rect& r) {
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " +
           std::to_string(r.size.width) + ", " + std::to_string(r.size.height) + ")";
}
const char* name(FocusDirection d) {
    // Indexed by the enumerator's value, so the labels are right only while left, right, up and
    // down are 0 to 3 in that order. A further direction would need its own entry here, or the
    // read would run past the array.
    static const char* names[] = {"left", "right", "up", "down"};
    return names[static_cast<int>(d)];
}

// One row for the yes/no rules; why is printed when the row fails.
struct RectCase {
    FocusDirection direction;
    Rect destination;
    bool expected;
    const char* why;
};

// A candidate must have both its edges along the direction strictly further that way than the
// source's. To the right that means left edge > 100 and right edge > 200: x 150..250 passes
// although it overlaps S, x 50..350 fails on its left edge, and x 120..170 fails on its right
// edge. The position on the other axis is the same as the source's in these rows, so only the
// direction's own axis is at work.
TEST(FocusFinderGeometry, IsCandidate) {
    const RectCase cases[] = {
        {R, Rect(250, 100, 50, 100), true, "wholly to the right"},
        {R, Rect(200, 100, 50, 100), true, "touching the right edge"},
        {R, Rect(150, 100, 100, 100), true, "overlapping, sticking out right"},
        {R, Rect(100, 100, 100, 100), false, "the source itself"},
        {R, Rect(50, 100, 300, 100), false, "wider than the source on both sides"},
        {R, Rect(120, 100, 50, 100), false, "inside the source"},
        {R, Rect(0, 100, 50, 100), false, "to the left"},
        {L, Rect(0, 100, 50, 100), true, "wholly to the left"},
        {L, Rect(50, 100, 50, 100), true, "touching the left edge"},
        {L, Rect(50, 100, 100, 100), true, "overlapping, sticking out left"},
        {L, Rect(50, 100, 300, 100), false, "wider than the source on both sides"},
        {L, Rect(250, 100, 50, 100), false, "to the right"},
        {U, Rect(100, 250, 100, 50), true, "wholly above"},
        {U, Rect(100, 200, 100, 50), true, "touching the top edge"},
        {U, Rect(100, 150, 100, 100), true, "overlapping, sticking out above"},
        {U, Rect(100, 50, 100, 200), false, "tall: starts below the bottom, ends above the top"},
        {U, Rect(100, 120, 100, 50), false, "inside the source"},
        {U, Rect(100, 0, 100, 50), false, "below"},
        {D, Rect(100, 0, 100, 50), true, "wholly below"},
        {D, Rect(100, 50, 100, 50), true, "touching the bottom edge"},
        {D, Rect(100, 50, 100, 100), true, "overlapping, sticking out below"},
        {D, Rect(100, 50, 100, 200), false, "tall: reaches past both edges"},
        {D, Rect(100, 250, 100, 50), false, "above"},
        // Sharing an edge with the source is not reaching past it: every comparison is strict.
        {L, Rect(100, 100, 50, 100), false, "narrower, sharing the left edge"},
        {L, Rect(150, 100, 50, 100), false, "narrower, sharing the right edge"},
        {L, Rect(50, 100, 150, 100), false, "sticking out left, sharing the right edge"},
        {R, Rect(150, 100, 50, 100), false, "narrower, sharing the right edge"},
        {R, Rect(100, 100, 50, 100), false, "narrower, sharing the left edge"},
        {R, Rect(100, 100, 150, 100), false, "sticking out right, sharing the left edge"},
        {U, Rect(100, 150, 100, 50), false, "shorter, sharing the top edge"},
        {U, Rect(100, 100, 100, 50), false, "shorter, sharing the bottom edge"},
        {U, Rect(100, 100, 100, 150), false, "sticking out above, sharing the bottom edge"},
        {D, Rect(100, 100, 100, 50), false, "shorter, sharing the bottom edge"},
        {D, Rect(100, 150, 100, 50), false, "shorter, sharing the top edge"},
        {D, Rect(100, 50, 100, 150), false, "sticking out below, sharing the top edge"},
    };
    for (const auto& c : cases) {
        // isCandidate takes the source first and the direction last; the other rules in these
        // tests take the direction first.
        EXPECT_EQ(c.expected, FocusFinder::isCandidate(S, c.destination, c.direction))
            << name(c.direction) << " to " << describe(c.destination) << ": " << c.why;
    }
}

// The beam is the source's band stretched along the direction: y 100..200 for left and right, x
// 100..200 for up and down. Unlike isCandidate, these comparisons include equality: a rectangle
// whose bottom is at 200 still counts as in the beam, one at 201 does not.
TEST(FocusFinderGeometry, BeamsOverlapCountsTouchingEdges) {
    const RectCase cases[] = {
        {R, Rect(300, 150, 10, 10), true, "inside the horizontal beam"},
        {L, Rect(0, 200, 10, 10), true, "bottom edge on the beam's top edge"},
        {R, Rect(300, 90, 10, 10), true, "top edge on the beam's bottom edge"},
        {R, Rect(300, 201, 10, 10), false, "just above the beam"},
        {L, Rect(0, 80, 10, 10), false, "below the beam"},
        {U, Rect(150, 300, 10, 10), true, "inside the vertical beam"},
        {D, Rect(200, 0, 10, 10), true, "left edge on the beam's right edge"},
        {U, Rect(90, 300, 10, 10), true, "right edge on the beam's left edge"},
        {D, Rect(201, 0, 10, 10), false, "just right of the beam"},
        {U, Rect(300, 150, 10, 10), false, "beside, not above: outside the vertical beam"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, FocusFinder::beamsOverlap(c.direction, S, c.destination))
            << name(c.direction) << " beam vs " << describe(c.destination) << ": " << c.why;
    }
}

// Stricter than being a candidate, because the whole destination must lie past the source's edge;
// touching is enough. To the right, a left edge at 200 passes and one at 199 fails. The rows sit
// at 0 on the other axis, outside the beam, which shows that the beam plays no part here.
TEST(FocusFinderGeometry, IsToDirectionOf) {
    const RectCase cases[] = {
        {R, Rect(200, 0, 10, 10), true, "starts at the right edge"},
        {R, Rect(199, 0, 10, 10), false, "starts one point inside"},
        {L, Rect(90, 0, 10, 10), true, "ends at the left edge"},
        {L, Rect(91, 0, 10, 10), false, "ends one point inside"},
        {U, Rect(0, 200, 10, 10), true, "starts at the top edge"},
        {U, Rect(0, 199, 10, 10), false, "starts one point inside"},
        {D, Rect(0, 90, 10, 10), true, "ends at the bottom edge"},
        {D, Rect(0, 91, 10, 10), false, "ends one point inside"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, FocusFinder::isToDirectionOf(c.direction, S, c.destination))
            << name(c.direction) << " of " << describe(c.destination) << ": " << c.why;
    }
}

// The major distance runs from the source's edge facing the direction to the destination's nearest
// edge; the minor one is the offset between centres on the other axis. First row: 230 - 200 = 30
// along x, and centres at y 150 and 180 are 30 apart. Left row: 100 - 80 = 20, centres at y 150
// and 90, so 60.
TEST(FocusFinderGeometry, AxisDistances) {
    struct Case {
        FocusDirection direction;
        Rect destination;
        // raw keeps its sign, so an overlap is negative; major is the same value with a floor of
        // 0.
        float raw, major, minor;
    };
    const Case cases[] = {
        {R, Rect(230, 130, 100, 100), 30, 30, 30},
        {R, Rect(150, 100, 100, 100), -50, 0, 0},  // overlapping: the major distance clamps at 0
        {L, Rect(0, 40, 80, 100), 20, 20, 60},
        {U, Rect(60, 260, 100, 100), 60, 60, 40},
        {D, Rect(170, 0, 100, 90), 10, 10, 70},
        // Centres 150 and 150.5 / 149.25: the offset is truncated toward zero before it is made positive.
        {R, Rect(300, 100.5f, 10, 100), 100, 100, 0},
        {U, Rect(98.5f, 300, 100, 10), 100, 100, 1},
        {D, Rect(102.7f, 0, 100, 10), 90, 90, 2},
    };
    // Whole results in the fractional rows come from dropping the fraction: an offset of 1.5 gives
    // 1 and 2.7 gives 2, where rounding would give 2 and 3.
    for (const auto& c : cases) {
        // Names the row for all three checks, which otherwise would not show which rectangle
        // failed.
        SCOPED_TRACE(std::string(name(c.direction)) + " to " + describe(c.destination));
        EXPECT_FLOAT_EQ(c.raw, FocusFinder::majorAxisDistanceRaw(c.direction, S, c.destination));
        EXPECT_FLOAT_EQ(c.major, FocusFinder::majorAxisDistance(c.direction, S, c.destination));
        EXPECT_FLOAT_EQ(c.minor, FocusFinder::minorAxisDistance(c.direction, S, c.destination));
    }
    // 13 * 16 + 9 = 217: the first argument is the major distance and carries the factor, the
    // second is the minor one.
    EXPECT_FLOAT_EQ(13 * 4 * 4 + 3 * 3, FocusFinder::getWeightedDistanceFor(4, 3));
    EXPECT_FLOAT_EQ(0, FocusFinder::getWeightedDistanceFor(0, 0));
}

// Each pair is checked in both orders: "a beats b" must come with "b does not beat a".
struct PairCase {
    FocusDirection direction;
    Rect better;
    Rect worse;
    const char* why;
};

// A rectangle in the beam can win outright over one outside it. To the left and right its distance
// does not matter. Up and down, the rows let it win when the outside one is not wholly past the
// source's edge: y 150..250 sticks out above S but starts below its top at 200.
TEST(FocusFinderGeometry, BeamBeats) {
    const PairCase wins[] = {
        {R, Rect(1000, 150, 10, 10), Rect(210, 300, 10, 10), "in the beam, however far, beats a near one outside"},
        {L, Rect(-900, 110, 10, 10), Rect(80, 0, 10, 10), "the same to the left"},
        {U, Rect(150, 900, 10, 10), Rect(300, 150, 10, 100), "outside one not wholly above: the beam wins"},
        {D, Rect(150, 0, 10, 10), Rect(300, 50, 10, 100), "outside one not wholly below: the beam wins"},
    };
    for (const auto& c : wins) {
        EXPECT_TRUE(FocusFinder::beamBeats(c.direction, S, c.better, c.worse)) << name(c.direction) << ": " << c.why;
        EXPECT_FALSE(FocusFinder::beamBeats(c.direction, S, c.worse, c.better))
            << name(c.direction) << " reversed: " << c.why;
    }
    // Neither side wins in these rows, so the better and worse columns carry no ranking and both
    // orders must give false. The choice is then left to the weighted distance.
    const PairCase ties[] = {
        {U, Rect(150, 900, 10, 10), Rect(300, 210, 10, 10), "up: the outside one is wholly above"},
        {D, Rect(150, 0, 10, 10), Rect(300, 80, 10, 10), "down: the outside one is wholly below"},
        {R, Rect(300, 150, 10, 10), Rect(400, 120, 10, 10), "both in the beam"},
        {R, Rect(300, 300, 10, 10), Rect(400, 0, 10, 10), "both outside the beam"},
    };
    for (const auto& c : ties) {
        EXPECT_FALSE(FocusFinder::beamBeats(c.direction, S, c.better, c.worse)) << name(c.direction) << ": " << c.why;
        EXPECT_FALSE(FocusFinder::beamBeats(c.direction, S, c.worse, c.better))
            << name(c.direction) << " reversed: " << c.why;
    }
}

// Puts the rules together: being a candidate comes first, then the beam, then the weighted
// distance. In the second row the beam overrules distance, since the winner weighs 13 * 800^2 +
// 5^2 = 8320025 against 13 * 10^2 + 155^2 = 25325. In the third row the beam does not decide, and
// the same 25325 beats 13 * 700^2 + 5^2 = 6370025.
TEST(FocusFinderGeometry, IsBetterCandidate) {
    const PairCase cases[] = {
        {R, Rect(250, 100, 10, 10), Rect(0, 100, 10, 10), "a candidate beats a non-candidate"},
        {R, Rect(1000, 150, 10, 10), Rect(210, 300, 10, 10), "left/right: the beam beats distance"},
        {U, Rect(300, 210, 10, 10), Rect(150, 900, 10, 10),
         "up: the near one beside the beam wins on weighted distance over the far one inside it"},
        {D, Rect(300, 80, 10, 10), Rect(150, -900, 10, 10), "down: the same"},
        {U, Rect(150, 900, 10, 10), Rect(300, 150, 10, 100), "up: in-beam beats one that is not wholly above"},
        {R, Rect(210, 100, 10, 100), Rect(220, 100, 10, 100), "both in the beam: nearer wins"},
        {L, Rect(50, 140, 10, 10), Rect(50, 180, 10, 10), "same major distance: smaller sideways offset wins"},
        // 13 * 10^2 + 0 = 1300 < 13 * 0 + 40^2 = 1600: along-axis distance is weighted 13 times.
        {U, Rect(300, 210, 10, 10), Rect(420, 200, 10, 10), "weighted distance, factor 13"},
    };
    // In the row where up meets a rectangle not wholly above, the loser's major distance clamps to
    // 0 and it weighs only 155^2 = 24025. It would win on weight, so the row passes only if the
    // beam is asked first.
    for (const auto& c : cases) {
        EXPECT_TRUE(FocusFinder::isBetterCandidate(c.direction, S, c.better, c.worse))
            << name(c.direction) << ": " << c.why;
        // The reversed call guards against a rule that answers true for both orders, which would
        // make the result depend on which candidate came last.
        EXPECT_FALSE(FocusFinder::isBetterCandidate(c.direction, S, c.worse, c.better))
            << name(c.direction) << " reversed: " << c.why;
    }
}

TEST(FocusFinderGeometry, EqualOrInvalidCandidatesAreNeverBetter) {
    // Equal weighted distance (mirror images across the beam): neither is better, so list order decides.
    EXPECT_FALSE(FocusFinder::isBetterCandidate(R, S, Rect(300, 300, 10, 10), Rect(300, -10, 10, 10)));
    // Both rectangles are 100 away with centres 155 off the source's, so each weighs 13 * 100^2 +
    // 155^2 = 154025. Only a strictly smaller weight counts as better.
    EXPECT_FALSE(FocusFinder::isBetterCandidate(R, S, Rect(300, -10, 10, 10), Rect(300, 300, 10, 10)));
    // Neither a candidate.
    EXPECT_FALSE(FocusFinder::isBetterCandidate(U, S, Rect(0, 0, 10, 10), Rect(100, 50, 100, 200)));
    // The search's initial best lies behind the source and is never a candidate.
    EXPECT_FALSE(FocusFinder::isCandidate(S, Rect(-1, 100, 100, 100), R));
    // The starting rectangle is S moved against the direction by its size plus one: 100 + 101 =
    // 201 for left, 100 - 101 = -1 for up. As it is no candidate, the first real one found
    // replaces it.
    EXPECT_FALSE(FocusFinder::isCandidate(S, Rect(201, 100, 100, 100), L));
    EXPECT_FALSE(FocusFinder::isCandidate(S, Rect(100, -1, 100, 100), U));
    EXPECT_FALSE(FocusFinder::isCandidate(S, Rect(100, 201, 100, 100), D));
}

}  // namespace
