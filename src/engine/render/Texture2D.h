#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

// An RGBA8888 picture for the renderer. It is created without GL: the pixels stay on the CPU until a
// renderer with a context uploads them (getPixelData, setName, then releasePixelData), so logic and
// tests run with no context at all. Main thread only.
class Texture2D : public Ref {
public:
    // Frees a GL texture name; the renderer installs it. Called from the destructor when the texture
    // was uploaded (name != 0). With no deleter installed the name is simply forgotten.
    using NameDeleter = std::function<void(unsigned int name)>;
    static void setNameDeleter(NameDeleter deleter);

    Texture2D() = default;
    ~Texture2D() override;

    // Copies the image's pixels. False for an empty image.
    bool initWithImage(Image* image);
    // Pixels whose colour is premultiplied by alpha already (done where the picture was decoded, off
    // the main thread, or needless for an opaque one): uploaded as they are, without another pass.
    bool initWithPremultipliedData(std::vector<unsigned char>&& rgba, int pixelsWide, int pixelsHigh);
    // Premultiplies RGBA8888 in place; fully opaque texels stay as they are.
    static void premultiply(unsigned char* rgba, size_t bytes);
    // Generated pictures (text): copies width × height RGBA8888 pixels, top row first.
    bool initWithData(const unsigned char* rgba, int pixelsWide, int pixelsHigh);
    bool initWithData(std::vector<unsigned char>&& rgba, int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // In design pixels: one texel is one design pixel.
    Size getContentSize() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    Size getContentSizeInPixels() const { return getContentSize(); }

    // Pixels waiting for upload, top row first; empty after releasePixelData().
    const std::vector<unsigned char>& getPixelData() const { return _pixels; }
    bool hasPixelData() const { return !_pixels.empty(); }
    void releasePixelData();
    bool isPremultiplied() const { return _premultiplied; }
    // Premultiplies the waiting pixels in place (once).
    void premultiplyPixelData();
    // Rows of the waiting pixels a renderer has uploaded so far: a large picture goes up in bands
    // over several frames. Back to 0 whenever new pixels arrive.
    int getUploadedRows() const { return _uploadedRows; }
    void setUploadedRows(int rows) { _uploadedRows = rows; }

    // A texture whose pixels were released after an upload to a context that is gone gets them
    // again from its source (its file, through the installed loader, on a later frame). The loader
    // hands them back with initWithPremultipliedData. False when there is no source or no loader;
    // asking again before they came does nothing.
    using Reloader = std::function<bool(Texture2D* texture)>;
    static void setReloader(Reloader reloader);
    bool requestReload();
    bool isReloadPending() const { return _reloadPending; }
    // Bumped whenever new pixels arrive (initWithData again), so the renderer knows to upload again.
    unsigned int getPixelsVersion() const { return _pixelsVersion; }

    // GL texture name; 0 = not uploaded.
    unsigned int getName() const { return _name; }
    // `owner`: a number unique to the renderer whose context the name belongs to (0: none), so a
    // renderer can tell its own names from another's or a dead one's without a lookup.
    void setName(unsigned int name, uint64_t owner = 0) {
        _name = name;
        _nameOwner = owner;
    }
    uint64_t getNameOwner() const { return _nameOwner; }

    // A picture larger than one frame's upload goes up as bands of rows, each a GL texture of its
    // own (storage allocated empty and filled in later is zero-filled first by some drivers: as
    // costly as the upload itself). A band holds the rows [coreFirst, coreEnd) it draws and one
    // row beyond each side, so that filtering across the seam reads what a single texture would.
    struct Band {
        unsigned int name = 0;
        int firstRow = 0;  // of the picture, the band's top row
        int rows = 0;      // held by the band's texture
        int coreFirst = 0, coreEnd = 0;
    };
    // Frames are cut from it (a sheet): however large, it stays one texture, so that its frames
    // batch together and are kept between frames.
    void markAsSheet() { _sheet = true; }
    bool isSheet() const { return _sheet; }
    // Empty for a picture in one texture (getName).
    const std::vector<Band>& getBands() const { return _bands; }
    void addBand(const Band& band) { _bands.push_back(band); }
    // Forgets the bands (their names are the caller's to free).
    void clearBands() { _bands.clear(); }

    // The texture cache key (full path) when the texture came from a file; "" otherwise.
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }
    // The size its file was decoded towards (0 × 0: full size), so that a reload decodes it alike.
    void setDecodeFit(int width, int height) { _fitWidth = width, _fitHeight = height; }
    int getDecodeFitWidth() const { return _fitWidth; }
    int getDecodeFitHeight() const { return _fitHeight; }

    // Linear filtering by default; the renderer reads it when it uploads.
    bool isAntiAlias() const { return _antiAlias; }
    void setAntiAliasTexParameters() { _antiAlias = true; }
    void setAliasTexParameters() { _antiAlias = false; }

private:
    std::vector<unsigned char> _pixels;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned int _pixelsVersion = 0;
    int _uploadedRows = 0;
    bool _premultiplied = false;
    bool _reloadPending = false;
    unsigned int _name = 0;
    uint64_t _nameOwner = 0;
    std::vector<Band> _bands;  // the first holds _name
    bool _sheet = false;
    bool _antiAlias = true;
    std::string _path;
    int _fitWidth = 0;
    int _fitHeight = 0;
};

}  // namespace engine
