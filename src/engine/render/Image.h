#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A decoded picture: PNG (libpng) or JPEG (libjpeg) to RGBA8888, straight (not premultiplied)
// alpha, top row first. Bad input is logged and init returns false; nothing throws or aborts.
// Decoding touches no shared state, so the loader thread may decode while the main thread runs.
class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPEG };
    enum class RowOrder { TopFirst, BottomFirst };

    // Larger pictures are refused before any pixel memory is allocated. The pixel budget (64 MiB of
    // RGBA) keeps a small file that unpacks to a huge picture from exhausting a set-top box.
    static constexpr int kMaxDimension = 16384;
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

    Image() = default;

    // fitWidth × fitHeight, when given, is the size the picture is shown at: a larger picture is
    // decoded smaller, never below that size in either direction (JPEG scaled in the decoder, PNG
    // reduced row by row as it is read), so that it holds less than twice the pixels needed each
    // way. 0 × 0 decodes at full size.
    bool initWithImageFile(const std::string& path, int fitWidth = 0, int fitHeight = 0);
    bool initWithImageData(const unsigned char* data, size_t length, int fitWidth = 0, int fitHeight = 0);
    // Copies an RGBA8888 buffer of width × height, top row first.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _format; }
    // RGBA8888, width × height × 4 bytes, top row first.
    const unsigned char* getData() const { return _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    // Hands the pixels over (a texture takes them without a copy); the image is empty afterwards.
    std::vector<unsigned char> takeData();

    // Saves as PNG (RGBA8888). False (and logged) when the image is empty or the file cannot be written.
    bool saveToFile(const std::string& path) const;
    // Saves any RGBA8888 buffer as PNG; BottomFirst takes a glReadPixels buffer as it comes.
    static bool saveRGBAToPNG(const std::string& path, const unsigned char* rgba, int width, int height,
                              RowOrder order = RowOrder::TopFirst);

    static Format detectFormat(const unsigned char* data, size_t length);

private:
    bool decodePNG(const unsigned char* data, size_t length, int fitWidth, int fitHeight);
    bool decodeJPEG(const unsigned char* data, size_t length, int fitWidth, int fitHeight);

    int _width = 0;
    int _height = 0;
    Format _format = Format::UNKNOWN;
    std::vector<unsigned char> _data;
};

}  // namespace engine
