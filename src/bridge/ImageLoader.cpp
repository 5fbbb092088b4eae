/*
 * Starts picture requests with the host and routes the host's later reports back by number. The
 * display and prefetch calls build a request, asyncLoaderJava enters it in _live before calling
 * the host, and the posted tasks find it again on the main thread. A finish leaves the entry in
 * place; the table's reference goes with destory, or at once when the host call fails.
 */
#include "bridge/ImageLoader.h"

#include "bridge/HostBridge.h"
#include "bridge/ImageAware.h"
#include "engine/base/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"

ImageLoader* ImageLoader::getInstance() {
    static ImageLoader* instance = new ImageLoader();
    return instance;
}

void ImageLoader::display(engine::ui::ImageView* imageWidget, const std::string& url) {
    ImagetViewAware* request = ImagetViewAware::create();
    request->setView(imageWidget);
    start(request, url, imageWidget);
}

void ImageLoader::display(engine::Sprite* sprite, const std::string& url) {
    SpriteAware* request = SpriteAware::create();
    request->setView(sprite);
    start(request, url, sprite);
}

void ImageLoader::ayncLoad(const std::string& url) { start(NullViewAware::create(), url, nullptr); }

void ImageLoader::start(ImageAware* request, const std::string& url, engine::Ref* view) {
    asyncLoaderJava(request, url.c_str(), view);
}

int64_t ImageLoader::track(ImageAware* request) {
    // Numbers start at 1 and only grow, so 0 stays free to mean "no request" and a late report for
    // an old handle cannot reach a newer request.
    int64_t handle = _nextHandle++;
    _live[handle].reset(request);
    return handle;
}

void ImageLoader::untrack(int64_t requestHandle) {
    auto found = _live.find(requestHandle);
    if (found == _live.end()) return;
    // Out of the table before the last reference goes: the request's destructor may call back in.
    engine::RefPtr<ImageAware> request = std::move(found->second);
    _live.erase(found);
}

void ImageLoader::loaderFinish(ImageAware* request, const std::string& path) {
    if (request) request->onComplete(path);
}

void ImageLoader::loaderFinish(int64_t requestHandle, const std::string& path) {
    auto found = _live.find(requestHandle);
    if (found == _live.end()) {
        engine::log("ImageLoader: ignoring loaderFinish for unknown request %lld",
                    static_cast<long long>(requestHandle));
        return;
    }
    loaderFinish(found->second.get(), path);
}

void ImageLoader::destory(int64_t requestHandle) {
    // Handle 0 skips the lookup and its log line, but the cache check below still runs for it, as
    // it does for an unknown handle.
    if (requestHandle != 0) {
        auto found = _live.find(requestHandle);
        if (found == _live.end()) {
            engine::log("ImageLoader: ignoring destory for unknown request %lld", static_cast<long long>(requestHandle));
        } else {
            engine::RefPtr<ImageAware> request = std::move(found->second);
            _live.erase(found);
            request = nullptr;
            engine::log("natvie destory");
        }
    }
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // The comparison is strict: 80 textures are left alone, 81 start the removal. It comes after
    // the request is released, because that may also free the view and leave its texture unused.
    if (cache->getTextureCount() > kTrimThreshold) cache->removeUnusedTextures();
}

void ImageLoader::postLoaderFinish(int64_t requestHandle, const std::string& path) {
    // Only the number and a copy of the path cross threads; the lookup in _live waits until the
    // task runs on the main thread.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [requestHandle, path] { getInstance()->loaderFinish(requestHandle, path); },
        engine::Scheduler::WorkSource::HostImages, static_cast<uint64_t>(requestHandle));
}

void ImageLoader::postDestory(int64_t requestHandle) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [requestHandle] { getInstance()->destory(requestHandle); }, engine::Scheduler::WorkSource::HostImages,
        static_cast<uint64_t>(requestHandle));
}

extern "C" int64_t asyncLoaderJava(ImageAware* request, const char* url, engine::Ref* view) {
    if (!request) return 0;
    ImageLoader* loader = ImageLoader::getInstance();
    // Registered (and retained) before the call: a host may report on another thread at once.
    int64_t handle = loader->track(request);
    // The view's address travels as a plain number, and the reports that come back identify the
    // request by its handle alone.
    int64_t viewHandle = static_cast<int64_t>(reinterpret_cast<intptr_t>(view));
    // A null url becomes an empty string, since a std::string must not be built from a null
    // pointer.
    if (!HostBridge::getInstance()->requestImage(handle, url ? url : "", viewHandle)) {
        loader->untrack(handle);  // not retained after all: it goes at the end of the frame
        return 0;
    }
    return handle;
}
