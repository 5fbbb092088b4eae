/*
 * Turns PNG and JPEG bytes into rows of straight RGBA8888 pixels, and writes such pixels back out
 * as PNG. The leading bytes choose the decoder; a wrapper method then owns the library structs and
 * a context, and a helper does the library calls and reports failure as false. Both decoders check
 * the size from the header before sizing a pixel buffer, then write directly into the image's own
 * buffer or feed a row reducer that averages blocks into it. Width and height are stored only
 * after a decode succeeds, and a failed decode leaves the image empty.
 */
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/core/FileUtils.h"

namespace engine {

// libpng and libjpeg report fatal errors by longjmp. Each setjmp below sits in a small function
// that owns no C++ object with a destructor and keeps all its state in a context passed by pointer,
// so the jump neither skips a destructor nor leaves a local in an indeterminate state.

namespace {

// Both limits matter: a square of 16384 passes the side test but has 268,435,456 pixels, far over
// the budget of 16,777,216. A picture of 16384 x 1024 meets the budget exactly and is accepted;
// one more row is refused. The side test runs first, so the product below stays small, and the
// later casts of the sides to int cannot overflow.
bool sizeAcceptable(unsigned long width, unsigned long height, const char* kind) {
    if (width == 0 || height == 0 || width > unsigned(Image::kMaxDimension) || height > unsigned(Image::kMaxDimension)) {
        log("Image: refusing %s of %lu x %lu pixels (sides must be 1..%d)", kind, width, height, Image::kMaxDimension);
        return false;
    }
    if (static_cast<long long>(width) * static_cast<long long>(height) > Image::kMaxPixels) {
        log("Image: refusing %s of %lu x %lu pixels (more than %lld pixels)", kind, width, height, Image::kMaxPixels);
        return false;
    }
    return true;
}

// ---- Reduction ------------------------------------------------------------------------------

// How many source pixels go into one along a side of size shown at fit (0: full size).
unsigned reductionFactor(unsigned size, int fit) {
    if (fit <= 0 || size <= unsigned(fit)) return 1;
    return size / unsigned(fit);
}

// Averages blocks of factorX × factorY pixels as the rows arrive, so that the full picture is never
// held. Colours are weighted by their alpha: a transparent pixel's colour does not bleed into
// its neighbours. Rows and columns past the last whole block are left out (less than a block).
class RowReducer {
public:
    // Resets all progress, so it must run before the first addRow. The output vector is borrowed
    // and has to outlive the reducing; outHeight must be the source height divided by factorY,
    // rounded down.
    void start(unsigned width, unsigned factorX, unsigned factorY, unsigned outHeight,
               std::vector<unsigned char>* out) {
        _factorX = factorX;
        _factorY = factorY;
        _outWidth = width / factorX;
        _outHeight = outHeight;
        _band = 0;
        _outRow = 0;
        _sums.assign(size_t(_outWidth) * 4, 0);
        _out = out;
        _out->assign(size_t(_outWidth) * _outHeight * 4, 0);
    }
    unsigned outWidth() const { return _outWidth; }

    // Expects one full source row of RGBA. It adds the row to the running sums and writes an
    // output row only when factorY rows have come in.
    void addRow(const unsigned char* rgba) {
        // Leftover source rows end here. With 10 rows and a factorY of 3, three output rows are
        // filled and the tenth row would otherwise be added to a block that has no place in the
        // output.
        if (_outRow >= _outHeight) return;
        for (unsigned x = 0; x < _outWidth; ++x) {
            uint64_t* sum = &_sums[size_t(x) * 4];
            const unsigned char* pixel = rgba + size_t(x) * _factorX * 4;
            for (unsigned k = 0; k < _factorX; ++k, pixel += 4) {
                const unsigned a = pixel[3];
                sum[0] += pixel[0] * a;
                sum[1] += pixel[1] * a;
                sum[2] += pixel[2] * a;
                sum[3] += a;
            }
        }
        if (++_band < _factorY) return;
        // Alpha is averaged over all pixels of the block, colour only over the alpha sum. An
        // opaque red pixel beside a fully transparent one gives red 65025 / 255 = 255 and alpha
        // (255 + 1) / 2 = 128. Adding half the divisor rounds to nearest.
        const uint64_t count = uint64_t(_factorX) * _factorY;
        unsigned char* out = _out->data() + size_t(_outRow) * _outWidth * 4;
        for (unsigned x = 0; x < _outWidth; ++x, out += 4) {
            uint64_t* sum = &_sums[size_t(x) * 4];
            const uint64_t alpha = sum[3];
            // A fully transparent block has an alpha sum of 0, which cannot be a divisor. It keeps
            // the zeros that start() filled in.
            if (alpha > 0) {
                for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>((sum[c] + alpha / 2) / alpha);
                out[3] = static_cast<unsigned char>((alpha + count / 2) / count);
            }
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
        _band = 0;
        ++_outRow;
    }

private:
    unsigned _factorX = 1;
    unsigned _factorY = 1;
    unsigned _outWidth = 0;
    unsigned _outHeight = 0;
    // Source rows gathered so far for the current output row; back to 0 whenever one is written.
    unsigned _band = 0;
    unsigned _outRow = 0;
    // Four sums per output column: red, green and blue each multiplied by alpha, then alpha
    // itself.
    std::vector<uint64_t> _sums;
    std::vector<unsigned char>* _out = nullptr;
};

// ---- PNG ------------------------------------------------------------------------------------

struct PngDecode {
    const unsigned char* data;
    size_t length;
    // Read position in data. It does not pass length, which pngRead relies on when it subtracts
    // the two.
    size_t offset;
    std::vector<unsigned char>* pixels;
    // Row pointers for png_read_image. They live here rather than in runPngDecode so that a jump
    // skips no destructor.
    std::vector<png_bytep> rows;
    png_uint_32 width;
    png_uint_32 height;
    int fitWidth;
    int fitHeight;
    RowReducer* reducer;
    std::vector<unsigned char> row;  // one source row, or the whole interlaced picture
};

// Feeds libpng from memory. Comparing count with what is left, instead of adding it to offset,
// cannot wrap around. png_error does not return, so the copy runs only when enough bytes remain.
void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* context = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (context->length - context->offset < count) png_error(png, "file is truncated");
    std::memcpy(out, context->data + context->offset, count);
    context->offset += count;
}

// libpng requires that an error handler does not return. The jump lands in the setjmp of
// runPngDecode or runPngWrite, which then returns false; both reading and writing use this
// handler.
void pngError(png_structp png, png_const_charp message) {
    log("Image: PNG decode failed: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

bool runPngDecode(png_structp png, png_infop info, PngDecode* context) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Must come after setjmp, since any libpng call from here on may jump back to it.
    png_set_read_fn(png, context, pngRead);
    png_read_info(png, info);
    context->width = png_get_image_width(png, info);
    context->height = png_get_image_height(png, info);
    if (!sizeAcceptable(context->width, context->height, "a PNG")) return false;

    // Every input (grey, palette, 16-bit, with or without alpha, interlaced) ends as RGBA8888.
    png_byte colorType = png_get_color_type(png, info);
    // Expanding turns palette entries into RGB, widens small grey samples to 8 bits and turns a
    // transparency chunk into real alpha. The filler adds an opaque alpha only where the picture
    // still has none.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Makes libpng recompute the row layout with the transformations applied. The check that
    // follows guards the buffers, which are sized for exactly four bytes per pixel.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(context->width) * 4) png_error(png, "unexpected row layout");

    // Each axis gets its own factor: 1000 x 600 shown at 300 x 300 is reduced by 3 and 2, giving
    // 333 x 300.
    const unsigned factorX = reductionFactor(context->width, context->fitWidth);
    const unsigned factorY = reductionFactor(context->height, context->fitHeight);
    const bool reduce = factorX > 1 || factorY > 1;
    const size_t stride = size_t(context->width) * 4;
    if (!reduce) {
        context->pixels->resize(stride * context->height);
    } else {
        context->reducer->start(context->width, factorX, factorY, context->height / factorY, context->pixels);
    }
    // Without interlacing, one scratch row is enough, because each row is final once read.
    if (reduce && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        context->row.resize(stride);
        for (png_uint_32 y = 0; y < context->height; ++y) {
            png_read_row(png, context->row.data(), nullptr);
            context->reducer->addRow(context->row.data());
        }
    } else {
        // An interlaced picture is complete only after its last pass: it is read whole first.
        unsigned char* pixels = reduce ? (context->row.resize(stride * context->height), context->row.data())
                                       : context->pixels->data();
        // The passes come back to the same rows, so libpng needs a pointer to each of them.
        // Without reduction they point straight into the output pixels and no copy follows.
        context->rows.resize(context->height);
        for (png_uint_32 y = 0; y < context->height; ++y) context->rows[y] = pixels + size_t(y) * stride;
        png_read_image(png, context->rows.data());
        if (reduce) {
            for (png_uint_32 y = 0; y < context->height; ++y) context->reducer->addRow(context->rows[y]);
        }
    }
    // The caller takes its size from the context, so the source size is replaced by the reduced
    // one. Dividing by factorY gives the same height that start() received.
    if (reduce) {
        context->width = context->reducer->outWidth();
        context->height /= factorY;
    }
    // The pixels are complete here; what follows IDAT (text, IEND) cannot change them, so damage
    // there does not throw the picture away.
    return true;
}

// ---- JPEG -----------------------------------------------------------------------------------

// libjpeg hands back only its jpeg_error_mgr; deriving from it makes the way back a checked
// downcast rather than a pointer cast to jmp_buf's stricter alignment.
struct JpegError : jpeg_error_mgr {
    jmp_buf jump;
    bool truncated;
};

// libjpeg does not expect error_exit to return. The message is formatted and logged before the
// jump, while the error state is still at hand.
void jpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    log("Image: JPEG decode failed: %s", message);
    longjmp(static_cast<JpegError*>(info->err)->jump, 1);
}

// Negative levels are warnings, the others trace output, and both are otherwise dropped. Decoding
// goes on after the flag is set, so runJpegDecode has to test it at the end.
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
    int fitWidth;
    int fitHeight;
    RowReducer* reducer;
    std::vector<unsigned char> row;
};

// The decoder's own scaling (eighths): the smallest that keeps both sides at least the fit.
unsigned jpegScaleEighths(unsigned width, unsigned height, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0) return 8;
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        if ((width * eighths + 7) / 8 >= unsigned(fitWidth) && (height * eighths + 7) / 8 >= unsigned(fitHeight)) {
            return eighths;
        }
    }
    return 8;
}

// Multiplies two values in 0..255 as fractions of 255, rounded to nearest: 255 and 255 give 255,
// 128 and 128 give 64.
unsigned char mulDiv255(unsigned a, unsigned b) { return static_cast<unsigned char>((a * b + 127) / 255); }

bool runJpegDecode(jpeg_decompress_struct* info, JpegError* error, JpegDecode* context) {
    // Set before jpeg_create_decompress, because creating the decompressor can already fail
    // through error_exit. The caller has installed the handlers by then and destroys the struct on
    // every outcome.
    if (setjmp(error->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, context->data, static_cast<unsigned long>(context->length));
    jpeg_read_header(info, TRUE);
    if (!sizeAcceptable(info->image_width, info->image_height, "a JPEG")) return false;

    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    // libjpeg converts CMYK and YCCK files to CMYK but not to RGB, so those are turned into RGB by
    // hand in the row loop. Either choice has four bytes per pixel, so one stride serves both.
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // Has to be set between reading the header and starting decompression; the output size is
    // known only after the start. An 8000 pixel wide picture shown at 300 comes out of the decoder
    // at one eighth, 1000 wide, and the row reducer then takes it by 3 to 333.
    info->scale_num = jpegScaleEighths(info->image_width, info->image_height, context->fitWidth, context->fitHeight);
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    context->width = info->output_width;
    context->height = info->output_height;
    if (info->output_components != 4) {
        log("Image: JPEG decode failed: unsupported colour layout (%d components)", info->output_components);
        return false;
    }
    // What the decoder's scaling left over is reduced as the rows come.
    const unsigned factorX = reductionFactor(context->width, context->fitWidth);
    const unsigned factorY = reductionFactor(context->height, context->fitHeight);
    const bool reduce = factorX > 1 || factorY > 1;
    const size_t stride = size_t(context->width) * 4;
    if (reduce) {
        context->reducer->start(context->width, factorX, factorY, context->height / factorY, context->pixels);
        context->row.resize(stride);
    } else {
        context->pixels->resize(stride * context->height);
    }
    // Adobe writes CMYK inverted; plain CMYK stores ink amounts.
    const bool inverted = info->saw_Adobe_marker;
    while (info->output_scanline < info->output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target row is worked out before the
        // call.
        JSAMPROW row = reduce ? context->row.data() : context->pixels->data() + size_t(info->output_scanline) * stride;
        jpeg_read_scanlines(info, &row, 1);
        if (cmyk) {
            unsigned char* p = row;
            for (unsigned i = 0; i < context->width; ++i, p += 4) {
                unsigned c = p[0], m = p[1], y = p[2], k = p[3];
                // From here on each value is the light left by an ink, not the amount of ink.
                // Plain cyan 55 with black 0 becomes 200 and 255, and red is 200 * 255 / 255 =
                // 200.
                if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                p[0] = mulDiv255(c, k);
                p[1] = mulDiv255(m, k);
                p[2] = mulDiv255(y, k);
                p[3] = 255;
            }
        }
        // Comes after the CMYK conversion, since the reducer reads the fourth byte as alpha; there
        // it would still be black.
        if (reduce) context->reducer->addRow(row);
    }
    if (reduce) {
        context->width = context->reducer->outWidth();
        context->height /= factorY;
    }
    // Reads on to the end marker, so the end of the data may be noticed only here. The truncated
    // flag is therefore tested afterwards, and a JPEG lacking just its end marker is refused too.
    jpeg_finish_decompress(info);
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

// The caller keeps ownership of the file and the png structs, so a jump out of any write leaves
// them for it to release.
bool runPngWrite(png_structp png, png_infop info, PngWrite* context) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, context->file);
    png_set_IHDR(png, info, png_uint_32(context->width), png_uint_32(context->height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t stride = size_t(context->width) * 4;
    for (int y = 0; y < context->height; ++y) {
        // PNG stores the top row first. For a bottom-first buffer of 3 rows, the source rows are
        // taken as 2, 1, 0.
        int source = context->bottomFirst ? context->height - 1 - y : y;
        png_write_row(png, const_cast<png_bytep>(context->rgba + size_t(source) * stride));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// Looks only at the leading bytes, so a file's extension plays no part. Null or too short data
// gives UNKNOWN.
Image::Format Image::detectFormat(const unsigned char* data, size_t length) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (data && length >= 8 && std::memcmp(data, pngSignature, 8) == 0) return Format::PNG;
    if (data && length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::JPEG;
    return Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path, int fitWidth, int fitHeight) {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    // Returns before the image is touched, so earlier pixels stay after a failed read, whereas a
    // failed decode clears them.
    if (bytes.empty()) {
        log("Image: cannot read \"%s\" (missing or empty)", path.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size(), fitWidth, fitHeight)) {
        log("Image: \"%s\" is not a usable PNG or JPEG", path.c_str());
        return false;
    }
    return true;
}

// The data is read in place during the call and must not point into this image's own buffer, which
// is emptied first and then written by the decoder.
bool Image::initWithImageData(const unsigned char* data, size_t length, int fitWidth, int fitHeight) {
    _data.clear();
    _width = _height = 0;
    _format = detectFormat(data, length);
    bool ok = false;
    switch (_format) {
        case Format::PNG: ok = decodePNG(data, length, fitWidth, fitHeight); break;
        case Format::JPEG: ok = decodeJPEG(data, length, fitWidth, fitHeight); break;
        case Format::UNKNOWN: log("Image: data is neither PNG nor JPEG (%zu bytes)", length); break;
    }
    if (!ok) {
        // A decoder may have sized and partly filled the buffer before failing. Swapping with an
        // empty vector releases that memory, which clear() would keep.
        std::vector<unsigned char>().swap(_data);
        _width = _height = 0;
        _format = Format::UNKNOWN;
    }
    return ok;
}

bool Image::decodePNG(const unsigned char* data, size_t length, int fitWidth, int fitHeight) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    RowReducer reducer;
    // Filled by position, so the order here must follow the fields of PngDecode.
    PngDecode context{data, length, 0, &_data, {}, 0, 0, fitWidth, fitHeight, &reducer, {}};
    bool ok = runPngDecode(png, info, &context);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) {
        _width = int(context.width);
        _height = int(context.height);
    }
    return ok;
}

bool Image::decodeJPEG(const unsigned char* data, size_t length, int fitWidth, int fitHeight) {
    jpeg_decompress_struct info;
    JpegError error;
    std::memset(&info, 0, sizeof(info));
    // jpeg_std_error fills in the default handlers, so the two replacements must come after it.
    // Zeroing beforehand starts truncated as false, and a zeroed info can be destroyed even if its
    // creation failed.
    std::memset(&error, 0, sizeof(error));
    info.err = jpeg_std_error(&error);
    error.error_exit = jpegErrorExit;
    error.emit_message = jpegMessage;
    RowReducer reducer;
    JpegDecode context{data, length, &_data, 0, 0, fitWidth, fitHeight, &reducer, {}};
    bool ok = runJpegDecode(&info, &error, &context);
    jpeg_destroy_decompress(&info);
    if (ok) {
        _width = int(context.width);
        _height = int(context.height);
    }
    return ok;
}

// The buffer must hold width * height * 4 bytes; its length cannot be checked here. Negative sides
// are mapped to 0 and so refused, and a refusal leaves the present contents as they were.
bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (!rgba || !sizeAcceptable(width > 0 ? unsigned(width) : 0, height > 0 ? unsigned(height) : 0, "raw pixels")) {
        return false;
    }
    _data.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    _width = width;
    _height = height;
    _format = Format::UNKNOWN;
    return true;
}

// The swap moves the buffer without copying pixels. The size is reset with it, so callers who need
// width and height must read them first.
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
    // Runs after success and failure alike, and also when only one of the two structs could be
    // created.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose flushes what is still buffered, so a full disk may show up only here. It stands first
    // in the condition so that the file is closed even when encoding failed.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        log("Image: cannot write %s", path.c_str());
        // Leaves no half-written PNG behind. The file is closed first, as some platforms refuse to
        // remove an open one.
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace engine
