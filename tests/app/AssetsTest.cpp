// The application's pictures: every atlas frame and picture file the screens name is there, the
// frame list is a well-formed property list of format 2, and the pictures are what the screens
// stretch them into.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "support/TestPaths.h"

namespace {

// These names are looked up as whole keys in the "frames" dict, so "loadimg_210_704.jpg" keeps its
// extension although its pixels sit in the PNG atlas. A frame in the property list that is not
// named here is no error; the overlap test still checks it, because that test walks the parsed
// entries and not this list.
const char* const kAtlasFrames[] = {
    "b_3_1.png", "b_3_2.png", "b_3_3.png", "focused.png", "loadimg_210_704.jpg", "loadimg_300_300.png",
    "loadimg_420_300.png", "loadimg_435_194.png", "loadimg_435_300.png", "loadimg_435_406.png",
    "loadimg_435_604.png", "main_bg.png", "main_ic_history.png", "main_ic_search.png",
    "main_ic_small_history.png", "main_ic_small_history_focused.png", "main_ic_small_search.png",
    "main_ic_small_search_focused.png", "main_item_fade.png", "main_item_fade_focus.png", "main_live_bg.png",
    "main_logo.png", "main_title_bar_focused.png", "main_video_bg.png", "main_wifi.png",
    "main_wifi_not_connected.png", "settings_erweima.png",
};

// Paths are relative to assets/. The extension picks the check: a .plist only has to be non-empty,
// a .jpg has to decode as JPEG, and the rest have to decode as PNG.
const char* const kPictureFiles[] = {
    "drawable/splash.png", "drawable/drawable.png", "drawable/drawable.plist", "drawable/main_bg.jpg",
    "drawable/focused.png", "drawable/focused2.png", "drawable/loading.png", "drawable/topic_default_background.png",
    "drawable/detail_button_bg.png", "drawable/detail_button_shadow.png", "drawable/detail_play_icon.png",
    "drawable/detail_episode_icon.png", "drawable/detail_uncollect_icon.png", "drawable/ladder_top_shade.png",
    "drawable/ladder_right_shade.png", "drawable/rank_item_shade.png", "drawable/rank_shade.png",
    "drawable/rank_entrance_bg.png", "drawable/rank_movies.png", "drawable/rank_arrow.png",
    "drawable/select_focus.png", "drawable/select_normal.png", "drawable/select_menu_bg.png",
    "drawable/settings_focus.png", "drawable/settings_left_normal.png", "drawable/settings_right_normal.png",
    "drawable/settings_arrow.png", "drawable/settings_check.png", "drawable/short_video_play_n.png",
    "drawable/short_video_random_n.png", "drawable/short_video_random_f.png", "drawable/videolist_search_nomal.png",
    "drawable/videolist_search_focus.png", "drawable/videolist_sifter_nomal.png",
    "drawable/videolist_sifter_focus.png",
};

std::string assetPath(const std::string& name) { return nimbus_test::sourcePath("assets/" + name); }

// A file that cannot be opened gives an empty string, the same as an empty file. The callers rely
// on this: the picture test reports such a file as missing, and the parser finds no tag in it and
// fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A minimal property-list reader: dict, array, key, string, integer, real, true, false.
struct PNode {
    // The type decides which other field is filled: text for string, integer and real, entries for
    // dict, items for array. For true and false the type is itself the value and the rest stays
    // empty.
    std::string type;  // "dict", "array", "string", "integer", "real", "true", "false"
    std::string text;
    std::vector<std::pair<std::string, PNode>> entries;  // dict, in file order
    std::vector<PNode> items;                            // array

    // A linear search in which the first of two equal keys wins. The result is null for an absent
    // key, and also for a node that is not a dict, since its entries are empty. The pointer goes
    // into this node's own vector, so it holds only while the tree is left unchanged.
    const PNode* get(const std::string& key) const {
        for (const auto& e : entries) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
};

// A recursive-descent reader: nextTag() moves mPos forward over the text, and valueFrom() picks
// the branch by tag and recurses for children. Tags are compared as exact strings, so an attribute
// on a value or a self-closing <string/> is refused, and entities such as &amp; stay undecoded in
// the text. mPos is never set back, so one reader serves one parse.
class PlistReader {
public:
    explicit PlistReader(std::string text) : mText(std::move(text)) {}

    // Skips tags up to the opening plist tag, then wants exactly one value and the closing tag. On
    // failure root may already hold part of the tree, so the result has to be checked before root
    // is used.
    bool parse(PNode& root) {
        std::string tag;
        while (nextTag(tag)) {
            // The order of the operands matters: value() consumes the whole tree, and only then
            // does nextTag() overwrite tag with what should be the closing one.
            if (tag == "plist version=\"1.0\"" || tag == "plist") return value(root) && nextTag(tag) && tag == "/plist";
        }
        return false;
    }

private:
    bool nextTag(std::string& tag) {
        for (;;) {
            const size_t open = mText.find('<', mPos);
            if (open == std::string::npos) return false;
            const size_t close = mText.find('>', open);
            if (close == std::string::npos) return false;
            tag = mText.substr(open + 1, close - open - 1);
            // Keeps the text between the previous tag and this one, and must be cut before mPos
            // moves on. For <key>frames</key>, the call that returns "/key" leaves "frames" here
            // for leaf() to pick up.
            mTextBefore = mText.substr(mPos, open - mPos);
            mPos = close + 1;
            // The XML declaration, the DOCTYPE and comments carry no value, so the loop goes on to
            // the next tag instead of handing them to the parser.
            if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
            return true;
        }
    }

    // Called after the opening tag was read. The very next tag has to be the matching closing one,
    // so a nested element fails, while an element with nothing in it gives an empty text.
    bool leaf(const std::string& name, PNode& node) {
        std::string tag;
        if (!nextTag(tag) || tag != "/" + name) return false;
        node.text = mTextBefore;
        return true;
    }

    bool value(PNode& node) {
        std::string tag;
        if (!nextTag(tag)) return false;
        return valueFrom(tag, node);
    }

    // Takes a tag that is already read, because the array loop must look at a tag to tell "/array"
    // from the start of another item. value() is the form for places where the tag is still to be
    // read.
    bool valueFrom(const std::string& tag, PNode& node) {
        // Booleans are self-closing, so there is no closing tag to consume; "true/" without its
        // slash becomes the type "true".
        if (tag == "true/" || tag == "false/") {
            node.type = tag.substr(0, tag.size() - 1);
            return true;
        }
        if (tag == "string" || tag == "integer" || tag == "real") {
            node.type = tag;
            return leaf(tag, node);
        }
        if (tag == "dict") {
            node.type = "dict";
            std::string next;
            while (nextTag(next)) {
                if (next == "/dict") return true;
                // Inside a dict a key is the only tag allowed besides the end. Each round consumes
                // a key and its complete value, so the next tag read is again a key or "/dict".
                if (next != "key") return false;
                PNode key;
                if (!leaf("key", key)) return false;
                PNode child;
                if (!value(child)) return false;
                node.entries.emplace_back(key.text, child);
            }
            return false;
        }
        if (tag == "array") {
            node.type = "array";
            std::string next;
            while (nextTag(next)) {
                if (next == "/array") return true;
                PNode child;
                if (!valueFrom(next, child)) return false;
                node.items.push_back(child);
            }
        }
        // Reached for a tag the reader does not know, for a closing tag where a value should
        // start, and for an array whose text ends before "/array".
        return false;
    }

    std::string mText;
    std::string mTextBefore;
    size_t mPos = 0;
};

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "{{x,y},{w,h}}" or "{w,h}" (then x = y = 0); false unless every number is there.
bool parseRect(const std::string& s, IntRect& r) {
    // sscanf counts the numbers it converted. For "{302,302}" the second brace of the pattern does
    // not match, the count is 0 and the short form below is tried. The count reaches 4 before the
    // closing braces are looked at, so those are not verified.
    if (std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4) return true;
    // The failed first attempt may already have written x and y, so they are reset before the
    // size-only form is read.
    r.x = r.y = 0;
    return std::sscanf(s.c_str(), "{%d,%d}", &r.w, &r.h) == 2;
}

struct LoadedImage {
    engine::RefPtr<engine::Image> image;
    bool load(const std::string& path) {
        // Each load starts with a new Image, and the pointer stays set even when decoding fails.
        // The picture test depends on that, as it asks for the file type after a mere EXPECT on
        // load().
        image = engine::adoptRef(new engine::Image());
        return image->initWithImageFile(path);
    }
    // Returns the first of four bytes, with alpha at index 3. It needs an earlier successful load
    // and coordinates inside the picture, as nothing is range-checked. In a 302-pixel-wide
    // picture, pixel(151, 86) starts at byte (86 * 302 + 151) * 4 = 104492.
    const unsigned char* pixel(int x, int y) const {
        return image->getData() + (static_cast<size_t>(y) * static_cast<size_t>(image->getWidth()) + static_cast<size_t>(x)) * 4;
    }
};

class AssetsTest : public ::testing::Test {
protected:
    // The property list is parsed once for the suite and then only read. Tests that use sRoot
    // assert sParsed first, because a failed parse can leave a partly filled tree.
    static void SetUpTestSuite() {
        sParsed = PlistReader(readFile(assetPath("drawable/drawable.plist"))).parse(sRoot);
    }
    static bool sParsed;
    static PNode sRoot;
};
bool AssetsTest::sParsed = false;
PNode AssetsTest::sRoot;

}  // namespace

TEST_F(AssetsTest, EveryPictureFileIsThereAndDecodes) {
    for (const char* name : kPictureFiles) {
        const std::string path = assetPath(name);
        const std::string bytes = readFile(path);
        ASSERT_FALSE(bytes.empty()) << name << " is missing";
        // The property list is listed for its presence only; its content is judged by the tests
        // that use the parsed tree.
        if (std::string(name).find(".plist") != std::string::npos) continue;
        LoadedImage image;
        EXPECT_TRUE(image.load(path)) << name << " does not decode";
        // The decoded format has to agree with the extension, so PNG data saved under a .jpg name
        // fails here even though it decodes.
        const bool jpeg = std::string(name).find(".jpg") != std::string::npos;
        EXPECT_EQ(image.image->getFileType(), jpeg ? engine::Image::Format::JPEG : engine::Image::Format::PNG) << name;
    }
}

TEST_F(AssetsTest, FrameListIsFormatTwoAndHoldsEveryFrame) {
    ASSERT_TRUE(sParsed) << "drawable.plist is not a well-formed property list";
    const PNode* frames = sRoot.get("frames");
    const PNode* metadata = sRoot.get("metadata");
    // These are ASSERTs and not EXPECTs because the lines that follow dereference both pointers.
    ASSERT_TRUE(frames && frames->type == "dict");
    ASSERT_TRUE(metadata && metadata->type == "dict");
    ASSERT_TRUE(metadata->get("format"));
    EXPECT_EQ(metadata->get("format")->text, "2");
    ASSERT_TRUE(metadata->get("textureFileName"));
    EXPECT_EQ(metadata->get("textureFileName")->text, "drawable.png");

    IntRect size;
    ASSERT_TRUE(metadata->get("size") && parseRect(metadata->get("size")->text, size));
    LoadedImage atlas;
    ASSERT_TRUE(atlas.load(assetPath("drawable/drawable.png")));
    EXPECT_EQ(size.w, atlas.image->getWidth());
    EXPECT_EQ(size.h, atlas.image->getHeight());
    EXPECT_LE(size.w, 2048);
    EXPECT_LE(size.h, 2048);

    for (const char* name : kAtlasFrames) {
        const PNode* f = frames->get(name);
        ASSERT_TRUE(f && f->type == "dict") << "frame " << name << " is missing";
        IntRect rect, colorRect, source, offset;
        ASSERT_TRUE(f->get("frame") && parseRect(f->get("frame")->text, rect)) << name;
        ASSERT_TRUE(f->get("sourceColorRect") && parseRect(f->get("sourceColorRect")->text, colorRect)) << name;
        ASSERT_TRUE(f->get("sourceSize") && parseRect(f->get("sourceSize")->text, source)) << name;
        ASSERT_TRUE(f->get("offset") && parseRect(f->get("offset")->text, offset)) << name;
        // A plist boolean has no text, so the value is read from the node's type.
        ASSERT_TRUE(f->get("rotated") && (f->get("rotated")->type == "true" || f->get("rotated")->type == "false")) << name;
        // Source size, colour rectangle and frame size must all agree, which means no frame was
        // trimmed of a transparent border. The offset only has to be readable. A rotated frame is
        // also listed with its upright size, so the same comparison holds for it.
        EXPECT_EQ(source.w, rect.w) << name;
        EXPECT_EQ(source.h, rect.h) << name;
        EXPECT_EQ(colorRect.w, rect.w) << name;
        EXPECT_EQ(colorRect.h, rect.h) << name;
    }
}

TEST_F(AssetsTest, FramesLieInsideTheTextureWithoutOverlapping) {
    ASSERT_TRUE(sParsed);
    const PNode* frames = sRoot.get("frames");
    IntRect size;
    ASSERT_TRUE(parseRect(sRoot.get("metadata")->get("size")->text, size));
    // Holds the rectangles seen so far, already turned to their span in the texture. Each new one
    // is compared with those before it, so every pair is tested once.
    std::vector<std::pair<std::string, IntRect>> stored;
    int rotated = 0;
    for (const auto& entry : frames->entries) {
        IntRect r;
        ASSERT_TRUE(parseRect(entry.second.get("frame")->text, r)) << entry.first;
        // A rotated frame names its upright size; in the texture it spans height × width.
        if (entry.second.get("rotated")->type == "true") {
            std::swap(r.w, r.h);
            ++rotated;
        }
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= size.w && r.y + r.h <= size.h) << entry.first << " leaves the texture";
        for (const auto& other : stored) {
            const IntRect& o = other.second;
            // The comparisons are strict, so frames may touch: one that ends at x = 302 and one
            // that starts there do not overlap.
            const bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
            EXPECT_FALSE(overlap) << entry.first << " overlaps " << other.first;
        }
        stored.emplace_back(entry.first, r);
    }
    EXPECT_GE(rotated, 1) << "no rotated frame: the rotated path of the renderer is never exercised";
}

// The picture sizes the screens rely on.
TEST_F(AssetsTest, PicturesHaveTheSizesTheScreensStretchThemFrom) {
    ASSERT_TRUE(sParsed);
    const PNode* frames = sRoot.get("frames");
    struct Expect {
        const char* name;
        int w, h;
    } atlasSizes[] = {
        {"focused.png", 302, 302},  // nine-slice insets 93 + 116 + 93
        {"loadimg_300_300.png", 300, 300}, {"loadimg_420_300.png", 420, 300}, {"loadimg_435_194.png", 435, 194},
        {"loadimg_435_300.png", 435, 300}, {"loadimg_435_406.png", 435, 406}, {"loadimg_435_604.png", 435, 604},
        {"loadimg_210_704.jpg", 210, 704}, {"settings_erweima.png", 380, 380},
        {"main_bg.png", 1280, 720},  // shown at scale 1.5, so it covers 1920 × 1080
    };
    for (const Expect& e : atlasSizes) {
        IntRect r;
        // sourceSize has the short "{w,h}" form and gives the upright size, so the rotated 210 ×
        // 704 placeholder is expected as 210 × 704 and not turned.
        ASSERT_TRUE(frames->get(e.name) && parseRect(frames->get(e.name)->get("sourceSize")->text, r)) << e.name;
        EXPECT_EQ(r.w, e.w) << e.name;
        EXPECT_EQ(r.h, e.h) << e.name;
    }
    // These are paths of separate files, not frame keys. The same look can differ in size between
    // the two: main_bg.jpg is 1920 × 1080, while the main_bg.png frame above is 1280 × 720.
    Expect fileSizes[] = {
        {"drawable/focused.png", 302, 302}, {"drawable/focused2.png", 302, 302}, {"drawable/splash.png", 1920, 1080},
        {"drawable/main_bg.jpg", 1920, 1080}, {"drawable/select_focus.png", 160, 60},  // cap insets 0, 0, 160, 60
    };
    for (const Expect& e : fileSizes) {
        LoadedImage image;
        ASSERT_TRUE(image.load(assetPath(e.name))) << e.name;
        EXPECT_EQ(image.image->getWidth(), e.w) << e.name;
        EXPECT_EQ(image.image->getHeight(), e.h) << e.name;
    }
}

// Stretched around a tile, only the middle slices of the focus pictures grow: their centre must
// be clear (the tile shows through) and the border must stay inside the 93-pixel caps.
TEST_F(AssetsTest, FocusFramesStretchCleanlyAroundAnyTile) {
    for (const char* name : {"drawable/focused.png", "drawable/focused2.png"}) {
        LoadedImage image;
        ASSERT_TRUE(image.load(assetPath(name))) << name;
        int visibleInMiddle = 0;
        // The centre slice runs from 93 up to, but not including, 302 - 93 = 209, which gives 116
        // × 116 pixels. Each pixel with any alpha adds one.
        for (int y = 93; y < 209; ++y) {
            for (int x = 93; x < 209; ++x) visibleInMiddle += image.pixel(x, y)[3] > 0;
        }
        EXPECT_EQ(visibleInMiddle, 0) << name << ": the centre slice is not clear";
        // The middle slices of the edges are one-dimensional: every column of the top slice is alike.
        for (int y = 0; y < 93; ++y) {
            // Column 93 is the reference and columns 94 to 208 must match it in all four bytes.
            // The ASSERT ends the test at the first difference, where an EXPECT could print
            // thousands of lines.
            const unsigned char* first = image.pixel(93, y);
            for (int x = 94; x < 209; ++x) {
                const unsigned char* p = image.pixel(x, y);
                ASSERT_TRUE(std::equal(first, first + 4, p)) << name << ": top slice varies at (" << x << ", " << y << ")";
            }
        }
    }
    LoadedImage focused;
    ASSERT_TRUE(focused.load(assetPath("drawable/focused.png")));
    // x = 151 is the middle of the 302-pixel width, and y = 86 lies 7 pixels above the centre
    // slice, inside the cap. As the columns of the top slice are alike, this one sample speaks for
    // the whole row of that slice.
    EXPECT_GT(focused.pixel(151, 86)[3], 200) << "the border line is missing";
}

// The buttons' and related cells' shadow shows on unfocused ones beside the focused one: a dark,
// colourless, soft shadow, never a glow that could pass for the focus look.
TEST_F(AssetsTest, TheButtonShadowIsASoftDarkShadow) {
    LoadedImage image;
    ASSERT_TRUE(image.load(assetPath("drawable/detail_button_shadow.png")));
    int maxAlpha = 0;
    for (int y = 0; y < image.image->getHeight(); ++y) {
        for (int x = 0; x < image.image->getWidth(); ++x) {
            const unsigned char* p = image.pixel(x, y);
            // The colour bytes of a fully transparent pixel are never seen, so they are not held
            // to the dark limit.
            if (p[3] == 0) continue;
            // Limiting the brightest channel to 16 covers both demands: the pixel is dark, and its
            // channels can differ by at most 16, so no tint shows.
            ASSERT_LE(std::max({p[0], p[1], p[2]}), 16) << "a lit pixel at (" << x << ", " << y << ")";
            maxAlpha = std::max(maxAlpha, int(p[3]));
        }
    }
    EXPECT_GT(maxAlpha, 60) << "too faint to see";
    EXPECT_LT(maxAlpha, 200) << "soft, not a solid plate";
    EXPECT_EQ(image.pixel(0, 0)[3], 0) << "it fades out before the picture's edge";
}

// The frames in the atlas hold the right pixels: an upright frame equals its picture file, and
// the rotated frame is turned clockwise (its top, the lighter end of the placeholder, is on the right).
TEST_F(AssetsTest, AtlasFramesHoldTheirPicturesTheRightWayRound) {
    ASSERT_TRUE(sParsed);
    const PNode* frames = sRoot.get("frames");
    LoadedImage atlas, file;
    ASSERT_TRUE(atlas.load(assetPath("drawable/drawable.png")));
    ASSERT_TRUE(file.load(assetPath("drawable/focused.png")));
    IntRect r;
    ASSERT_TRUE(parseRect(frames->get("focused.png")->get("frame")->text, r));
    int differing = 0;
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const unsigned char* a = atlas.pixel(r.x + x, r.y + y);
            const unsigned char* b = file.pixel(x, y);
            // The atlas is dithered, so allow one level.
            for (int c = 0; c < 4; ++c) differing += std::abs(a[c] - b[c]) > 1;
        }
    }
    EXPECT_EQ(differing, 0);

    ASSERT_EQ(frames->get("loadimg_210_704.jpg")->get("rotated")->type, "true");
    ASSERT_TRUE(parseRect(frames->get("loadimg_210_704.jpg")->get("frame")->text, r));
    auto brightness = [&](int x, int y) {
        const unsigned char* p = atlas.pixel(x, y);
        return p[0] + p[1] + p[2];
    };
    // The list gives the upright 210 × 704, so the stored picture is 704 wide and 210 high. The
    // samples lie at r.x + 701 and r.x + 2, both on row r.y + 105. Turned the other way, the
    // lighter end would be on the left and the comparison would fail; the margin of 20 on the
    // channel sum keeps dithering from deciding it.
    const int storedW = r.h, storedH = r.w;
    EXPECT_GT(brightness(r.x + storedW - 3, r.y + storedH / 2), brightness(r.x + 2, r.y + storedH / 2) + 20);
}
