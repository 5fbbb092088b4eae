// nimbus-compare-pictures EXPECTED ACTUAL [--downscale N] [--channel T] [--share S] [--diff FILE]
// Compares two screenshots (both reduced by N first) within a tolerance; exit 0 when they match,
// 1 when they differ (with FILE written as the difference picture), 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Picture.h"

int main(int argc, char** argv) {
    std::string paths[2];
    int count = 0;
    int factor = 1;
    Tolerance tolerance;
    std::string diffPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--downscale" && hasValue) factor = std::atoi(argv[++i]);
        else if (arg == "--channel" && hasValue) tolerance.channel = std::atoi(argv[++i]);
        else if (arg == "--share" && hasValue) tolerance.share = std::atof(argv[++i]);
        else if (arg == "--diff" && hasValue) diffPath = argv[++i];
        else if (count < 2 && arg.rfind("--", 0) != 0) paths[count++] = arg;
        else {
            std::fprintf(stderr, "usage: nimbus-compare-pictures EXPECTED ACTUAL [--downscale N] [--channel T] "
                                 "[--share S] [--diff FILE]\n");
            return 2;
        }
    }
    if (count != 2 || factor < 1) {
        std::fprintf(stderr, "nimbus-compare-pictures: two pictures and a downscale factor of 1 or more\n");
        return 2;
    }
    Picture pictures[2];
    for (int i = 0; i < 2; ++i) {
        std::string error;
        if (!loadPicture(paths[i], pictures[i], error)) {
            std::fprintf(stderr, "nimbus-compare-pictures: %s\n", error.c_str());
            return 2;
        }
        pictures[i] = downscale(pictures[i], factor);
    }
    Difference difference = compare(pictures[0], pictures[1], tolerance);
    bool same = difference.within(tolerance);
    std::printf("%s: %s\n", same ? "match" : "differ", difference.describe(tolerance).c_str());
    if (!same && !diffPath.empty()) {
        if (savePicture(diffPath, differencePicture(pictures[0], pictures[1], tolerance))) {
            std::printf("difference picture %s\n", diffPath.c_str());
        }
    }
    return same ? 0 : 1;
}
