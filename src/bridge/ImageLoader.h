#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"

class ImageAware;
namespace engine {
class Ref;
class Sprite;
namespace ui {
class ImageView;
}
}  // namespace engine

// Pictures by URL: the host downloads them into local files and reports the path; the picture then
// goes into the waiting image widget or sprite through the texture cache.
//
// Request handles: the host gets a per-process unique number for each request it was asked to
// fetch, and this registry maps it back. A handle that is 0, unknown, already destroyed or late is
// ignored with a log line, never turned back into a pointer.
class ImageLoader {
public:
    static ImageLoader* getInstance();

    void display(engine::ui::ImageView* imageWidget, const std::string& url);
    void display(engine::Sprite* sprite, const std::string& url);
    // Prefetch into the texture cache, with no view.
    void ayncLoad(const std::string& url);
    void loaderFinish(ImageAware* request, const std::string& path);

    // Host → native, any thread: copy and post to the main thread.
    static void postLoaderFinish(int64_t requestHandle, const std::string& path);
    static void postDestory(int64_t requestHandle);

    // Main thread: what the posted tasks run.
    void loaderFinish(int64_t requestHandle, const std::string& path);
    void destory(int64_t requestHandle);

    // Requests the host holds (retained until their destory).
    size_t getLiveRequestCount() const { return _live.size(); }
    static constexpr size_t kTrimThreshold = 80;  // trim the texture cache only above this many

    // The registry: a new handle for the request, which is retained until untracked.
    int64_t track(ImageAware* request);
    void untrack(int64_t requestHandle);

private:
    ImageLoader() = default;
    void start(ImageAware* request, const std::string& url, engine::Ref* view);

    int64_t _nextHandle = 1;
    std::unordered_map<int64_t, engine::RefPtr<ImageAware>> _live;
};

// Starts a request with the host: retains the request once more when the host call was made.
// Returns the request's handle, or 0 when the host could not be reached.
extern "C" int64_t asyncLoaderJava(ImageAware* request, const char* url, engine::Ref* view);
