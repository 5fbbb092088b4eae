#pragma once

#include <string>

class NativePlayInfo;

// Host activities opened from the native screens, the play hand-off and the upgrade.
class JumpJni {
public:
    // Opens a host activity at once (main thread); logs "function jumpActivity() was called".
    static void jumpActivity(const std::string& activityName, const std::string& arguments);
    // Queues the hand-off for the next frame; holds its own reference to info until then, so the
    // caller may release its reference right after the call.
    static void jumpPlayActivity(NativePlayInfo* info);
    static void startUpgrade();
};

// Host activity names, as the host's router knows them.
namespace HostActivity {
constexpr const char* Detail = "com.quillon.nimbus.module.detail.DetailActivity";
constexpr const char* VideoList = "com.quillon.nimbus.module.videolist.ui.VideoListActivity";
constexpr const char* ShortVideo = "com.quillon.nimbus.module.svideolist.ShortVideoActivity";
constexpr const char* Search = "com.quillon.nimbus.module.search.SearchActivity";
constexpr const char* History = "com.quillon.nimbus.module.history.ui.HistoryActivity";
constexpr const char* Collection = "com.quillon.nimbus.module.collection.ui.CollectionActivity";
constexpr const char* PollPlay = "com.quillon.nimbus.module.poll.PollPlayActivity";
constexpr const char* Live = "live";
}  // namespace HostActivity
