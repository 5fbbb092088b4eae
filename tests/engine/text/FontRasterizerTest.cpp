/*
 * Exercises the text layout and drawing of one shared font rasterizer: which face supplies a
 * character, where lines wrap, how large the result is and which pixels get ink. A text definition
 * goes in; measuring and line counting answer with numbers, while rasterizing fills a bitmap with
 * one coverage byte per pixel, which the helpers scan for ink. Because the rasterizer is a
 * singleton, faces and caches carry over from test to test, so the tests on font queries and
 * caching compare counters with an earlier reading and not with fixed totals. Expected widths are
 * mostly derived from measured characters, which keeps the checks independent of the fonts
 * installed.
 */
#include "engine/render/FontRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

using engine::FontRasterizer;
using engine::Size;
using engine::TextBitmap;
using engine::TextDefinition;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {

// Sets text, font and size and leaves the other fields at their defaults, so a test states just
// the limits, box or alignment it is about.
TextDefinition def(const std::string& text, float size = 40, const std::string& font = "宋体") {
    TextDefinition d;
    d.text = text;
    d.fontName = font;
    d.fontSize = size;
    return d;
}

// Width of the text laid out without a wrap limit. The wrapping tests use it as their unit, so no
// glyph advance is hard-coded.
float widthOf(const std::string& text, float size = 40, const std::string& font = "宋体") {
    return FontRasterizer::getInstance()->measure(def(text, size, font)).width;
}

// Bounds of the inked pixels, both ends inclusive. The minimums start huge and the maximums at -1,
// so the first pixel sets all four. `empty()` looks at `maxX` alone: a box in which a test fills
// just the Y bounds still reports itself as empty.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long total = 0;
    bool empty() const { return maxX < 0; }
};

// Scans the columns from `x0` up to but not including `x1`; a negative `x1` means the full width.
// Rows are stored top first without padding, so a pixel lies at `y * width + x`, and a smaller y
// is higher up in the picture.
InkBox inkIn(const TextBitmap& b, int x0 = 0, int x1 = -1) {
    InkBox box;
    if (x1 < 0) x1 = b.width;
    for (int y = 0; y < b.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int v = b.alpha[static_cast<size_t>(y * b.width + x)];
            // Coverage below 64 of 255, about a quarter, does not count as ink, so the faint edge
            // of an antialiased stroke does not widen the box.
            if (v < 64) continue;
            box.total += v;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box;
}

// Collects log lines for as long as it lives. The sink points at this object, and the destructor
// sets the sink to null without bringing back an earlier one, so captures cannot be nested.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool contains(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

}  // namespace

// fontconfig's best match for 宋体 has no Chinese; every character must still come from a face
// that really holds it, and each of them must leave ink in its own cell.
TEST(FontRasterizer, ChineseTextFindsACoveringFaceAndDrawsEveryCharacter) {
    auto* fonts = FontRasterizer::getInstance();
    for (const char* font : {"宋体", "Helvetica", "Arial", ""}) {
        for (char32_t c : {U'柯', U'洛', U'直', U'播', U'，'}) {
            EXPECT_NE(fonts->fontFileFor(font, c), "") << "font \"" << font << "\" character U+" << std::hex
                                                       << static_cast<uint32_t>(c);
        }
    }

    TextBitmap bitmap;
    ASSERT_TRUE(fonts->rasterize(def("柯洛直播"), bitmap));
    ASSERT_EQ(bitmap.lineCount, 1);
    ASSERT_GE(bitmap.width, 4 * 36);
    // Dividing by four finds the cells because these ideographs all have the same full-width
    // advance; it would not work with proportional letters.
    const int cell = bitmap.width / 4;
    for (int i = 0; i < 4; ++i) {
        const InkBox ink = inkIn(bitmap, i * cell, (i + 1) * cell);
        EXPECT_FALSE(ink.empty()) << "character " << i << " drew nothing";
        // Asks for as much ink as 40 fully covered pixels, 10200 in all, so a stray dot does not
        // pass for a character.
        EXPECT_GT(ink.total, 255L * 40) << "character " << i << " is nearly blank";
    }
}

// Labels measure on the main thread whenever their text changes: after the first use of a font
// name, neither measuring nor drawing may go back to fontconfig.
TEST(FontRasterizer, AsksFontconfigOncePerFontName) {
    auto* fonts = FontRasterizer::getInstance();
    // Spends the query for this font name before the count is taken. The mix of Chinese and Latin
    // also makes the rasterizer look beyond a single face.
    fonts->measure(def("预热 warm-up", 30, "Arial"));
    const int queries = fonts->fontQueryCount();
    TextBitmap bitmap;
    for (int i = 0; i < 50; ++i) {
        // The text changes on each pass and the size runs from 20 to 26, so an answer remembered
        // per string or per size would not be enough to keep the count still.
        TextDefinition d = def("更新至" + std::to_string(i) + "集 Episode", 20.0f + static_cast<float>(i % 7), "Arial");
        d.maxLineWidth = 120;
        fonts->measure(d);
        fonts->rasterize(d, bitmap);
    }
    EXPECT_EQ(fonts->fontQueryCount(), queries);
    // This family name must not be used anywhere else in the test process; if it had been asked
    // for before, the count would not rise.
    fonts->measure(def("x", 30, "A Family Never Asked For Before"));
    EXPECT_EQ(fonts->fontQueryCount(), queries + 1);
}

// The warm-up's steps: the font stack starts on a worker, then each openNextFace does one slow
// step (the font list, then one face) until the text needs nothing more, or the worker does them
// all; laying the text out then opens nothing. A reset makes everything cold again, with the same
// result.
TEST(FontRasterizer, StartsInTheBackgroundOpensFacesStepByStepAndResetsToCold) {
    auto* fonts = FontRasterizer::getInstance();
    const TextDefinition text = def("柯洛直播 Live", 40, "");
    // Measured before the first reset, as the reference that both restarted font stacks have to
    // reproduce.
    const Size size = fonts->measure(text);
    for (bool onTheWorker : {false, true}) {
        SCOPED_TRACE(onTheWorker ? "faces opened by the worker" : "faces opened step by step");
        fonts->reset();
        // Read after the reset. The checks below look at how far the counters move from here, so
        // it does not matter what they held before.
        const FontRasterizer::Counters cold = fonts->counters();
        // A list with the text asks the worker to open the faces it needs; an empty list asks it
        // just to start the font stack.
        const std::vector<TextDefinition> prepare = onTheWorker ? std::vector<TextDefinition>{text}
                                                                : std::vector<TextDefinition>{};
        int polls = 0;
        // `startInBackground` is called again and again and returns true once the worker has
        // finished. The 5000 polls of at least a millisecond each keep a stuck worker from hanging
        // the test.
        while (!fonts->startInBackground(prepare) && polls < 5000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++polls;
        }
        // Once the stack is ready, a further call without any text must still report true. This is
        // also where a timeout of the loop shows up.
        ASSERT_TRUE(fonts->startInBackground()) << "the worker never finished";

        if (onTheWorker) {
            EXPECT_EQ(fonts->counters().fontQueries, cold.fontQueries + 1);
            EXPECT_GT(fonts->counters().facesOpened, cold.facesOpened);
            // False means that no slow step remains for this text, so after the worker's run the
            // very first call has to return it.
            EXPECT_FALSE(fonts->openNextFace(text)) << "the worker left a slow step for the text";
        } else {
            EXPECT_EQ(fonts->counters().fontQueries, cold.fontQueries) << "starting asked for a font list";
            // The first step must only fetch the font list: one more query and no face opened.
            // Face opening is counted separately, in the loop that follows.
            ASSERT_TRUE(fonts->openNextFace(text));
            EXPECT_EQ(fonts->counters().fontQueries, cold.fontQueries + 1);
            EXPECT_EQ(fonts->counters().facesOpened, cold.facesOpened) << "the font list step opened a face";
            int steps = 0;
            // Each true result stands for one opened face. A text needing two faces gives true,
            // true, false and leaves `steps` at 2. The bound of 20 ends the loop if the rasterizer
            // never runs out of work, and the check after it reports that.
            while (fonts->openNextFace(text) && steps < 20) {
                ++steps;
                EXPECT_EQ(fonts->counters().facesOpened, cold.facesOpened + steps) << "one face a step";
            }
            EXPECT_GE(steps, 1);
            EXPECT_LT(steps, 20) << "openNextFace never ran out of work";
        }

        const FontRasterizer::Counters opened = fonts->counters();
        TextBitmap bitmap;
        ASSERT_TRUE(fonts->rasterize(text, bitmap));
        EXPECT_EQ(bitmap.contentSize, size) << "a restarted font stack lays out differently";
        const FontRasterizer::Counters drawn = fonts->counters();
        EXPECT_EQ(drawn.facesOpened, opened.facesOpened) << "the text needed a face the steps did not open";
        EXPECT_EQ(drawn.fontQueries, opened.fontQueries);
        // The first drawing after a reset has to load and render glyphs. Without this check, the
        // unchanged counts after the second drawing would prove nothing about the caches.
        EXPECT_GT(drawn.glyphsLoaded, opened.glyphsLoaded);
        EXPECT_GT(drawn.glyphsRendered, opened.glyphsRendered);

        fonts->rasterize(text, bitmap);
        const FontRasterizer::Counters again = fonts->counters();
        EXPECT_EQ(again.glyphsLoaded, drawn.glyphsLoaded) << "a second layout missed the glyph cache";
        EXPECT_EQ(again.glyphsRendered, drawn.glyphsRendered) << "a second drawing missed the coverage cache";
    }
}

TEST(FontRasterizer, WrapsAtTheLineWidth) {
    // Limits are given as multiples of this width. Eight characters at 3.2 give lines of 3, 3 and
    // 2, and six at exactly 3.0 give 3 and 3, so a line that fills the limit precisely must not
    // wrap early.
    const float cjk = widthOf("中");
    ASSERT_GT(cjk, 0);
    struct Case {
        const char* name;
        std::string text;
        float limit;  // in multiples of one CJK character
        bool anywhere;
        int lines;
    } cases[] = {
        {"CJK breaks between any two characters", "推荐分类我的电影", 3.2f, false, 3},
        {"CJK exact fit keeps the line", "推荐分类我的", 3.0f, false, 2},
        {"explicit breaks, empty line included", "推荐\n分类\n\n我的", 10, false, 4},
        {"CRLF is one break", "推荐\r\n分类", 10, false, 2},
        {"no limit never wraps", "推荐分类我的电影推荐分类我的电影", 0, false, 1},
        {"Latin does not split words", "wonderful day", 5.0f, false, 2},
        {"mixed text breaks before CJK", "Hello中文测试", 4.0f, false, 2},
    };
    for (const Case& c : cases) {
        TextDefinition d = def(c.text);
        // A limit of 0 stays 0 here, and that stands for no wrapping, not for a line without any
        // room.
        d.maxLineWidth = c.limit * cjk;
        d.lineBreakWithoutSpace = c.anywhere;
        EXPECT_EQ(FontRasterizer::getInstance()->countLines(d), c.lines) << c.name;
    }
}

TEST(FontRasterizer, PunctuationTravelsWithItsNeighbourAtAWrap) {
    auto* fonts = FontRasterizer::getInstance();
    const float cjk = widthOf("中");
    TextDefinition closing = def("一二三，");
    // Room for three characters and a little more, so the comma, as the fourth, is the one that
    // does not fit.
    closing.maxLineWidth = 3.2f * cjk;
    // Not "一二三" / "，": the comma takes the last character with it.
    EXPECT_EQ(fonts->countLines(closing), 2);
    // The line count cannot tell the two layouts apart, as both have two lines. The width can: it
    // is that of the widest line, 2 characters for "一二" / "三，" but 3 if the comma stood alone.
    EXPECT_FLOAT_EQ(fonts->measure(closing).width, 2 * cjk);

    TextDefinition opening = def("一（二三");
    // Two characters fit. Keeping the bracket with its successor gives "一" / "（二" / "三", three
    // lines, where a plain fill would need two.
    opening.maxLineWidth = 2.2f * cjk;
    // Not "一（" / "二三": the bracket opens the line with the character it belongs to.
    EXPECT_EQ(fonts->countLines(opening), 3);

    TextDefinition anywhere = def("一二三，", 40);
    anywhere.maxLineWidth = 3.2f * cjk;
    // Breaking anywhere lifts the rule about spaces but not the one about punctuation, so the
    // result is the same as for the first text.
    anywhere.lineBreakWithoutSpace = true;
    EXPECT_EQ(fonts->countLines(anywhere), 2);
    EXPECT_FLOAT_EQ(fonts->measure(anywhere).width, 2 * cjk);
}

TEST(FontRasterizer, LatinBreaksAtSpacesAndAnywhereWhenAsked) {
    auto* fonts = FontRasterizer::getInstance();
    const float first = widthOf("abcdef", 40, "Helvetica");
    const float second = widthOf("ghij", 40, "Helvetica");
    const float withSpaceAndG = widthOf("abcdef g", 40, "Helvetica");

    TextDefinition d = def("abcdef ghij", 40, "Helvetica");
    // The limit lies inside the second word, so the two modes must differ: breaking at the space
    // moves all of "ghij" down, while breaking anywhere keeps its "g" on the first line.
    d.maxLineWidth = withSpaceAndG;
    // At spaces: "abcdef" / "ghij"; the space at the wrap takes no width.
    EXPECT_EQ(fonts->countLines(d), 2);
    EXPECT_FLOAT_EQ(fonts->measure(d).width, std::max(first, second));

    // Anywhere: the first line is filled up to the limit: "abcdef g" / "hij".
    d.lineBreakWithoutSpace = true;
    EXPECT_EQ(fonts->countLines(d), 2);
    EXPECT_FLOAT_EQ(fonts->measure(d).width, withSpaceAndG);

    // A word longer than the line is cut between characters rather than overflowing.
    TextDefinition word = def("abcdefghij", 40, "Helvetica");
    // Exactly five letters fit, so the word splits into "abcde" / "fghij". The limit is met
    // without a remainder, which also checks that an exact fit is accepted.
    word.maxLineWidth = widthOf("abcde", 40, "Helvetica");
    EXPECT_EQ(fonts->countLines(word), 2);
    EXPECT_LE(fonts->measure(word).width, word.maxLineWidth);

    // dimensions.width is the limit when no maximum line width is given.
    TextDefinition boxed = def("abcdef ghij", 40, "Helvetica");
    // A height of 0 leaves the height open, so the box limits the width alone.
    boxed.dimensions = Size(withSpaceAndG, 0);
    EXPECT_EQ(fonts->countLines(boxed), 2);
    boxed.maxLineWidth = 10 * withSpaceAndG;  // a wider maximum does not widen the box's limit
    EXPECT_EQ(fonts->countLines(boxed), 2);
}

TEST(FontRasterizer, ContentSizeIsTheLaidOutTextOrTheDimensions) {
    auto* fonts = FontRasterizer::getInstance();
    const Size one = fonts->measure(def("搜索"));
    EXPECT_GT(one.width, 0);
    // One line takes between one and two times the font size of 40.
    EXPECT_GE(one.height, 40);
    EXPECT_LE(one.height, 80);
    // Three equal lines are as wide as one and exactly three times as high; no extra space is
    // added between lines or at the ends.
    EXPECT_TRUE(fonts->measure(def("搜索\n搜索\n搜索")).equals(Size(one.width, 3 * one.height)));

    TextDefinition fixed = def("搜索");
    fixed.dimensions = Size(350, 50);
    EXPECT_TRUE(fonts->measure(fixed).equals(Size(350, 50)));

    TextDefinition widthOnly = def("搜索");
    // Each dimension counts on its own: the given width replaces the measured one, while the
    // height left at 0 comes from the text.
    widthOnly.dimensions = Size(350, 0);
    EXPECT_TRUE(fonts->measure(widthOnly).equals(Size(350, one.height)));

    // Sizes are design points: twice the font size, twice the text.
    const Size twice = fonts->measure(def("搜索", 80));
    // The two sizes are measured separately, so up to 2 units are allowed for rounding that does
    // not scale with the font.
    EXPECT_NEAR(twice.width, 2 * one.width, 2);
    EXPECT_NEAR(twice.height, 2 * one.height, 2);
}

TEST(FontRasterizer, RasterizeAgreesWithMeasure) {
    auto* fonts = FontRasterizer::getInstance();
    // Covers the different ways a size comes about: plain text, a Latin font, explicit line
    // breaks, a wrap limit and a fixed box.
    std::vector<TextDefinition> defs = {def("最近观看"), def("Title text", 38, "Helvetica"),
                                        def("播放至第3集\n更新至12集", 32)};
    TextDefinition wrapped = def("主演：张三 李四 王五 赵六 孙七", 32);
    wrapped.maxLineWidth = 420;
    wrapped.lineBreakWithoutSpace = true;
    defs.push_back(wrapped);
    TextDefinition boxed = def("数据加载失败，请重试", 50);
    boxed.dimensions = Size(600, 300);
    defs.push_back(boxed);
    for (const TextDefinition& d : defs) {
        TextBitmap bitmap;
        ASSERT_TRUE(fonts->rasterize(d, bitmap)) << d.text;
        const Size measured = fonts->measure(d);
        EXPECT_TRUE(bitmap.contentSize.equals(measured)) << d.text;
        // The content size may be fractional and is reported unrounded; the bitmap rounds it up,
        // so the last partly covered column and row are kept.
        EXPECT_EQ(bitmap.width, static_cast<int>(std::ceil(measured.width))) << d.text;
        EXPECT_EQ(bitmap.height, static_cast<int>(std::ceil(measured.height))) << d.text;
        EXPECT_EQ(bitmap.alpha.size(), static_cast<size_t>(bitmap.width * bitmap.height)) << d.text;
        EXPECT_EQ(bitmap.lineCount, fonts->countLines(d)) << d.text;
        EXPECT_FALSE(inkIn(bitmap).empty()) << d.text;
    }
}

TEST(FontRasterizer, AlignsInsideTheDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float expectX;  // where the ink's centre lies, as a fraction of the box
        float expectY;  // from the top
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1, 1},
        {TextHAlignment::CENTER, TextVAlignment::TOP, 0.5f, 0},
        {TextHAlignment::LEFT, TextVAlignment::BOTTOM, 0, 1},
    };
    // Much larger than the two characters, so the alignments lie far further apart than the
    // tolerances allowed below.
    const float boxW = 400, boxH = 200;
    for (const Case& c : cases) {
        TextDefinition d = def("分类", 40);
        d.dimensions = Size(boxW, boxH);
        d.hAlign = c.h;
        d.vAlign = c.v;
        TextBitmap bitmap;
        ASSERT_TRUE(FontRasterizer::getInstance()->rasterize(d, bitmap));
        const InkBox ink = inkIn(bitmap);
        ASSERT_FALSE(ink.empty());
        const float inkW = static_cast<float>(ink.maxX - ink.minX), inkH = static_cast<float>(ink.maxY - ink.minY);
        // The fraction applies to the free space and gives the left edge of the ink. With ink 80
        // wide in the box of 400, the values 0, 0.5 and 1 expect it at 0, 160 and 320.
        const float expectedX = c.expectX * (boxW - inkW);
        const float expectedY = c.expectY * (boxH - inkH);
        EXPECT_NEAR(ink.minX, expectedX, 8) << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v);
        // The vertical tolerance is wider because it is the line that gets aligned, and a line
        // keeps some space above and below the ink of its glyphs.
        EXPECT_NEAR(ink.minY, expectedY, 14) << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v);
    }
}

// Glyphs from different faces share one baseline, and lines stack exactly one line height apart.
TEST(FontRasterizer, BaselinesLineUpAcrossFacesAndLines) {
    auto* fonts = FontRasterizer::getInstance();
    TextBitmap bitmap;
    ASSERT_TRUE(fonts->rasterize(def("H中"), bitmap));
    // Makes sure that the two characters really come from different font files; with a single
    // face, the baseline check would pass without testing anything.
    ASSERT_NE(fonts->fontFileFor("宋体", U'H'), fonts->fontFileFor("宋体", U'中'));  // two faces on one line
    // The advance of the Latin letter marks the column where the Chinese character begins, which
    // allows the ink of each to be measured separately.
    const int split = static_cast<int>(widthOf("H"));
    const InkBox latin = inkIn(bitmap, 0, split), cjk = inkIn(bitmap, split);
    ASSERT_FALSE(latin.empty());
    ASSERT_FALSE(cjk.empty());
    // The letter stands on the baseline, while the ideograph may reach slightly below it, hence 5
    // pixels of play.
    EXPECT_NEAR(latin.maxY, cjk.maxY, 5) << "the two faces sit on different baselines";
    EXPECT_LT(latin.minY, latin.maxY - 20);

    ASSERT_TRUE(fonts->rasterize(def("H中\nH中"), bitmap));
    ASSERT_EQ(bitmap.lineCount, 2);
    // Both lines hold the same characters and so have the same height, which makes half of the
    // bitmap one line.
    const int lineHeight = bitmap.height / 2;
    InkBox first, second;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.alpha[static_cast<size_t>(y * bitmap.width + x)] < 64) continue;
            // The row decides which line a pixel belongs to. Only the Y bounds are filled, as the
            // checks need no others.
            InkBox& box = y < lineHeight ? first : second;
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    // No tolerance here: identical lines must produce identical pixels, one line height apart. A
    // baseline rounded differently on the second line would show as a difference of one.
    EXPECT_EQ(second.minY - first.minY, lineHeight);
    EXPECT_EQ(second.maxY - first.maxY, lineHeight);
}

TEST(FontRasterizer, EachLineIsAlignedOnItsOwn) {
    // The lines hold four characters and two, so a second line aligned on its own starts at about
    // half the width. Aligned as one block with the first, it would start at the left edge.
    TextDefinition d = def("推荐分类\n我的", 40);
    d.hAlign = TextHAlignment::RIGHT;
    TextBitmap bitmap;
    ASSERT_TRUE(FontRasterizer::getInstance()->rasterize(d, bitmap));
    ASSERT_EQ(bitmap.lineCount, 2);
    // The short second line ends where the long first one ends, so its left half is empty.
    const int half = bitmap.height / 2;
    InkBox bottom;
    for (int y = half; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.alpha[static_cast<size_t>(y * bitmap.width + x)] >= 64) {
                bottom.minX = std::min(bottom.minX, x);
                bottom.maxX = std::max(bottom.maxX, x);
            }
        }
    }
    EXPECT_GT(bottom.minX, bitmap.width / 2 - 8);
    // Also catches a blank second line: `minX` would still be 1 << 30 and pass the check before,
    // but `maxX` would still be -1 and fail this one.
    EXPECT_GT(bottom.maxX, bitmap.width - 10);
}

TEST(FontRasterizer, BadInputGivesADefinedResult) {
    auto* fonts = FontRasterizer::getInstance();
    TextBitmap bitmap;

    // Empty text: zero size, nothing to draw.
    EXPECT_TRUE(fonts->measure(def("")).equals(Size::ZERO));
    // Having nothing to draw is reported as false, and the bitmap is left empty, so a caller
    // cannot pick up pixels from an earlier text.
    EXPECT_FALSE(fonts->rasterize(def(""), bitmap));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.alpha.empty());

    // Sizes that are not positive, or not numbers.
    for (float size : {0.0f, -12.0f, std::nanf("")}) {
        // NaN needs its own case because it compares false with everything, so a plain test for
        // `size <= 0` would let it through.
        EXPECT_TRUE(fonts->measure(def("搜索", size)).equals(Size::ZERO)) << size;
        EXPECT_FALSE(fonts->rasterize(def("搜索", size), bitmap)) << size;
    }
    TextDefinition negative = def("搜索");
    // Negative dimensions and a negative line width count as not given: the result must equal that
    // of the same text without any limits.
    negative.dimensions = Size(-100, -5);
    negative.maxLineWidth = -3;
    EXPECT_TRUE(fonts->measure(negative).equals(fonts->measure(def("搜索"))));

    // An unknown family falls back to the default face and still draws Chinese and Latin.
    const Size unknown = fonts->measure(def("搜索 OK", 40, "No Such Font Family"));
    EXPECT_GT(unknown.width, 0);
    EXPECT_TRUE(fonts->rasterize(def("搜索 OK", 40, "No Such Font Family"), bitmap));
    EXPECT_FALSE(inkIn(bitmap).empty());
    // A font name that looks like a path to a file that does not exist falls back in the same way
    // as an unknown family.
    EXPECT_GT(fonts->measure(def("x", 40, "/no/such/file.ttf")).width, 0);

    // Invalid UTF-8 never crashes: each bad byte is one replacement character.
    const std::string invalid[] = {"\xff", "ab\xc3", "\xe6\x90", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                   std::string("a\0b", 3), "\x80\x80\x80 \xe6\x90\x9c"};
    for (const std::string& text : invalid) {
        // Any of these strings must still measure wider than zero and draw. The one with a zero
        // byte is built with an explicit length of 3, since it would otherwise end after its first
        // letter.
        const Size size = fonts->measure(def(text));
        EXPECT_GT(size.width, 0) << "bytes: " << text.size();
        EXPECT_TRUE(fonts->rasterize(def(text), bitmap)) << "bytes: " << text.size();
    }
    // Two invalid bytes must be exactly as wide as two replacement characters, so they are neither
    // dropped nor merged into one.
    EXPECT_FLOAT_EQ(widthOf("\xff\xff"), 2 * widthOf("\xef\xbf\xbd"));

    // Overflowing the dimensions clips instead of growing the bitmap.
    TextDefinition overflow = def("推荐分类我的电影推荐分类我的电影", 40);
    // The height of 30 is less than one line at size 40, so even the first line is cut; the bitmap
    // still has exactly the requested size.
    overflow.dimensions = Size(100, 30);
    ASSERT_TRUE(fonts->rasterize(overflow, bitmap));
    EXPECT_EQ(bitmap.width, 100);
    EXPECT_EQ(bitmap.height, 30);
}

TEST(FontRasterizer, EnormousTextIsBoundedAndLogged) {
    LogCapture log;
    auto* fonts = FontRasterizer::getInstance();
    std::string text;
    // Two characters a pass make 40000, which at size 40 is a line of roughly 1.6 million pixels.
    for (int i = 0; i < 20000; ++i) text += "柯洛";
    TextBitmap bitmap;
    ASSERT_TRUE(fonts->rasterize(def(text), bitmap));
    // The content size still reports the full layout, while the bitmap stops at the limit. Code
    // that places the text therefore cannot assume that the two agree.
    EXPECT_GT(bitmap.contentSize.width, FontRasterizer::kMaxBitmapSide);
    EXPECT_EQ(bitmap.width, FontRasterizer::kMaxBitmapSide);
    EXPECT_EQ(bitmap.alpha.size(), static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    EXPECT_TRUE(log.contains("clipped"));

    // Wrapped into a narrow column it grows downwards, and is bounded the same way.
    TextDefinition column = def(text, 40);
    column.maxLineWidth = 400;
    ASSERT_TRUE(fonts->rasterize(column, bitmap));
    EXPECT_LE(bitmap.height, FontRasterizer::kMaxBitmapSide);
    // 400 / 40 leaves room for ten characters a line, so 4000 lines. The count covers the whole
    // layout and is not reduced when the bitmap is cut off.
    EXPECT_EQ(bitmap.lineCount, 40000 / 10);

    // An absurd font size is brought down to the maximum and not rejected; one line may then be at
    // most twice that high.
    EXPECT_LE(fonts->measure(def("x", 1e9f)).height, 2 * FontRasterizer::kMaxFontSize);

    // Megabytes of text are cut before layout instead of taking memory for every character.
    const std::string huge(4 << 20, 'w');
    TextDefinition wide = def(huge, 12);
    const Size hugeSize = fonts->measure(wide);
    EXPECT_TRUE(log.contains("cut to its first"));
    // Of about 4.2 million letters the first 65536 are laid out, so the width has to equal that of
    // a text with exactly that many.
    EXPECT_FLOAT_EQ(hugeSize.width, fonts->measure(def(std::string(65536, 'w'), 12)).width);
}
