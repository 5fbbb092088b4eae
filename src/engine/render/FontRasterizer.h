#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// What a system-font label asks to have laid out. Sizes are in design points.
struct TextDefinition {
    std::string text;
    std::string fontName;  // a family name ("宋体", "Helvetica"); empty = the default face
    float fontSize = 12;
    Size dimensions;       // (0, 0) = as large as the text; otherwise the box the text is aligned in
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    float maxLineWidth = 0;  // 0 = no limit besides dimensions.width
    bool lineBreakWithoutSpace = false;  // wrap between any two characters, not only at spaces
};

// A laid-out text as an 8-bit coverage bitmap, top row first.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    Size contentSize;  // the laid-out size in points (the dimensions when they are set)
    int lineCount = 0;
};

// Lays out and rasterises text with FreeType; faces chosen through fontconfig per character, so
// Chinese text finds a face that covers it. Needs no GL context. Main thread only.
class FontRasterizer {
public:
    static FontRasterizer* getInstance();

    // The content size a label with this definition gets.
    Size measure(const TextDefinition& definition);
    // False (and an empty bitmap) for empty text or a zero-sized result.
    bool rasterize(const TextDefinition& definition, TextBitmap& out);

    virtual ~FontRasterizer() = default;
};

}  // namespace engine
