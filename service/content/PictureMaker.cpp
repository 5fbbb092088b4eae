/*
 * Draws a picture from nothing but its address and encodes it in memory. parse() turns the address
 * into a Layout, draw() paints that onto an RGBA Canvas, and encodeJpeg() or encodePng() turns the
 * pixels into bytes. Hue and shape come from a hash of the key, with no clock or random source, so
 * any change to the hash or the drawing steps changes the pictures served for existing addresses.
 * No state is kept between calls.
 */
#include "content/PictureMaker.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace content {

namespace {

struct KindSize {
    const char* kind;
    int width, height;
};
const KindSize kKinds[] = {{"poster", 270, 380}, {"still", 320, 240}, {"recom", 435, 604}, {"channel", 300, 300},
                           {"rank", 180, 604},   {"topic", 230, 355}, {"icon", 128, 128}};
constexpr int kMinSide = 16;
constexpr int kMaxSide = 2048;

// What parse() reads out of an address; draw() needs only key and icon, since the canvas already
// carries the size.
struct Layout {
    std::string key;
    int width = 0, height = 0;
    bool png = false;
    bool icon = false;  // a light ring on transparency instead of a poster
};

// Four digits at most, checked before std::stoi, so it can neither throw nor overflow. '16' and
// '2048' pass, '15' and '2049' don't; out may be written even on failure.
bool parseSide(const std::string& s, int& out) {
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= kMinSide && out <= kMaxSide;
}

// May leave layout partly filled when it returns false, so callers must drop it then.
bool parse(const std::string& path, Layout& layout) {
    static const std::string prefix = "/img/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    const size_t slash = path.find('/', prefix.size());
    if (slash == std::string::npos) return false;
    const std::string kind = path.substr(prefix.size(), slash - prefix.size());
    std::string name = path.substr(slash + 1);
    const KindSize* size = nullptr;
    for (const KindSize& k : kKinds)
        if (kind == k.kind) size = &k;
    if (!size) return false;

    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
        layout.png = false;
    } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        layout.png = true;
    } else {
        return false;
    }
    name.resize(name.size() - 4);
    // The 64 characters include a size suffix, which is still part of the name here.
    if (name.empty() || name.size() > 64) return false;
    // The cast matters because isalnum is undefined for negative char values. A further '/' in the
    // name is refused here too.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;

    layout.icon = kind == "icon";
    layout.width = size->width;
    layout.height = size->height;
    layout.key = name;
    // An optional "-WxH" suffix makes the picture to measure for the tile that shows it.
    const size_t dash = name.rfind('-');
    const size_t x = name.rfind('x');
    // '10001-230x355' has its dash at 5 and its x at 9, giving 230, 355 and the key '10001'. In
    // 'abc-xyz' the width text is empty, so the whole name stays the key and the kind's default
    // size holds.
    if (dash != std::string::npos && x != std::string::npos && x > dash) {
        int w = 0, h = 0;
        if (parseSide(name.substr(dash + 1, x - dash - 1), w) && parseSide(name.substr(x + 1), h)) {
            layout.width = w;
            layout.height = h;
            layout.key = name.substr(0, dash);
            // A name that is only a suffix, such as '-230x355', leaves no key to draw from.
            if (layout.key.empty()) return false;
        }
    }
    return true;
}

struct Rgb {
    float r, g, b;
};

// h is in degrees and must not be negative; values past 360 wrap, so callers can add an offset to
// a hue. s and v run from 0 to 1.
Rgb hsv(float h, float s, float v) {
    h = std::fmod(h, 360.0f) / 60.0f;
    const int i = int(h);
    const float f = h - float(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

// 5 × 7 digits, one byte per row, high bit on the left.
const uint8_t kDigits[10][7] = {
    {0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70}, {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70},
    {0x70, 0x88, 0x08, 0x10, 0x20, 0x40, 0xF8}, {0xF8, 0x10, 0x20, 0x10, 0x08, 0x88, 0x70},
    {0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10}, {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70},
    {0x30, 0x40, 0x80, 0xF0, 0x88, 0x88, 0x70}, {0xF8, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40},
    {0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70}, {0x70, 0x88, 0x88, 0x78, 0x08, 0x10, 0x60}};

// Pixels start fully transparent black. Colours are stored unscaled by alpha, as PNG expects them.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0) {}

    // Clips to the canvas, so callers may draw over the edges; c and a must lie in 0..1 for the
    // results to fit a byte.
    void blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        if (p[3] == 255 || a >= 1) {
            // Opaque ground (every poster): a plain mix.
            p[0] = uint8_t(p[0] + (c.r * 255 - p[0]) * a + 0.5f);
            p[1] = uint8_t(p[1] + (c.g * 255 - p[1]) * a + 0.5f);
            p[2] = uint8_t(p[2] + (c.b * 255 - p[2]) * a + 0.5f);
            if (a >= 1) p[3] = 255;
            return;
        }
        // Part-transparent ground: alphas combine first, then the colour is weighted by them and
        // divided by the result. A shadow of 0.4 over alpha 140 gives 102 + 84 = 186.
        const float old = p[3] / 255.0f, out = a + old * (1 - a);
        auto mix = [&](uint8_t dst, float src) {
            return out <= 0 ? uint8_t(0) : uint8_t(std::lround((src * 255 * a + dst * old * (1 - a)) / out));
        };
        p[0] = mix(p[0], c.r);
        p[1] = mix(p[1], c.g);
        p[2] = mix(p[2], c.b);
        p[3] = uint8_t(std::lround(out * 255));
    }

    // x1 and y1 are exclusive.
    void fillRect(int x0, int y0, int x1, int y1, Rgb c, float a) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, c, a);
    }

    // Centres the text on (cx, cy); it must hold only '0' to '9', as each character indexes
    // kDigits. A digit is 5 cells plus a gap of 1, without the last gap: two digits at scale 4 are
    // 2 * 24 - 4 = 44 pixels wide, so x starts at cx - 22.
    void digits(const std::string& text, int cx, int cy, int scale, Rgb c, float a) {
        const int advance = 6 * scale;
        int x = cx - (int(text.size()) * advance - scale) / 2;
        const int top = cy - 7 * scale / 2;
        for (char ch : text) {
            const uint8_t* glyph = kDigits[ch - '0'];
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph[row] & (0x80 >> col))
                        fillRect(x + col * scale, top + row * scale, x + (col + 1) * scale, top + (row + 1) * scale, c, a);
            x += advance;
        }
    }

    int width() const { return w_; }
    int height() const { return h_; }
    const uint8_t* row(int y) const { return &px_[size_t(y) * size_t(w_) * 4]; }

private:
    int w_, h_;
    std::vector<uint8_t> px_;  // RGBA
};

uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    // Finalise, so that neighbouring ids (10001, 10002) differ in every bit.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    return h ^ (h >> 16);
}

void draw(Canvas& canvas, const Layout& layout) {
    // The key excludes the size suffix, so one key keeps its hue and shape at every size.
    const uint32_t seed = hashOf(layout.key);
    const float hue = float(seed % 360);
    const int w = canvas.width(), h = canvas.height();
    const float cx = w * 0.5f, cy = h * 0.4f, radius = std::min(w, h) * 0.3f;
    const Rgb light = hsv(hue + 180, 0.25f, 1.0f);

    if (layout.icon) {
        // Icons sit on a channel picture: a light ring on a transparent ground.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = std::hypot(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f);
                const float edge = std::min(w, h) * 0.45f;
                // On the default 128 × 128 icon the edge is 57.6 and the ring begins at about 46;
                // pixels outside stay transparent.
                if (d < edge && d > edge * 0.8f) canvas.blend(x, y, {1, 1, 1}, 0.9f);
                else if (d <= edge * 0.8f) canvas.blend(x, y, hsv(hue, 0.6f, 0.8f), 0.55f);
            }
    } else {
        const Rgb top = hsv(hue, 0.55f, 0.85f), bottom = hsv(hue + 40, 0.7f, 0.3f);
        for (int y = 0; y < h; ++y) {
            const float t = float(y) / float(std::max(1, h - 1));
            const Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
            // Full strength makes the ground opaque, so later blends take the plain mix and JPEG
            // loses nothing by dropping alpha.
            for (int x = 0; x < w; ++x) canvas.blend(x, y, c, 1.0f);
        }
        const uint32_t shape = (seed >> 9) % 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                bool in = false;
                const float d2 = dx * dx + dy * dy;
                switch (shape) {
                case 0: in = d2 < radius * radius; break;
                case 1: in = std::fabs(dx) + std::fabs(dy) < radius * 1.2f; break;
                // Reaches 1.5 times radius (2.25 is its square) in bands a quarter radius wide,
                // filling every other one.
                case 2: in = d2 < radius * radius * 2.25f && int(std::sqrt(d2) / (radius * 0.25f)) % 2 == 0; break;
                default: in = ((x + y) / std::max(4, w / 12)) % 2 == 0; break;
                }
                // The diagonal stripes of shape 3 cover the whole picture, so they are fainter
                // than the centred shapes.
                if (in) canvas.blend(x, y, light, shape == 3 ? 0.12f : 0.35f);
            }
        // A thin frame, so neighbouring tiles stay apart on screen.
        const Rgb dark = hsv(hue, 0.8f, 0.2f);
        canvas.fillRect(0, 0, w, 2, dark, 1);
        canvas.fillRect(0, h - 2, w, h, dark, 1);
        canvas.fillRect(0, 0, 2, h, dark, 1);
        canvas.fillRect(w - 2, 0, w, h, dark, 1);
    }

    std::string number;
    for (char c : layout.key)
        if (c >= '0' && c <= '9') number += c;
    // Also keeps the division by number.size() below from dividing by zero.
    if (number.empty()) return;
    // A 270 × 380 poster with key '10001' gets 216 / 30 = 7 by width and 68 / 7 = 9 by height, so
    // scale 7. Very long numbers stop at scale 1 and are clipped at the edges.
    const int byWidth = int(w * 0.8f) / (6 * int(number.size()));
    const int byHeight = int(h * (layout.icon ? 0.35f : 0.18f)) / 7;
    const int scale = std::max(1, std::min(byWidth, byHeight));
    const int ny = layout.icon ? h / 2 : int(h * 0.75f);
    // The shadow goes first, half a cell down and right, so the white digits cover it.
    canvas.digits(number, w / 2 + scale / 2, ny + scale / 2, scale, {0, 0, 0}, 0.4f);
    canvas.digits(number, w / 2, ny, scale, {1, 1, 1}, 1.0f);
}

// Derived, so that the way back from libjpeg's jpeg_error_mgr is a downcast, not a pointer cast to
// jmp_buf's stricter alignment.
struct JpegError : jpeg_error_mgr {
    std::jmp_buf jump;
};

// libjpeg requires that error_exit doesn't return, so this jumps back to the setjmp in
// encodeJpeg().
void jpegFail(j_common_ptr info) { std::longjmp(static_cast<JpegError*>(info->err)->jump, 1); }

bool encodeJpeg(const Canvas& canvas, std::string& out) {
    jpeg_compress_struct info;
    JpegError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Built before setjmp, so a jump back finds it intact and the return there frees it.
    std::vector<uint8_t> rgb(size_t(canvas.width()) * 3);
    // jpeg_std_error fills in all handlers, so error_exit must be replaced after it, and both
    // before the first call that can fail.
    info.err = jpeg_std_error(&error);
    error.error_exit = jpegFail;  // the default would end the process
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(canvas.width());
    info.image_height = JDIMENSION(canvas.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it must be set first; they would also reset a
    // quality set earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 82, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = canvas.row(int(info.next_scanline));
        // Alpha is dropped here, so an icon asked for as .jpg has black where the canvas is
        // transparent.
        for (int x = 0; x < canvas.width(); ++x) std::memcpy(&rgb[size_t(x) * 3], src + size_t(x) * 4, 3);
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the remaining data and settles buffer and size, so they may be read only after this.
    jpeg_finish_compress(&info);
    out.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // The memory from jpeg_mem_dest belongs to the caller; destroying the compressor doesn't free
    // it.
    std::free(buffer);
    return true;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

bool encodePng(const Canvas& canvas, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports failures by jumping here, so this must precede
    // the other writing calls.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, nullptr);
    png_set_IHDR(png, info, png_uint_32(canvas.width()), png_uint_32(canvas.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y) png_write_row(png, const_cast<png_bytep>(canvas.row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PictureMaker::canMake(const std::string& path) {
    Layout layout;
    return parse(path, layout);
}

// Use out only on true: after an encoder failure contentType is already set and bytes may hold
// part of a PNG. A refused address leaves out untouched.
bool PictureMaker::make(const std::string& path, Picture& out) {
    Layout layout;
    if (!parse(path, layout)) return false;
    Canvas canvas(layout.width, layout.height);
    draw(canvas, layout);
    // pngWrite() appends, so bytes left from an earlier picture would end up in front of a PNG.
    out.bytes.clear();
    out.contentType = layout.png ? "image/png" : "image/jpeg";
    return layout.png ? encodePng(canvas, out.bytes) : encodeJpeg(canvas, out.bytes);
}

}  // namespace content
