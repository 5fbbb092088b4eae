/*
 * Holds a texture's pixels on the CPU and tracks their state until a renderer uploads them. The
 * initWith functions funnel into the vector overload of initWithData, which checks the size, takes
 * the buffer and resets the upload state. Once releasePixelData has dropped the buffer,
 * requestReload can ask the installed loader for the pixels again. The deleter and the loader are
 * process-wide and shared by all textures.
 */
#include "engine/render/Texture2D.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/SharedDrawRevision.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
// A function-local static is built on first use, so installing a deleter does not depend on the
// initialisation order of other files.
Texture2D::NameDeleter& nameDeleter() {
    static Texture2D::NameDeleter deleter;
    return deleter;
}

Texture2D::Reloader& reloader() {
    static Texture2D::Reloader instance;
    return instance;
}
}  // namespace

void Texture2D::setNameDeleter(NameDeleter deleter) { nameDeleter() = std::move(deleter); }
void Texture2D::setReloader(Reloader loader) { reloader() = std::move(loader); }

bool Texture2D::requestReload() {
    if (_reloadPending) return true;
    if (_path.empty() || !reloader()) return false;
    _reloadPending = reloader()(this);
    return _reloadPending;
}

void Texture2D::premultiply(unsigned char* p, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = p[i + 3];
        if (a == 255) continue;
        // Adding 127 before dividing rounds to nearest: 201 at alpha 128 gives (25728 + 127) / 255
        // = 101, where plain division gives 100.
        p[i] = static_cast<unsigned char>((p[i] * a + 127) / 255);
        p[i + 1] = static_cast<unsigned char>((p[i + 1] * a + 127) / 255);
        p[i + 2] = static_cast<unsigned char>((p[i + 2] * a + 127) / 255);
    }
}

void Texture2D::premultiplyPixelData() {
    // A second pass would darken the colours again: 201 at alpha 128 becomes 101, then 51.
    if (_premultiplied) return;
    premultiply(_pixels.data(), _pixels.size());
    _premultiplied = true;
}


Texture2D::~Texture2D() {
    if (!nameDeleter()) return;
    for (const Band& band : _bands) {
        // The first band shares _name, which is freed once after the loop; without this test it
        // would be deleted twice.
        if (band.name != _name) nameDeleter()(band.name);
    }
    if (_name != 0) nameDeleter()(_name);
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0 || image->getDataLen() == 0) {
        log("Texture2D: cannot make a texture from an empty image");
        return false;
    }
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const unsigned char* rgba, int pixelsWide, int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    size_t length = size_t(pixelsWide) * size_t(pixelsHigh) * 4;
    return initWithData(std::vector<unsigned char>(rgba, rgba + length), pixelsWide, pixelsHigh);
}

bool Texture2D::initWithData(std::vector<unsigned char>&& rgba, int pixelsWide, int pixelsHigh) {
    // A rejected buffer is not moved from, and the texture keeps its previous pixels and state.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || rgba.size() != size_t(pixelsWide) * size_t(pixelsHigh) * 4) {
        log("Texture2D: %d x %d pixels need %zu bytes, got %zu", pixelsWide, pixelsHigh,
            size_t(pixelsWide > 0 ? pixelsWide : 0) * size_t(pixelsHigh > 0 ? pixelsHigh : 0) * 4, rgba.size());
        return false;
    }
    _pixels = std::move(rgba);
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _premultiplied = false;
    _uploadedRows = 0;
    _reloadPending = false;
    ++_pixelsVersion;
    // The texture may already be drawn (a sprite can hold it before its pixels come).
    bumpSharedDrawRevision();
    return true;
}

bool Texture2D::initWithPremultipliedData(std::vector<unsigned char>&& rgba, int pixelsWide, int pixelsHigh) {
    if (!initWithData(std::move(rgba), pixelsWide, pixelsHigh)) return false;
    // Must follow initWithData, which clears the flag; otherwise premultiplyPixelData would
    // multiply these pixels again.
    _premultiplied = true;
    return true;
}

void Texture2D::releasePixelData() {
    // Swapping with a temporary frees the memory, whereas clear() would keep the capacity. The
    // dimensions and version stay, so size queries still work.
    std::vector<unsigned char>().swap(_pixels);
    _uploadedRows = 0;
}

}  // namespace engine
