#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/LifetimeToken.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;
class Scheduler;
class Texture2D;

// Textures by full path. Main thread only, except the loader thread it runs itself for
// addImageAsync.
class TextureCache : public Ref {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;

    // The process's cache (Director::getTextureCache): created on first use, never destroyed.
    static TextureCache* getInstance();

    TextureCache();
    ~TextureCache() override;

    // Resolves path through FileUtils and decodes it now; the cached texture on later calls. Null
    // (and logged) when the file is missing or cannot be decoded. The cache keeps the reference.
    Texture2D* addImage(const std::string& path);
    // Caches a texture made from (a copy of) image under key; the existing one when key is cached.
    Texture2D* addImage(Image* image, const std::string& key);
    // Decodes on the loader thread; callback runs on the main thread (a later frame, through the
    // scheduler's queue) with the texture, or null when the file is missing or corrupt. A path that
    // is cached already also calls back on the next frame; concurrent requests for one path decode
    // it once and call back in request order. A fit size decodes a larger picture smaller (see
    // Image); the first request of a path decides its size.
    void addImageAsync(const std::string& path, AsyncCallback callback, int fitWidth = 0, int fitHeight = 0);
    // Forgets the callbacks still pending for path (the decode itself still completes and caches).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();

    // Looks up key as given, then as resolved through FileUtils. Null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures only the cache holds (reference count 1).
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // Paths whose asynchronous load has callbacks waiting (for drivers that keep a virtual clock in
    // step with the loader).
    size_t getPendingAsyncCount() const { return _pending.size(); }
    // Decodes asked for whose result is not yet in the main thread's queue: a driver that waits
    // until this is 0 sees every decode land in the same frame on every run.
    int getDecodesInFlight() const { return _decodesInFlight.load(); }
    // One line per texture (key, size, references): debugging aid.
    std::string getCachedTextureInfo() const;

    // Stops the loader thread (pending decodes are abandoned, their callbacks never run).
    void waitForQuit();

private:
    struct Loader;        // the loader thread and its queue
    struct DecodedImage;  // one decode result in the main-thread queue

    // Caches a texture of pixels premultiplied already.
    Texture2D* addDecodedImage(std::vector<unsigned char>&& pixels, int width, int height, const std::string& key);
    // The image's pixels, taken from it, as the renderer uploads them.
    static std::vector<unsigned char> premultipliedPixels(Image& image);
    // Decodes a cached texture's file again on the loader thread (its pixels went with a lost context).
    bool reload(Texture2D* texture);
    // A load whose result was dropped unrun.
    void forgetLoad(const std::string& fullPath);
    void ensureLoaderThread();
    void loaderLoop();
    void finishLoad(const std::string& fullPath, std::vector<unsigned char>&& pixels, int width, int height);
    void postToMainThread(std::function<void()> task);

    std::unordered_map<std::string, Texture2D*> _textures;  // one reference each
    std::unordered_map<std::string, std::vector<AsyncCallback>> _pending;  // main thread only
    std::unordered_map<std::string, Texture2D*> _reloads;  // one reference each; main thread only
    // The fit size of each load under way, handed to its texture; main thread only.
    std::unordered_map<std::string, std::pair<int, int>> _fits;

    Scheduler* _scheduler = nullptr;  // taken on the main thread before the loader starts
    std::unique_ptr<Loader> _loader;
    LifetimeToken _lifetime;
    std::atomic<int> _decodesInFlight{0};
};

}  // namespace engine
