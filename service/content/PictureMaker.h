#pragma once

#include <string>

namespace content {

// Draws the catalogue's pictures from their address alone, so nothing but the JSON is committed:
// "/img/<kind>/<key>[-<W>x<H>].jpg|png". The kind gives the default size (poster 270 × 380, still
// 320 × 240, recom 435 × 604, channel 300 × 300, rank 180 × 604, topic 230 × 355, icon 128 × 128),
// the key a colour, a shape and the digits drawn on it; the same address always gives the same bytes.
class PictureMaker {
public:
    struct Picture {
        std::string contentType;
        std::string bytes;
    };

    // Whether the address follows the grammar above with a known kind and a size within 16..2048.
    static bool canMake(const std::string& path);
    // Encodes the picture (JPEG for .jpg, PNG with transparency for .png); false when !canMake.
    static bool make(const std::string& path, Picture& out);
};

}  // namespace content
