#include "engine/render/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

struct TextureCache::Loader {
    std::mutex mutex;
    std::condition_variable wake;
    struct Request {
        std::string fullPath;
        int fitWidth;
        int fitHeight;
    };
    std::deque<Request> queue;
    bool quit = false;
    std::thread thread;
};

// A decode result on its way to the main thread. Destroyed there, run or not: a task dropped unrun
// (the main-thread queue was reset) still lets go of the image, and forgets the pending request so
// that a later request for the path loads it again instead of waiting for ever.
struct TextureCache::DecodedImage {
    DecodedImage(TextureCache* owner, LifetimeToken::Weak ownerAlive, std::string path)
        : cache(owner), alive(std::move(ownerAlive)), fullPath(std::move(path)) {}
    ~DecodedImage() {
        if (!delivered && !alive.expired()) cache->forgetLoad(fullPath);
    }
    TextureCache* cache;
    LifetimeToken::Weak alive;
    std::string fullPath;
    // Premultiplied on the loader thread; empty when the decode failed.
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    bool delivered = false;
};

namespace {
// The cache whose loader brings back the pixels of textures a lost context took with it.
TextureCache* reloadingCache = nullptr;
}  // namespace

TextureCache::TextureCache() : _loader(std::make_unique<Loader>()) {
    reloadingCache = this;
    Texture2D::setReloader([](Texture2D* texture) { return reloadingCache && reloadingCache->reload(texture); });
}

TextureCache::~TextureCache() {
    if (reloadingCache == this) {
        reloadingCache = nullptr;
        Texture2D::setReloader(nullptr);
    }
    waitForQuit();
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("TextureCache: \"%s\" not found", path.c_str());
        return nullptr;
    }
    auto found = _textures.find(fullPath);
    if (found != _textures.end()) return found->second;

    Image image;
    if (!image.initWithImageFile(fullPath)) return nullptr;
    // The size first: taking the pixels empties the image (arguments have no order of evaluation).
    const int width = image.getWidth(), height = image.getHeight();
    return addDecodedImage(premultipliedPixels(image), width, height, fullPath);
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::addDecodedImage(std::vector<unsigned char>&& pixels, int width, int height,
                                         const std::string& key) {
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    auto* texture = new Texture2D();
    if (!texture->initWithPremultipliedData(std::move(pixels), width, height)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    _textures.emplace(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback, int fitWidth, int fitHeight) {
    if (!_scheduler) _scheduler = Runtime::getInstance()->getScheduler();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty() || _textures.count(fullPath)) {
        if (fullPath.empty()) log("TextureCache: \"%s\" not found", path.c_str());
        // Same contract as a decode: the answer comes on a later frame, and the texture is looked
        // up again then (it may have been removed in between).
        postToMainThread([this, fullPath, callback = std::move(callback)]() {
            if (!callback) return;
            auto found = fullPath.empty() ? _textures.end() : _textures.find(fullPath);
            callback(found == _textures.end() ? nullptr : found->second);
        });
        return;
    }

    auto pending = _pending.find(fullPath);
    if (pending != _pending.end()) {
        pending->second.push_back(std::move(callback));
        return;
    }
    _pending[fullPath].push_back(std::move(callback));
    _fits[fullPath] = {fitWidth, fitHeight};
    ensureLoaderThread();
    {
        std::lock_guard<std::mutex> lock(_loader->mutex);
        _loader->queue.push_back({fullPath, fitWidth, fitHeight});
        ++_decodesInFlight;
    }
    _loader->wake.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& path) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    auto pending = _pending.find(fullPath.empty() ? path : fullPath);
    if (pending != _pending.end()) {
        for (AsyncCallback& callback : pending->second) callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (auto& entry : _pending) {
        for (AsyncCallback& callback : entry.second) callback = nullptr;
    }
}

void TextureCache::ensureLoaderThread() {
    std::lock_guard<std::mutex> lock(_loader->mutex);
    if (_loader->thread.joinable()) return;
    _loader->quit = false;
    _loader->thread = std::thread(&TextureCache::loaderLoop, this);
}

void TextureCache::loaderLoop() {
    uint64_t decodes = 0;
    for (;;) {
        Loader::Request request;
        {
            std::unique_lock<std::mutex> lock(_loader->mutex);
            _loader->wake.wait(lock, [this] { return _loader->quit || !_loader->queue.empty(); });
            if (_loader->quit) return;
            request = std::move(_loader->queue.front());
            _loader->queue.pop_front();
        }
        const std::string& fullPath = request.fullPath;
        auto decoded = std::make_shared<DecodedImage>(this, _lifetime.weak(), fullPath);
        {
            // Ready for upload here, so that the main thread only hands the buffer to the GL.
            Image image;
            if (image.initWithImageFile(fullPath, request.fitWidth, request.fitHeight)) {
                decoded->width = image.getWidth();
                decoded->height = image.getHeight();
                decoded->pixels = premultipliedPixels(image);
            }
        }
        // The pixels change hands here: from now on only the main thread touches them. The record
        // moves into the task, so the task holds its only reference: were one left on this thread,
        // a queue reset could leave the last one here, and the record's destructor would forget
        // the pending path on this thread, perhaps after the main thread asked for it again.
        // Decodes run one at a time in request order: the count of them orders their results.
        LifetimeToken::Weak alive = _lifetime.weak();
        _scheduler->performFunctionInMainThread(
            [alive, decoded = std::move(decoded)]() {
                if (alive.expired()) return;
                decoded->delivered = true;
                decoded->cache->finishLoad(decoded->fullPath, std::move(decoded->pixels), decoded->width,
                                           decoded->height);
            },
            Scheduler::WorkSource::Decoder, ++decodes);
        // Counted out only once queued (as the HTTP client's transfers are).
        --_decodesInFlight;
    }
}


std::vector<unsigned char> TextureCache::premultipliedPixels(Image& image) {
    std::vector<unsigned char> pixels = image.takeData();
    // A JPEG has no alpha: every texel is opaque already.
    if (image.getFileType() != Image::Format::JPEG) Texture2D::premultiply(pixels.data(), pixels.size());
    return pixels;
}

bool TextureCache::reload(Texture2D* texture) {
    auto found = texture ? _textures.find(texture->getPath()) : _textures.end();
    if (found == _textures.end() || found->second != texture) return false;
    if (!_scheduler) _scheduler = Runtime::getInstance()->getScheduler();
    if (!_reloads.emplace(texture->getPath(), texture).second) return true;
    texture->retain();
    ensureLoaderThread();
    {
        std::lock_guard<std::mutex> lock(_loader->mutex);
        _loader->queue.push_back({texture->getPath(), texture->getDecodeFitWidth(), texture->getDecodeFitHeight()});
        ++_decodesInFlight;
    }
    _loader->wake.notify_one();
    return true;
}

void TextureCache::forgetLoad(const std::string& fullPath) {
    _pending.erase(fullPath);
    _fits.erase(fullPath);
    auto reload = _reloads.find(fullPath);
    if (reload == _reloads.end()) return;
    reload->second->release();
    _reloads.erase(reload);
}

void TextureCache::finishLoad(const std::string& fullPath, std::vector<unsigned char>&& pixels, int width,
                              int height) {
    auto reload = _reloads.find(fullPath);
    if (reload != _reloads.end()) {
        Texture2D* texture = reload->second;
        _reloads.erase(reload);
        if (pixels.empty() || !texture->initWithPremultipliedData(std::move(pixels), width, height)) {
            log("TextureCache: \"%s\" could not be loaded again", fullPath.c_str());
        }
        texture->release();
    }
    Texture2D* texture = nullptr;
    if (!pixels.empty()) texture = addDecodedImage(std::move(pixels), width, height, fullPath);
    auto fit = _fits.find(fullPath);
    if (fit != _fits.end()) {
        if (texture) texture->setDecodeFit(fit->second.first, fit->second.second);
        _fits.erase(fit);
    }
    auto pending = _pending.find(fullPath);
    if (pending == _pending.end()) return;
    std::vector<AsyncCallback> callbacks = std::move(pending->second);
    _pending.erase(pending);
    // Keep the texture alive through the callbacks even if one of them clears the cache.
    if (texture) texture->retain();
    for (AsyncCallback& callback : callbacks) {
        if (callback) callback(texture);
    }
    if (texture) texture->release();
}

void TextureCache::postToMainThread(std::function<void()> task) {
    // Tasks still queued when the cache dies must not touch it.
    LifetimeToken::Weak alive = _lifetime.weak();
    _scheduler->performFunctionInMainThread(
        [alive, task = std::move(task)]() {
            if (!alive.expired()) task();
        });
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
    if (fullPath.empty() || fullPath == key) return nullptr;
    found = _textures.find(fullPath);
    return found == _textures.end() ? nullptr : found->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = _textures.find(key);
    if (found == _textures.end()) {
        std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
        if (!fullPath.empty()) found = _textures.find(fullPath);
    }
    if (found == _textures.end()) return;
    Texture2D* texture = found->second;
    _textures.erase(found);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    textures.swap(_textures);
    for (auto& entry : textures) entry.second->release();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::ostringstream info;
    for (const auto& entry : _textures) {
        info << "\"" << entry.first << "\" rc=" << entry.second->getReferenceCount() << " "
             << entry.second->getPixelsWide() << " x " << entry.second->getPixelsHigh() << "\n";
    }
    info << "TextureCache: " << _textures.size() << " textures";
    return info.str();
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_loader->mutex);
        _loader->quit = true;
        _decodesInFlight -= static_cast<int>(_loader->queue.size());
        _loader->queue.clear();
    }
    _loader->wake.notify_all();
    if (_loader->thread.joinable()) _loader->thread.join();
    _lifetime.invalidate();
    _pending.clear();
    _fits.clear();
    for (auto& entry : _reloads) entry.second->release();
    _reloads.clear();
}

}  // namespace engine
