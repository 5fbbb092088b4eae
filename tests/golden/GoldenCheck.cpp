/*
 * Reduces screenshots, holds them against stored reference pictures and turns each mismatch into a
 * message. A screenshot is averaged down by the set's factor before any comparison, while a golden
 * is loaded as stored, already reduced. The file name without .png ties the two together. The
 * checking run walks the screenshots first, then lists the folder for goldens that no screenshot
 * claimed.
 */
#include "GoldenCheck.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The length test must come first: the unsigned subtraction would wrap for a shorter text, and
// compare would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string stem(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return endsWith(name, ".png") ? name.substr(0, name.size() - 4) : name;
}

bool loadReduced(const GoldenSet& set, const std::string& shot, Picture& reduced, std::string& error) {
    Picture full;
    if (!loadPicture(shot, full, error)) return false;
    reduced = downscale(full, set.factor);
    return true;
}

}  // namespace

// Only the exact value 1 counts; unset, empty or "true" all mean a checking run.
bool goldenUpdateRequested() {
    const char* value = std::getenv("NIMBUS_GOLDEN_UPDATE");
    return value && std::string(value) == "1";
}

std::vector<std::string> picturesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            // The leftovers of a failed run end in .png too; let through, they would look like
            // goldens without a screenshot.
            if (endsWith(name, ".png") && !endsWith(name, ".new.png") && !endsWith(name, ".diff.png")) {
                names.push_back(folder + "/" + name);
            }
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting keeps the order of the messages the same between runs.
    std::sort(names.begin(), names.end());
    return names;
}

Difference compareWithGolden(const GoldenSet& set, const std::string& shot, const std::string& name,
                             std::string& error) {
    Picture golden;
    Picture reduced;
    if (!loadPicture(set.folder + "/" + name + ".png", golden, error) || !loadReduced(set, shot, reduced, error)) {
        Difference none;
        // An unreadable picture reports unequal sizes, so within() fails it under every tolerance;
        // error holds the reason.
        none.sizesMatch = false;
        return none;
    }
    return compare(golden, reduced, set.tolerance);
}

std::vector<std::string> checkGoldens(const GoldenSet& set, const std::vector<std::string>& shots, bool update) {
    std::vector<std::string> failures;
    ::mkdir(set.folder.c_str(), 0755);
    std::vector<std::string> shotNames;
    for (const std::string& shot : shots) {
        const std::string name = stem(shot);
        // Noted before loading, so that a screenshot that cannot be read does not also get its
        // golden reported as stale, or deleted when updating.
        shotNames.push_back(name);
        const std::string base = set.folder + "/" + name;
        std::string error;
        Picture reduced;
        if (!loadReduced(set, shot, reduced, error)) {
            failures.push_back(name + ": " + error);
            continue;
        }
        // Cleared before the comparison, because the matching and updating paths leave the loop
        // body early.
        std::remove((base + ".new.png").c_str());
        std::remove((base + ".diff.png").c_str());
        Picture golden;
        const bool hasGolden = loadPicture(base + ".png", golden, error);
        if (update) {
            // A golden the screen still matches stays as it is, so a re-recording changes only the
            // pictures of screens that changed (the rasterizer's rounding moves a pixel by one now and then).
            if (hasGolden && compare(golden, reduced, set.tolerance).within(set.tolerance)) continue;
            if (!savePicture(base + ".png", reduced)) failures.push_back(name + ": cannot write " + base + ".png");
            continue;
        }
        if (!hasGolden) {
            savePicture(base + ".new.png", reduced);
            failures.push_back(name + ": no golden " + base + ".png; the new picture is " + base +
                               ".new.png (scripts/golden --update records it)");
            continue;
        }
        Difference difference = compare(golden, reduced, set.tolerance);
        if (difference.within(set.tolerance)) continue;
        savePicture(base + ".new.png", reduced);
        savePicture(base + ".diff.png", differencePicture(golden, reduced, set.tolerance));
        failures.push_back(name + ": " + difference.describe(set.tolerance) + " (reduced " +
                           std::to_string(set.factor) + " times); the new picture is " + base +
                           ".new.png, the difference " + base + ".diff.png");
    }
    // Runs last, when shotNames is complete. The shots must cover the whole set: when updating, a
    // golden missing from them is deleted.
    for (const std::string& golden : picturesIn(set.folder)) {
        const std::string name = stem(golden);
        if (std::find(shotNames.begin(), shotNames.end(), name) != shotNames.end()) continue;
        if (update) {
            std::remove(golden.c_str());
        } else {
            failures.push_back(name + ": the golden " + golden + " has no screenshot in this run");
        }
    }
    return failures;
}
