/*
 * Encodes small PNG and JPEG files in memory, decodes them with Image and compares the pixels with
 * values worked out independently. A PngCase feeds both layoutFor, which builds the file's
 * samples, and expectedFor, which builds the RGBA bytes that must come out, so the two must change
 * together. Further helpers damage valid files by rewriting the claimed size or cutting the end,
 * and LogCapture checks that a refusal is logged. The later tests cover reduced decoding, saving
 * and reloading through a temporary folder, and the pixel copy and GL name that Texture2D holds.
 * The log sink and the texture name deleter are process-wide, so whoever sets one clears it again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CodecWriters.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using engine::Image;
using namespace resources_test;

namespace {

// An odd size that is no multiple of 8 leaves partial blocks in an interlaced file. At 5 × 3 the
// third Adam7 pass, which starts at row 4, has no pixels at all, while the other six have some.
constexpr int kW = 5;
constexpr int kH = 3;

// A pattern that differs in every pixel and channel, so a swapped row, channel or pass shows.
unsigned char red(int x, int y) { return static_cast<unsigned char>(x * 40 + y * 3); }
// No channel wraps within this size: red peaks at 4 * 40 + 2 * 3 = 166, green at 144 and grey at
// 218, while blue falls no lower than 120. A larger kW or kH needs these ranges worked out again.
unsigned char green(int x, int y) { return static_cast<unsigned char>(y * 70 + x); }
unsigned char blue(int x, int y) { return static_cast<unsigned char>(200 - x * 10 - y * 20); }
// Falls from 255 at (0, 0) to 133 at (4, 2), so nearly all pixels are translucent and a decoder
// that multiplied colour by alpha would fail the exact comparison.
unsigned char alpha(int x, int y) { return static_cast<unsigned char>(255 - x * 30 - y); }
unsigned char grey(int x, int y) { return static_cast<unsigned char>(x * 50 + y * 9); }

// Four RGB triples, matched by index with the four alphas below. Entry 2 is green with alpha 0,
// which checks that a fully transparent pixel still keeps its colour.
const unsigned char kPalette[] = {10, 20, 30, 200, 100, 0, 0, 255, 0, 1, 2, 3};
const unsigned char kPaletteAlpha[] = {255, 128, 0, 64};
// Stays within the four entries, and the first row alone uses them all: 0, 1, 2, 3, 0.
int paletteIndex(int x, int y) { return (x + 2 * y) % 4; }

// One PNG variant; colorType and bitDepth take the values described in PngLayout.
struct PngCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
};

// The file's samples for one case, and the RGBA8888 the decoder must produce from them.
PngLayout layoutFor(const PngCase& c) {
    PngLayout layout;
    layout.width = kW;
    layout.height = kH;
    layout.colorType = c.colorType;
    layout.bitDepth = c.bitDepth;
    layout.interlaced = c.interlaced;
    // Writes one sample at the case's depth. At 16 bits the high byte comes first and holds the
    // value that expectedFor uses; the XOR makes the low byte differ from it for any v, so taking
    // the wrong half shows up. For v = 0 the pair is 0x00, 0x5a.
    auto push = [&](unsigned char v) {
        layout.rows.push_back(v);
        if (c.bitDepth == 16) layout.rows.push_back(static_cast<unsigned char>(v ^ 0x5a));  // low byte: dropped
    };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            switch (c.colorType) {
                case 0: push(grey(x, y)); break;
                case 4: push(grey(x, y)), push(alpha(x, y)); break;
                case 2: push(red(x, y)), push(green(x, y)), push(blue(x, y)); break;
                // Indices skip push because a palette sample is one byte here; going through push
                // at depth 16 would double the row length.
                case 3: layout.rows.push_back(static_cast<unsigned char>(paletteIndex(x, y))); break;
                default: push(red(x, y)), push(green(x, y)), push(blue(x, y)), push(alpha(x, y)); break;
            }
        }
    }
    if (c.colorType == 3) {
        layout.paletteRGB.assign(std::begin(kPalette), std::end(kPalette));
        layout.paletteAlpha.assign(std::begin(kPaletteAlpha), std::end(kPaletteAlpha));
    }
    return layout;
}

// Depth and interlacing play no part here: a 16-bit or interlaced file must decode to the same
// bytes as its plain 8-bit form. Grey is repeated into three channels and a missing alpha becomes
// 255. For a palette, pixel (1, 1) has index 3 and so gives 1, 2, 3 with alpha 64.
std::vector<unsigned char> expectedFor(const PngCase& c) {
    std::vector<unsigned char> rgba;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            unsigned char px[4];
            switch (c.colorType) {
                case 0: px[0] = px[1] = px[2] = grey(x, y), px[3] = 255; break;
                case 4: px[0] = px[1] = px[2] = grey(x, y), px[3] = alpha(x, y); break;
                case 2: px[0] = red(x, y), px[1] = green(x, y), px[2] = blue(x, y), px[3] = 255; break;
                case 3: {
                    int i = paletteIndex(x, y);
                    px[0] = kPalette[i * 3], px[1] = kPalette[i * 3 + 1], px[2] = kPalette[i * 3 + 2];
                    px[3] = kPaletteAlpha[i];
                    break;
                }
                default: px[0] = red(x, y), px[1] = green(x, y), px[2] = blue(x, y), px[3] = alpha(x, y); break;
            }
            rgba.insert(rgba.end(), px, px + 4);
        }
    }
    return rgba;
}

// The CRC-32 that PNG chunks carry, computed bit by bit: the register starts as all ones and is
// complemented at the end. A forged header needs it, since a stale checksum would get the file
// refused for the wrong reason.
uint32_t crc32(const unsigned char* data, size_t length) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers most significant byte first; 16385 becomes 00 00 40 01. The caller must
// leave four writable bytes at the target.
void putBE32(unsigned char* at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// A valid PNG whose IHDR claims width × height, CRC fixed so only the size is wrong.
std::vector<unsigned char> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<unsigned char> bytes = encodePng(layoutFor({"rgba", 6, 8, false}));
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the CRC covers type + data.
    putBE32(&bytes[16], width);
    putBE32(&bytes[20], height);
    // Must come after both size writes. The 17 bytes are the 4 of the chunk type and the 13 of
    // IHDR data, offsets 12 to 28, and the checksum sits right behind them at 29.
    putBE32(&bytes[29], crc32(&bytes[12], 17));
    return bytes;
}

// A baseline JPEG whose frame header claims width × height.
std::vector<unsigned char> jpegClaiming(uint16_t width, uint16_t height) {
    std::vector<unsigned char> bytes = encodeJpeg(16, 16, JpegKind::RGB, {10, 20, 30});
    // Starts past the two-byte start marker and looks for ff c0, the baseline frame header. The
    // bound keeps the last byte written, i + 8, inside the file.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
            // After the marker come two length bytes and one precision byte, so the height lies at
            // i + 5 and the width behind it at i + 7. JPEG puts height first, the reverse of PNG.
            bytes[i + 5] = static_cast<unsigned char>(height >> 8), bytes[i + 6] = static_cast<unsigned char>(height);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8), bytes[i + 8] = static_cast<unsigned char>(width);
            return bytes;
        }
    }
    // Reaching this point fails the running test, because an unpatched file would decode normally
    // and prove nothing about the size limits.
    ADD_FAILURE() << "no baseline frame header in the test JPEG";
    return bytes;
}

// Keeps the leading fraction of the file, rounded down to whole bytes. The fraction must not
// exceed 1, or resize would append zeros instead of cutting. The argument is taken by value, so
// the caller's file stays whole.
std::vector<unsigned char> cut(std::vector<unsigned char> bytes, double keep) {
    bytes.resize(size_t(double(bytes.size()) * keep));
    return bytes;
}

// Collects log lines for as long as it is in scope. The sink holds a pointer to this object, so
// the object must stay where it was built, and two of them must not overlap: the sink is shared
// and the first destructor would clear it for both.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Runs before the lines member is destroyed, so the sink cannot write into a dead vector.
    ~LogCapture() { engine::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

}  // namespace

// PNG is lossless, so whole buffers are compared byte for byte with no tolerance.
TEST(ImageDecode, PngVariantsBecomeExactRgba) {
    const PngCase cases[] = {
        {"rgba", 6, 8, false},          {"rgb", 2, 8, false},         {"grey", 0, 8, false},
        {"grey alpha", 4, 8, false},    {"palette with tRNS", 3, 8, false}, {"rgba 16-bit", 6, 16, false},
        {"grey 16-bit", 0, 16, false},  {"rgb interlaced", 2, 8, true}, {"palette interlaced", 3, 8, true},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file = encodePng(layoutFor(c));
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), file.size()));
        EXPECT_EQ(image.getWidth(), kW);
        EXPECT_EQ(image.getHeight(), kH);
        EXPECT_EQ(image.getFileType(), Image::Format::PNG);
        std::vector<unsigned char> pixels(image.getData(), image.getData() + image.getDataLen());
        EXPECT_EQ(pixels, expectedFor(c));
    }
}

// Ink maths for the expected colours: plain CMYK gives (255 - ink) * (255 - black) / 255, so ink
// 127 with no black becomes 128, and no ink with black 128 becomes 127. With inverted inks the
// stored bytes multiply directly: 128 * 255 / 255 = 128.
TEST(ImageDecode, JpegVariantsBecomeRgba) {
    struct JpegCase {
        const char* name;
        JpegKind kind;
        std::vector<unsigned char> colour;
        unsigned char r, g, b;
    };
    // Adobe-style CMYK (what libjpeg writes, and what Photoshop writes) stores inverted inks.
    const JpegCase cases[] = {
        {"rgb", JpegKind::RGB, {200, 100, 50}, 200, 100, 50},
        {"grey", JpegKind::Grey, {128}, 128, 128, 128},
        {"adobe cmyk", JpegKind::CMYK, {255, 128, 0, 255}, 255, 128, 0},
        {"plain cmyk", JpegKind::PlainCMYK, {0, 127, 255, 0}, 255, 128, 0},
        {"plain cmyk with black", JpegKind::PlainCMYK, {0, 0, 0, 128}, 127, 127, 127},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file = encodeJpeg(9, 7, c.kind, c.colour);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), file.size()));
        EXPECT_EQ(image.getWidth(), 9);
        EXPECT_EQ(image.getHeight(), 7);
        EXPECT_EQ(image.getFileType(), Image::Format::JPEG);
        // Fatal on purpose, since the centre pixel is read through a raw pointer next.
        ASSERT_EQ(image.getDataLen(), size_t(9 * 7 * 4));
        // Column 4 of row 3 in the 9 × 7 picture, byte offset 124. JPEG is lossy even for a flat
        // colour, hence the tolerance of 3; alpha is not stored in the file and must be exactly
        // 255.
        const unsigned char* centre = image.getData() + (3 * 9 + 4) * 4;
        EXPECT_NEAR(centre[0], c.r, 3);
        EXPECT_NEAR(centre[1], c.g, 3);
        EXPECT_NEAR(centre[2], c.b, 3);
        EXPECT_EQ(centre[3], 255);
    }
}

// Each input must be refused with the Image left empty and at least one line logged. That includes
// truncated files, whose headers are good and whose fault appears only once pixels are being read.
TEST(ImageDecode, BadDataFailsCleanlyAndLogs) {
    std::vector<unsigned char> png = encodePng(layoutFor({"rgba", 6, 8, false}));
    std::vector<unsigned char> jpeg = encodeJpeg(32, 32, JpegKind::RGB, {1, 2, 3});
    std::vector<unsigned char> badCrc = png;
    // Counting back from the end, IEND takes 12 bytes and the IDAT checksum 4, so 20 bytes back
    // lands on the last four data bytes. The stored checksum then no longer matches.
    badCrc[badCrc.size() - 20] ^= 0xff;  // inside IDAT
    // A start marker and an APP0 segment whose length of 2 means no payload, followed by bytes
    // that form no marker.
    std::vector<unsigned char> jpegGarbage = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x02, 0x13, 0x37, 0x00, 0x00};
    struct BadCase {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // The oversized claims test separate limits. A side of 16385 is one past the side limit. For
    // the pixel budget, the widest allowed row is paired with the smallest height that exceeds it:
    // the division rounds down, and adding 1 goes over. The 4097 × 4096 JPEG likewise keeps both
    // sides within 16384.
    const BadCase cases[] = {
        {"empty", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", std::vector<unsigned char>(png.begin(), png.begin() + 8)},
        {"png truncated", cut(png, 0.6)},
        {"png corrupt crc", badCrc},
        {"png wider than 16384", pngClaiming(16385, 3)},
        {"png taller than 16384", pngClaiming(5, 16385)},
        {"png of 4 billion pixels a side", pngClaiming(0x7fffffff, 0x7fffffff)},
        {"png zero width", pngClaiming(0, 3)},
        {"png over the pixel budget", pngClaiming(16384, Image::kMaxPixels / 16384 + 1)},
        {"jpeg over the pixel budget", jpegClaiming(4097, 4096)},
        {"jpeg truncated", cut(jpeg, 0.6)},
        {"jpeg garbage after the start marker", jpegGarbage},
        {"jpeg wider than 16384", jpegClaiming(20000, 16)},
        {"jpeg of 65535 a side", jpegClaiming(65535, 65535)},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the image, so it is destroyed after it and still catches anything logged
        // during the image's destruction.
        LogCapture log;
        Image image;
        // For the empty case data() may be a null pointer with length 0, so the decoder has to
        // check the length before reading.
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getDataLen(), 0u);
        EXPECT_FALSE(log.lines.empty()) << "a refused image must say why";
    }
}

// Counterpart to the truncated and corrupt cases above: once the pixel data is complete, what
// follows it must not cost the user the picture.
TEST(ImageDecode, DamageAfterThePixelsKeepsThePicture) {
    std::vector<unsigned char> png = encodePng(layoutFor({"rgba", 6, 8, false}));
    std::vector<unsigned char> trailing = png;
    // Shaped like a chunk after the end of the file: length 4, type "junk", four data bytes and a
    // checksum that is not theirs.
    trailing.insert(trailing.end(), {0, 0, 0, 4, 'j', 'u', 'n', 'k', 1, 2, 3, 4, 9, 9, 9, 9});
    std::vector<unsigned char> noEnd(png.begin(), png.end() - 12);  // the IEND chunk
    for (const auto* bytes : {&trailing, &noEnd}) {
        Image image;
        ASSERT_TRUE(image.initWithImageData(bytes->data(), bytes->size()));
        EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen()),
                  expectedFor({"rgba", 6, 8, false}));
    }
}

// Shows that the side limit is inclusive, next to the 16385 cases that are refused. Height 1 keeps
// the pixel count small, so only the side is put to the test.
TEST(ImageDecode, SidesOfExactly16384AreAccepted) {
    PngLayout layout;
    layout.width = Image::kMaxDimension;
    layout.height = 1;
    layout.colorType = 0;
    layout.rows.assign(size_t(layout.width), 7);
    std::vector<unsigned char> file = encodePng(layout);
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), file.size()));
    EXPECT_EQ(image.getWidth(), Image::kMaxDimension);
}

// A picture shown smaller than it is decodes smaller: never below the size shown, and less than
// twice it each way.
TEST(ImageDecode, AFitSizeDecodesALargePictureSmaller) {
    struct FitCase {
        const char* name;
        bool jpeg;
        int width, height;
        int fitWidth, fitHeight;
        int expectWidth, expectHeight;
    };
    // Expected sizes follow from dividing each side by the largest whole factor that stays at or
    // above the fit. For 1600 × 1200 shown at 300 × 100 the sides differ: 1600 / 4 = 400 and 1200
    // / 12 = 100. For 1000 × 30 at 300 × 7 the factors are 3 and 4, giving 333 and 7 with the
    // remainders dropped. A picture already smaller than its fit is never enlarged.
    const FitCase cases[] = {
        {"jpeg, an eighth exactly", true, 1600, 1200, 200, 150, 200, 150},
        {"jpeg, scaled then reduced one way", true, 1600, 1200, 300, 100, 400, 100},
        {"jpeg smaller than its fit", true, 90, 60, 200, 150, 90, 60},
        {"png reduced", false, 1000, 30, 100, 10, 100, 10},
        {"png, uneven factors", false, 1000, 30, 300, 7, 333, 7},
        {"png interlaced", false, 1000, 30, 100, 10, 100, 10},
        {"png smaller than its fit", false, 50, 30, 100, 100, 50, 30},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file;
        if (c.jpeg) {
            file = encodeJpeg(c.width, c.height, JpegKind::RGB, {200, 100, 50});
        } else {
            PngLayout layout;
            layout.width = c.width;
            layout.height = c.height;
            layout.colorType = 2;
            // The case's name switches interlacing on, so renaming that row would silently turn it
            // into a second plain PNG.
            layout.interlaced = std::string(c.name).find("interlaced") != std::string::npos;
            for (int i = 0; i < c.width * c.height; ++i) layout.rows.insert(layout.rows.end(), {200, 100, 50});
            file = encodePng(layout);
        }
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), file.size(), c.fitWidth, c.fitHeight));
        EXPECT_EQ(image.getWidth(), c.expectWidth);
        EXPECT_EQ(image.getHeight(), c.expectHeight);
        ASSERT_EQ(image.getDataLen(), size_t(c.expectWidth) * c.expectHeight * 4);
        // The bottom-right pixel is the last one written, so a reduction that stops short or
        // averages in missing samples shows there.
        const unsigned char* last = image.getData() + image.getDataLen() - 4;
        EXPECT_NEAR(last[0], 200, 3);
        EXPECT_NEAR(last[1], 100, 3);
        EXPECT_NEAR(last[2], 50, 3);
        EXPECT_EQ(last[3], 255);
    }
}

// Averaging weighs colours by their alpha: a transparent pixel's colour stays out of the edge.
TEST(ImageDecode, ReductionKeepsTranslucentEdgesClean) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        PngLayout layout;
        layout.width = 5;  // the fifth column is past the last whole block
        layout.height = 2;
        layout.interlaced = interlaced;
        // Inside this loop these arrays hide the red() and grey() functions above. The clear pixel
        // is blue under its zero alpha, so any leak of its colour appears in the blue channel.
        const unsigned char red[] = {255, 0, 0, 255}, clear[] = {0, 0, 255, 0}, grey[] = {100, 100, 100, 255};
        for (int y = 0; y < 2; ++y) {
            for (const unsigned char* pixel : {red, clear, grey, grey, red}) {
                layout.rows.insert(layout.rows.end(), pixel, pixel + 4);
            }
        }
        std::vector<unsigned char> file = encodePng(layout);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), file.size(), 2, 1));
        ASSERT_EQ(image.getWidth(), 2);
        ASSERT_EQ(image.getHeight(), 1);
        // Each output pixel averages a 2 × 2 block. The first holds two red and two clear pixels:
        // alpha is (255 + 255) / 4 = 127.5, rounded to 128, and red stays 255 because the clear
        // pixels weigh nothing. A plain average would give a dark purple. The red fifth column
        // must not tint the grey block.
        EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + 8),
                  (std::vector<unsigned char>{255, 0, 0, 128, 100, 100, 100, 255}));
    }
}

// Gives each test its own folder, removed afterwards with whatever was saved in it.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(ImageFiles, SavedPngReloadsInBothRowOrders) {
    std::vector<unsigned char> topFirst = expectedFor({"rgba", 6, 8, false});
    std::vector<unsigned char> bottomFirst;
    for (int y = kH - 1; y >= 0; --y) {
        // Copies whole rows of 20 bytes from the last to the first, the order in which
        // glReadPixels delivers them.
        bottomFirst.insert(bottomFirst.end(), topFirst.begin() + y * kW * 4, topFirst.begin() + (y + 1) * kW * 4);
    }
    struct SaveCase {
        const char* name;
        const std::vector<unsigned char>* buffer;
        Image::RowOrder order;
    };
    const SaveCase cases[] = {{"top first", &topFirst, Image::RowOrder::TopFirst},
                              {"bottom first (glReadPixels)", &bottomFirst, Image::RowOrder::BottomFirst}};
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases save to the same path, so the second save must also replace an existing file.
        std::string path = dir + "/shot.png";
        ASSERT_TRUE(Image::saveRGBAToPNG(path, c.buffer->data(), kW, kH, c.order));
        Image reloaded;
        ASSERT_TRUE(reloaded.initWithImageFile(path));
        EXPECT_EQ(std::vector<unsigned char>(reloaded.getData(), reloaded.getData() + reloaded.getDataLen()), topFirst);

        // Saves the decoded image once more, to show that saveToFile keeps the row order that
        // loading produced.
        std::string again = dir + "/again.png";
        ASSERT_TRUE(reloaded.saveToFile(again));
        Image second;
        ASSERT_TRUE(second.initWithImageFile(again));
        EXPECT_EQ(std::vector<unsigned char>(second.getData(), second.getData() + second.getDataLen()), topFirst);
    }
}

// An image without pixels must not leave a file behind, and saving does not create missing
// folders.
TEST_F(ImageFiles, SaveAndLoadFailuresReportFalse) {
    Image empty;
    EXPECT_FALSE(empty.saveToFile(dir + "/empty.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/empty.png"));
    std::vector<unsigned char> pixels(4, 255);
    EXPECT_FALSE(Image::saveRGBAToPNG(dir + "/no/such/folder/x.png", pixels.data(), 1, 1));
    Image missing;
    EXPECT_FALSE(missing.initWithImageFile(dir + "/missing.png"));
}

TEST(Texture2DTest, KeepsImagePixelsUntilTheRendererReleasesThem) {
    std::vector<unsigned char> file = encodePng(layoutFor({"rgba", 6, 8, false}));
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), file.size()));
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    EXPECT_EQ(texture->getPixelsWide(), kW);
    EXPECT_EQ(texture->getPixelsHigh(), kH);
    EXPECT_EQ(texture->getContentSize(), engine::Size(kW, kH));
    EXPECT_EQ(texture->getPixelData(), expectedFor({"rgba", 6, 8, false}));
    // Zero means no GL texture exists yet; the pixels live only in the CPU copy.
    EXPECT_EQ(texture->getName(), 0u);
    texture->releasePixelData();
    EXPECT_FALSE(texture->hasPixelData());
    EXPECT_EQ(texture->getPixelsWide(), kW) << "the size outlives the CPU copy";
    // Drops the reference that new created; textures are reference counted and are not deleted
    // directly.
    texture->release();
}

TEST(Texture2DTest, DeleterFreesOnlyUploadedNames) {
    std::vector<unsigned int> freed;
    engine::Texture2D::setNameDeleter([&freed](unsigned int name) { freed.push_back(name); });
    const unsigned char pixel[4] = {1, 2, 3, 4};
    auto* uploaded = new engine::Texture2D();
    ASSERT_TRUE(uploaded->initWithData(pixel, 1, 1));
    // Plays the part of the renderer after an upload. The other texture keeps name 0, for which
    // the deleter must not be called.
    uploaded->setName(42);
    auto* cpuOnly = new engine::Texture2D();
    ASSERT_TRUE(cpuOnly->initWithData(pixel, 1, 1));
    uploaded->release();
    cpuOnly->release();
    // The deleter refers to the local vector, so it has to be cleared before the test returns, but
    // only after both releases have run.
    engine::Texture2D::setNameDeleter(nullptr);
    EXPECT_EQ(freed, std::vector<unsigned int>{42});
}

// Twelve bytes are three RGBA pixels: 2 × 2 would need 16 and is refused, 3 × 1 fits. The vector
// form can check its length; the pointer form carries none, so there the caller must supply enough
// bytes.
TEST(Texture2DTest, GeneratedDataMustMatchItsSize) {
    engine::Texture2D texture;
    std::vector<unsigned char> threePixels(12, 0);
    EXPECT_FALSE(texture.initWithData(std::vector<unsigned char>(threePixels), 2, 2));
    EXPECT_FALSE(texture.initWithData(threePixels.data(), 0, 3));
    EXPECT_TRUE(texture.initWithData(std::vector<unsigned char>(threePixels), 3, 1));
    unsigned int version = texture.getPixelsVersion();
    // Loads the same texture object a second time; the version has to grow even though the bytes
    // are the same.
    EXPECT_TRUE(texture.initWithData(threePixels.data(), 1, 3));
    EXPECT_GT(texture.getPixelsVersion(), version) << "new pixels must be uploaded again";
}
