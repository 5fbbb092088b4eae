#pragma once

#include <string>
#include <vector>

#include "Picture.h"

// A folder of checked-in pictures (tests/golden/<set>/NAME.png) and how screenshots are held
// against them: reduced by `factor`, then compared within `tolerance`.
struct GoldenSet {
    std::string folder;
    int factor = 1;
    Tolerance tolerance;
};

// Compares each full-size screenshot with the golden of its file name. On a difference it writes
// the reduced screenshot as NAME.new.png and the difference picture as NAME.diff.png beside the
// golden, and the message names both; a match removes those left from an earlier run. A golden
// without a screenshot is a failure too (a screen the run no longer reaches).
// With `update` the reduced screenshots of screens that no longer match become the goldens, new
// screens get one, and stale goldens go.
// Returns one message per failure (none when everything matched or was updated).
std::vector<std::string> checkGoldens(const GoldenSet& set, const std::vector<std::string>& shots, bool update);

// One screenshot against its golden, nothing written: for pictures made on purpose to differ.
Difference compareWithGolden(const GoldenSet& set, const std::string& shot, const std::string& name,
                             std::string& error);

// NIMBUS_GOLDEN_UPDATE=1, as scripts/golden --update sets it.
bool goldenUpdateRequested();

// The .png files of a folder, sorted, without the .new.png and .diff.png a failed run left.
std::vector<std::string> picturesIn(const std::string& folder);
