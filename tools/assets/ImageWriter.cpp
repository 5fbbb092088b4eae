/*
 * Saves a finished Canvas as a PNG or JPEG file and reports failure to open or close the file as
 * false. Both writers take the whole picture as 8-bit RGBA from Canvas::rgba8, then hand it to the
 * codec library row by row from the top. PNG keeps alpha when some pixel needs it; JPEG drops it.
 */
#include "ImageWriter.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace assets {

bool writePng(const Canvas& canvas, const std::string& path, bool dither) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The tests run left to right, so png_jmpbuf is used just when both structs exist. A later
    // libpng error returns here with a nonzero value and takes the same cleanup path.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    const std::vector<uint8_t> pixels = canvas.rgba8(dither);
    bool opaque = true;
    // One alpha byte below 255 ends the scan and selects RGBA; otherwise the file stores three
    // bytes a pixel instead of four.
    for (size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(canvas.width()) * 4);
    for (int y = 0; y < canvas.height(); ++y) {
        const uint8_t* src = &pixels[static_cast<size_t>(y) * canvas.width() * 4];
        if (opaque) {
            for (int x = 0; x < canvas.width(); ++x) {
                for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = src[x * 4 + c];
            }
            png_write_row(png, row.data());
        } else {
            png_write_row(png, const_cast<uint8_t*>(src));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk as late as fclose, so its result decides success.
    return std::fclose(file) == 0;
}

bool writeJpeg(const Canvas& canvas, const std::string& path, int quality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
    cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input format is set before this call; quality
    // and coding options come after it, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    const std::vector<uint8_t> pixels = canvas.rgba8(true);
    std::vector<uint8_t> row(static_cast<size_t>(canvas.width()) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = &pixels[static_cast<size_t>(cinfo.next_scanline) * canvas.width() * 4];
        for (int x = 0; x < canvas.width(); ++x) {
            for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = src[x * 4 + c];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

}  // namespace assets
