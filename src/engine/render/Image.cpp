/*
 * Turns PNG or JPEG bytes into tightly packed RGBA8888 pixels, top row first, and writes such
 * pixels back out as PNG. Leading signature bytes, not the file name, pick the decoder. Each codec
 * is split in two: an outer method creates and destroys the library's state, and an inner run
 * function holds the setjmp, so a fatal error comes back as a plain false and cleanup happens in
 * one place. Pixels are decoded straight into _data, the dimensions follow only on success, and
 * initWithImageData clears whatever a failed decode left behind.
 */
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// libpng and libjpeg report fatal errors by longjmp. Each setjmp below sits in a small function
// that owns no C++ object with a destructor and keeps all its state in a context passed by pointer,
// so the jump neither skips a destructor nor leaves a local in an indeterminate state.

namespace {

// Checked before any pixel buffer is allocated, because a few header bytes can claim an enormous
// picture. Zero sides are refused too.
bool sizeAcceptable(unsigned long width, unsigned long height, const char* kind) {
    if (width == 0 || height == 0 || width > unsigned(Image::kMaxDimension) || height > unsigned(Image::kMaxDimension)) {
        log("Image: refusing %s of %lu x %lu pixels (sides must be 1..%d)", kind, width, height, Image::kMaxDimension);
        return false;
    }
    // Both sides are already within kMaxDimension, an int, so the 64-bit product cannot overflow.
    if (static_cast<long long>(width) * static_cast<long long>(height) > Image::kMaxPixels) {
        log("Image: refusing %s of %lu x %lu pixels (more than %lld pixels)", kind, width, height, Image::kMaxPixels);
        return false;
    }
    return true;
}

// ---- PNG ------------------------------------------------------------------------------------

struct PngDecode {
    // Borrowed input that must outlive the decode. offset counts the bytes already handed to
    // libpng and stays at or below length.
    const unsigned char* data;
    size_t length;
    size_t offset;
    // Points at the image's own _data, so no copy is needed after decoding.
    std::vector<unsigned char>* pixels;
    // Kept here rather than as a local of runPngDecode, so that a longjmp skips no destructor; it
    // is freed when decodePNG's context goes out of scope.
    std::vector<png_bytep> rows;
    png_uint_32 width;
    png_uint_32 height;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* context = static_cast<PngDecode*>(png_get_io_ptr(png));
    // Subtracting cannot wrap because offset never passes length, whereas offset + count could
    // overflow. png_error does not return, so the copy below runs only with enough bytes left.
    if (context->length - context->offset < count) png_error(png, "file is truncated");
    std::memcpy(out, context->data + context->offset, count);
    context->offset += count;
}

// libpng requires its error handler not to return; the jump lands in the setjmp of the run
// function in progress.
void pngError(png_structp png, png_const_charp message) {
    log("Image: PNG decode failed: %s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped silently and do not stop the work.
void pngWarning(png_structp, png_const_charp) {}

bool runPngDecode(png_structp png, png_infop info, PngDecode* context) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, context, pngRead);
    png_read_info(png, info);
    context->width = png_get_image_width(png, info);
    context->height = png_get_image_height(png, info);
    if (!sizeAcceptable(context->width, context->height, "a PNG")) return false;

    // Every input (grey, palette, 16-bit, with or without alpha, interlaced) ends as RGBA8888.
    png_byte colorType = png_get_color_type(png, info);
    // Palette entries become RGB, grey below 8 bits becomes 8-bit, and a transparency chunk
    // becomes real alpha. For example, 1-bit grey goes to one byte here, three after grey-to-RGB
    // and four with the filler.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the pixels have none; existing alpha is kept.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced width * 4 bytes apart, so a longer row would overwrite its
    // neighbour and run past the buffer at the last one.
    if (png_get_rowbytes(png, info) != size_t(context->width) * 4) png_error(png, "unexpected row layout");

    context->pixels->resize(size_t(context->width) * context->height * 4);
    context->rows.resize(context->height);
    for (png_uint_32 y = 0; y < context->height; ++y) {
        context->rows[y] = context->pixels->data() + size_t(y) * context->width * 4;
    }
    // Reads the whole picture at once, including the passes of an interlaced file, which is why a
    // pointer to each row must be ready beforehand.
    png_read_image(png, context->rows.data());
    // The pixels are complete here; what follows IDAT (text, IEND) cannot change them, so damage
    // there does not throw the picture away.
    return true;
}

// ---- JPEG -----------------------------------------------------------------------------------

// libjpeg hands back only its jpeg_error_mgr; deriving from it makes the way back a checked
// downcast rather than a pointer cast to jmp_buf's stricter alignment.
struct JpegError : jpeg_error_mgr {
    // Must be set by setjmp before the first libjpeg call that can fail, since jpegErrorExit jumps
    // through it unconditionally.
    jmp_buf jump;
    // Starts false through the memset in decodeJPEG, is raised by jpegMessage, and is read once
    // decoding has finished.
    bool truncated;
};

void jpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    log("Image: JPEG decode failed: %s", message);
    longjmp(static_cast<JpegError*>(info->err)->jump, 1);
}

// Negative levels are warnings, the others trace output. Replacing the default handler also keeps
// both off stderr.
void jpegMessage(j_common_ptr info, int level) {
    // libjpeg pads a truncated stream with grey and only warns; a cut-off download must fail instead.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) static_cast<JpegError*>(info->err)->truncated = true;
}

struct JpegDecode {
    const unsigned char* data;
    size_t length;
    std::vector<unsigned char>* pixels;
    unsigned width;
    unsigned height;
};

// a * b / 255 rounded to nearest, for inputs 0..255: 200 and 128 give (25600 + 127) / 255 = 100.
unsigned char mulDiv255(unsigned a, unsigned b) { return static_cast<unsigned char>((a * b + 127) / 255); }

bool runJpegDecode(jpeg_decompress_struct* info, JpegError* error, JpegDecode* context) {
    if (setjmp(error->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, context->data, static_cast<unsigned long>(context->length));
    jpeg_read_header(info, TRUE);
    if (!sizeAcceptable(info->image_width, info->image_height, "a JPEG")) return false;

    // libjpeg can turn YCCK into CMYK but neither of them into RGB, so these two are decoded as
    // CMYK and converted by hand below. Other files get RGBA directly, with alpha filled as 255.
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    context->width = info->output_width;
    context->height = info->output_height;
    if (info->output_components != 4) {
        log("Image: JPEG decode failed: unsupported colour layout (%d components)", info->output_components);
        return false;
    }
    context->pixels->resize(size_t(context->width) * context->height * 4);
    // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out afresh
    // on each turn.
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = context->pixels->data() + size_t(info->output_scanline) * context->width * 4;
        jpeg_read_scanlines(info, &row, 1);
    }
    if (cmyk) {
        // Adobe writes CMYK inverted; plain CMYK stores ink amounts.
        bool inverted = info->saw_Adobe_marker;
        unsigned char* p = context->pixels->data();
        for (size_t i = 0, n = size_t(context->width) * context->height; i < n; ++i, p += 4) {
            // The conversion is done in place, so all four inks are read before the first byte is
            // overwritten.
            unsigned c = p[0], m = p[1], y = p[2], k = p[3];
            // After this, each value means light let through rather than ink. Plain CMYK 0, 255,
            // 255, 0 becomes 255, 0, 0, 255, and multiplying by k gives pure red.
            if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            p[0] = mulDiv255(c, k);
            p[1] = mulDiv255(m, k);
            p[2] = mulDiv255(y, k);
            p[3] = 255;
        }
    }
    jpeg_finish_decompress(info);
    // Tested last because a cut-off stream still fills its rows and finishes without a fatal
    // error.
    if (error->truncated) {
        log("Image: JPEG decode failed: file is truncated");
        return false;
    }
    return true;
}

// ---- PNG writing ----------------------------------------------------------------------------

struct PngWrite {
    FILE* file;
    const unsigned char* rgba;
    int width;
    int height;
    bool bottomFirst;
};

bool runPngWrite(png_structp png, png_infop info, PngWrite* context) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, context->file);
    png_set_IHDR(png, info, png_uint_32(context->width), png_uint_32(context->height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t stride = size_t(context->width) * 4;
    for (int y = 0; y < context->height; ++y) {
        // PNG stores the top row first. With bottomFirst and a height of 3, output rows 0, 1, 2
        // come from source rows 2, 1, 0.
        int source = context->bottomFirst ? context->height - 1 - y : y;
        png_write_row(png, const_cast<png_bytep>(context->rgba + size_t(source) * stride));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// Null or too short data gives UNKNOWN, as the length is tested before any byte is read.
Image::Format Image::detectFormat(const unsigned char* data, size_t length) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (data && length >= 8 && std::memcmp(data, pngSignature, 8) == 0) return Format::PNG;
    if (data && length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::JPEG;
    return Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    // Returning here leaves the image as it was; once initWithImageData is called, the old
    // contents are gone.
    if (bytes.empty()) {
        log("Image: cannot read \"%s\" (missing or empty)", path.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log("Image: \"%s\" is not a usable PNG or JPEG", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t length) {
    _data.clear();
    _width = _height = 0;
    _format = detectFormat(data, length);
    bool ok = false;
    switch (_format) {
        case Format::PNG: ok = decodePNG(data, length); break;
        case Format::JPEG: ok = decodeJPEG(data, length); break;
        case Format::UNKNOWN: log("Image: data is neither PNG nor JPEG (%zu bytes)", length); break;
    }
    if (!ok) {
        // A decode can fail after the buffer was sized. Swapping with an empty vector releases
        // that memory, which clear() would keep.
        std::vector<unsigned char>().swap(_data);
        _width = _height = 0;
        _format = Format::UNKNOWN;
    }
    return ok;
}

bool Image::decodePNG(const unsigned char* data, size_t length) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngDecode context{data, length, 0, &_data, {}, 0, 0};
    bool ok = runPngDecode(png, info, &context);
    // Reached on success and failure alike, because errors inside runPngDecode jump back only as
    // far as that function.
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) {
        _width = int(context.width);
        _height = int(context.height);
    }
    return ok;
}

bool Image::decodeJPEG(const unsigned char* data, size_t length) {
    jpeg_decompress_struct info;
    JpegError error;
    // If creating the decompressor fails early, the zeroed struct shows jpeg_destroy_decompress
    // that there is nothing to free.
    std::memset(&info, 0, sizeof(info));
    std::memset(&error, 0, sizeof(error));
    // Fills in the default handlers, so it has to come before the two overrides below.
    info.err = jpeg_std_error(&error);
    error.error_exit = jpegErrorExit;
    error.emit_message = jpegMessage;
    JpegDecode context{data, length, &_data, 0, 0};
    bool ok = runJpegDecode(&info, &error, &context);
    jpeg_destroy_decompress(&info);
    if (ok) {
        _width = int(context.width);
        _height = int(context.height);
    }
    return ok;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    // Negative sides are passed as 0, so they are refused and logged as 0 instead of as a huge
    // unsigned number.
    if (!rgba || !sizeAcceptable(width > 0 ? unsigned(width) : 0, height > 0 ? unsigned(height) : 0, "raw pixels")) {
        return false;
    }
    // Copies width * height * 4 bytes, which the caller must supply; the caller's buffer is not
    // kept.
    _data.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    _width = width;
    _height = height;
    _format = Format::UNKNOWN;
    return true;
}

// Hands the pixels over without copying and leaves the image empty, so a later saveToFile reports
// nothing to save.
std::vector<unsigned char> Image::takeData() {
    std::vector<unsigned char> data;
    data.swap(_data);
    _width = _height = 0;
    return data;
}

bool Image::saveToFile(const std::string& path) const {
    if (_data.empty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    return saveRGBAToPNG(path, _data.data(), _width, _height, RowOrder::TopFirst);
}

bool Image::saveRGBAToPNG(const std::string& path, const unsigned char* rgba, int width, int height, RowOrder order) {
    if (!rgba || width <= 0 || height <= 0) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info) {
        PngWrite context{file, rgba, width, height, order == RowOrder::BottomFirst};
        ok = runPngWrite(png, info, &context);
    }
    // Also runs when creating either struct failed; libpng accepts a null there.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because buffered bytes may only reach the disk now.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        log("Image: cannot write %s", path.c_str());
        // Removes the partial file, so a failed save leaves no broken PNG behind.
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace engine
