#pragma once

#include <cstdint>
#include <memory>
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
// Chinese text finds a face that covers it. Needs no GL context. Thread-safe (one internal lock),
// meant for the main thread. FreeType and fontconfig start on first use (or startInBackground).
//
// Layout rules:
// - 1 point = 1 pixel; line height = the largest ascent + descent among the faces the text uses.
// - Lines wrap at the narrower of maxLineWidth and dimensions.width (those > 0). Latin text
//   breaks at spaces (a word wider than the limit is cut between characters), CJK text between
//   any two characters, every text between any two characters with lineBreakWithoutSpace; "\n"
//   always breaks. Spaces at a wrap are dropped.
// - Content size per axis: the dimension when it is > 0, else the laid-out text (widest line,
//   lines × line height). Text that overflows the dimensions is clipped.
// - Each line is aligned inside the content width, the block of lines inside the content height.
// - Bitmap pixels are points, at most kMaxBitmapSide per side: a larger text keeps its content
//   size, but its bitmap holds only the top-left kMaxBitmapSide × kMaxBitmapSide points.
// - Bad input never fails hard: an unknown font name uses the default face, invalid UTF-8 bytes
//   become U+FFFD, a size that is not positive (or not a number) gives no text, font sizes
//   above kMaxFontSize are clamped, and only the first 65536 characters of a text are laid out.
class FontRasterizer {
public:
    static constexpr int kMaxBitmapSide = 4096;
    static constexpr float kMaxFontSize = 1024;

    static FontRasterizer* getInstance();

    // The content size a label with this definition gets.
    Size measure(const TextDefinition& definition);
    // False (and an empty bitmap; contentSize and lineCount still set) for empty text or a
    // zero-sized result.
    bool rasterize(const TextDefinition& definition, TextBitmap& out);
    // Number of lines the text is laid out in (0 for empty text).
    int countLines(const TextDefinition& definition);

    // The font file that draws this character for this font name ("" when nothing covers it).
    std::string fontFileFor(const std::string& fontName, char32_t character);
    // How many times fontconfig was asked for a font list: once per font name, never per call.
    int fontQueryCount();

    // What the caches missed since the process started (reset() keeps counting).
    struct Counters {
        int fontQueries = 0;     // font lists asked of fontconfig
        int facesOpened = 0;     // font files opened
        int glyphsLoaded = 0;    // glyph lookups and advances (what measuring a new character costs)
        int glyphsRendered = 0;  // coverage bitmaps rendered (what drawing a new glyph costs)
    };
    Counters counters();

    // For warming the caches in bounded steps ahead of the first screens:
    //
    // Starting the font stack (fontconfig reads its whole configuration, several milliseconds in
    // one call) runs on a worker thread, once (again after reset), which then also does the slow
    // steps the characters of `prepare` need (see openNextFace). True once all of that is done,
    // never waiting; later calls only answer. A call that needs fonts meanwhile waits for the
    // worker, as it would have waited for its own start.
    bool startInBackground(const std::vector<TextDefinition>& prepare = {});
    // Does the next slow step the characters of the definition's text need, ignoring its size:
    // asking fontconfig for its font name's faces, or opening one face that draws some of them.
    // False when nothing was left (the call then cost only lookups).
    bool openNextFace(const TextDefinition& definition);

    // Drops every face, font list and cache and ends FreeType and fontconfig: the next call starts
    // them afresh, as after process start. For benchmarks of a cold start; main thread, no text
    // in flight.
    void reset();

    virtual ~FontRasterizer();

    struct Impl;

private:
    FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine
