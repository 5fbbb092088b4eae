#pragma once

#include <string>
#include <vector>

// Test-only encoders that produce the exact PNG and JPEG variants the decoder must handle. They call
// libpng and libjpeg, which the engine library has already loaded into the process.
namespace resources_test {

struct PngLayout {
    int width = 0;
    int height = 0;
    int colorType = 6;   // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;    // 8 or 16 (palette: 8)
    bool interlaced = false;
    // Raw samples in the file's own layout, top row first, rows packed (16-bit samples big-endian).
    std::vector<unsigned char> rows;
    std::vector<unsigned char> paletteRGB;    // colorType 3: 3 bytes per entry
    std::vector<unsigned char> paletteAlpha;  // colorType 3: optional tRNS
};

// The earlier name, still used by other tests.
using PngSpec = PngLayout;

std::vector<unsigned char> encodePng(const PngLayout& layout);

// CMYK is written the Adobe way (inverted inks, with the Adobe marker); PlainCMYK without the marker.
enum class JpegKind { RGB, Grey, CMYK, PlainCMYK };
// width × height of one flat colour (components as the kind needs: 3, 1 or 4 bytes).
std::vector<unsigned char> encodeJpeg(int width, int height, JpegKind kind, const std::vector<unsigned char>& colour);

std::string makeTempDir();
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace resources_test
