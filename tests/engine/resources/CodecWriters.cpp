/*
 * Builds PNG and JPEG files in memory and puts bytes on disk for the resource tests. Each codec
 * call goes through CODEC, which finds the function by name at run time and ends the process if it
 * is absent. The PNG path streams output through a callback into a vector, while the JPEG path
 * lets the library allocate a buffer that is copied and then freed. Codec errors end the process,
 * whereas file errors throw.
 */
#include "CodecWriters.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace resources_test {

namespace {

// The engine links the codecs privately; look their entry points up in the already loaded libraries.
template <typename F>
F* lookup(const char* name) {
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol) {
        std::fprintf(stderr, "test codec: %s not loaded\n", name);
        std::abort();
    }
    return reinterpret_cast<F*>(symbol);
}
// decltype takes the signature from the codec header without evaluating the name, so no link-time
// reference arises.
#define CODEC(name) lookup<decltype(name)>(#name)

// libpng requires its error handler not to return. Aborting meets that, so encodePng needs no
// setjmp.
void pngAbort(png_structp, png_const_charp message) {
    std::fprintf(stderr, "test PNG writer: %s\n", message);
    std::abort();
}

// Runs many times per image, with pieces of any length. The I/O pointer is encodePng's local
// vector, which must outlive the writer.
void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(CODEC(png_get_io_ptr)(png));
    out->insert(out->end(), data, data + length);
}

void pngNoFlush(png_structp) {}

int samplesPerPixel(int colorType) {
    switch (colorType) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        default: return 4;
    }
}

}  // namespace

std::vector<unsigned char> encodePng(const PngLayout& layout) {
    std::vector<unsigned char> out;
    png_structp png = CODEC(png_create_write_struct)(PNG_LIBPNG_VER_STRING, nullptr, pngAbort, nullptr);
    png_infop info = CODEC(png_create_info_struct)(png);
    CODEC(png_set_write_fn)(png, &out, pngAppend, pngNoFlush);
    CODEC(png_set_IHDR)(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.colorType,
                        layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                        PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Testing i + 2 leaves out an incomplete last entry and copes with an empty palette: 12 bytes
    // give 4 entries.
    for (size_t i = 0; i + 2 < layout.paletteRGB.size(); i += 3) {
        palette.push_back(png_color{layout.paletteRGB[i], layout.paletteRGB[i + 1], layout.paletteRGB[i + 2]});
    }
    if (!palette.empty()) CODEC(png_set_PLTE)(png, info, palette.data(), int(palette.size()));
    if (!layout.paletteAlpha.empty()) {
        CODEC(png_set_tRNS)(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()), nullptr);
    }
    CODEC(png_write_info)(png, info);
    if (layout.interlaced) CODEC(png_set_interlace_handling)(png);
    // Bytes per packed row: 5 RGBA pixels at 16 bits take 5 * 4 * 2 = 40. layout.rows must hold
    // height times this, since the row pointers below point straight into it.
    size_t stride = size_t(layout.width) * samplesPerPixel(layout.colorType) * (layout.bitDepth / 8);
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y) rows.push_back(const_cast<png_bytep>(layout.rows.data() + y * stride));
    CODEC(png_write_image)(png, rows.data());
    CODEC(png_write_end)(png, nullptr);
    CODEC(png_destroy_write_struct)(&png, &info);
    return out;
}

std::vector<unsigned char> encodeJpeg(int width, int height, JpegKind kind, const std::vector<unsigned char>& colour) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = CODEC(jpeg_std_error)(&error);
    CODEC(jpeg_CreateCompress)(&info, JPEG_LIB_VERSION, sizeof(info));
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer makes libjpeg allocate one with malloc, which this function then owns.
    CODEC(jpeg_mem_dest)(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = kind == JpegKind::RGB ? 3 : kind == JpegKind::Grey ? 1 : 4;
    info.in_color_space = kind == JpegKind::RGB ? JCS_RGB : kind == JpegKind::Grey ? JCS_GRAYSCALE : JCS_CMYK;
    CODEC(jpeg_set_defaults)(&info);
    // Must follow jpeg_set_defaults, which turns the marker on for CMYK. Inks are written as given
    // in both CMYK kinds, so the caller supplies them inverted or not.
    if (kind == JpegKind::PlainCMYK) info.write_Adobe_marker = FALSE;
    CODEC(jpeg_set_quality)(&info, 95, TRUE);
    CODEC(jpeg_start_compress)(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), colour.begin(), colour.end());
    while (info.next_scanline < info.image_height) {
        JSAMPROW pointer = row.data();
        CODEC(jpeg_write_scanlines)(&info, &pointer, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size, so the copy has to wait for it.
    CODEC(jpeg_finish_compress)(&info);
    CODEC(jpeg_destroy_compress)(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::string makeTempDir() {
    // mkdtemp replaces the X characters in place, hence a writable array; the return copies it
    // into a string.
    char pattern[] = "/tmp/nimbus-resources-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    return made;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace resources_test
