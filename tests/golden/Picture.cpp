/*
 * Loads, saves, reduces and compares pictures held as flat arrays of four bytes a pixel. File
 * access goes through the engine's image class; the rest works on the bytes alone. A comparison
 * gathers counts, the largest deviation and a bounding box, which within() then judges and
 * describe() puts into words. The difference picture repeats the same pixel test, so for equal
 * sizes it marks just the pixels that were counted.
 */
#include "Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "engine/render/Image.h"

bool loadPicture(const std::string& path, Picture& picture, std::string& error) {
    // The engine resolves a relative path against its assets folder; ours are the caller's.
    std::string full = path;
    char cwd[4096];
    if (!path.empty() && path[0] != '/' && ::getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + path;
    engine::Image image;
    if (!image.initWithImageFile(full)) {
        error = "cannot read the picture " + path;
        return false;
    }
    picture.width = image.getWidth();
    picture.height = image.getHeight();
    // The bytes are copied out, so the picture does not depend on the local image. at() counts on
    // width * height * 4 of them.
    picture.rgba.assign(image.getData(), image.getData() + image.getDataLen());
    return true;
}

bool savePicture(const std::string& path, const Picture& picture) {
    if (picture.empty()) return false;
    return engine::Image::saveRGBAToPNG(path, picture.rgba.data(), picture.width, picture.height);
}

Picture downscale(const Picture& picture, int factor) {
    // This also keeps a factor of zero away from the divisions below.
    if (factor <= 1) return picture;
    Picture small;
    // Integer division: 1920 by 4 gives 480, while 10 by 4 gives 2 and the last two columns are
    // never read. A side shorter than the factor gives 0, an empty picture.
    small.width = picture.width / factor;
    small.height = picture.height / factor;
    small.rgba.assign(static_cast<size_t>(small.width) * static_cast<size_t>(small.height) * 4, 0);
    const int area = factor * factor;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const uint8_t* p = picture.at(x * factor + dx, y * factor + dy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            uint8_t* out = small.at(x, y);
            // Adding half the area rounds to nearest: with factor 2, a sum of 42 gives 44 / 4 =
            // 11, where plain division would give 10. The largest sum, 1020, still gives 255.
            for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((sum[c] + area / 2) / area);
        }
    }
    return small;
}

namespace {

// Colour only: a screen shows no alpha, and a window's framebuffer may have none.
int channelDifference(const uint8_t* a, const uint8_t* b) {
    int largest = 0;
    // The largest channel counts, not the sum: differences of 10, 60 and 64 give 64, which a
    // tolerance of 64 still accepts.
    for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
    return largest;
}

}  // namespace

bool Difference::within(const Tolerance& tolerance) const {
    // For 129600 pixels and a share of 0.0001 the limit is 12.96, so 12 differing pixels pass and
    // 13 fail.
    return sizesMatch && static_cast<double>(differing) <= tolerance.share * static_cast<double>(total);
}

std::string Difference::describe(const Tolerance& tolerance) const {
    char text[256];
    if (!sizesMatch) return "the sizes differ";
    std::snprintf(text, sizeof text, "%ld of %ld pixels (%.3f%%) differ by more than %d, at most by %d", differing,
                  total, 100.0 * share(), tolerance.channel, largest);
    std::string result = text;
    if (differing > 0) {
        std::snprintf(text, sizeof text, ", in x %d-%d y %d-%d", left, right, top, bottom);
        result += text;
    }
    return result;
}

Difference compare(const Picture& expected, const Picture& actual, const Tolerance& tolerance) {
    Difference result;
    // Two empty pictures have equal sizes and no differing pixel; without the last test they would
    // match.
    if (expected.width != actual.width || expected.height != actual.height || expected.empty()) {
        result.sizesMatch = false;
        return result;
    }
    result.total = static_cast<long>(expected.width) * expected.height;
    // The box starts inside out, left at the width and right at -1, so the first differing pixel
    // sets all four sides.
    result.left = expected.width;
    result.top = expected.height;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            int difference = channelDifference(expected.at(x, y), actual.at(x, y));
            // Taken before the tolerance skips the pixel, so a match also tells how near it came
            // to the limit.
            result.largest = std::max(result.largest, difference);
            if (difference <= tolerance.channel) continue;
            ++result.differing;
            result.left = std::min(result.left, x);
            result.right = std::max(result.right, x);
            result.top = std::min(result.top, y);
            result.bottom = std::max(result.bottom, y);
        }
    }
    if (result.differing == 0) {
        result.left = result.top = 0;
        result.right = result.bottom = -1;
    }
    return result;
}

Picture differencePicture(const Picture& expected, const Picture& actual, const Tolerance& tolerance) {
    Picture out;
    out.width = std::max(expected.width, actual.width);
    out.height = std::max(expected.height, actual.height);
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            bool inExpected = x < expected.width && y < expected.height;
            bool inActual = x < actual.width && y < actual.height;
            uint8_t* p = out.at(x, y);
            // The bounds are tested first, as at() checks none; a pixel that only one picture has
            // counts as differing.
            if (inExpected && inActual && channelDifference(expected.at(x, y), actual.at(x, y)) <= tolerance.channel) {
                const uint8_t* e = expected.at(x, y);
                // The weights 3, 6 and 1 add up to 10, and the last division dims: white becomes
                // 2550 / 10 / 3 = 85.
                auto grey = static_cast<uint8_t>((e[0] * 3 + e[1] * 6 + e[2]) / 10 / 3);
                p[0] = p[1] = p[2] = grey;
            } else {
                p[0] = 255;
                p[1] = 0;
                p[2] = 255;
            }
            // The buffer starts as zeros, so without this the picture would be fully transparent.
            p[3] = 255;
        }
    }
    return out;
}
