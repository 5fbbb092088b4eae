#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Downloads the library's image requests into an on-disk cache on a few threads of its own, the
// way the Android host's image loader does, and reports each one back through the host entry
// points: the file (when there is one), then always the end of the request. Reports go out in
// the order of the requests, whichever thread finishes first, so that a run sees the same order
// of completions on every run.
class ImageFetcher {
public:
    static constexpr int kThreads = 3;
    // A cover is tens of kilobytes; a body past this is cut off and never cached.
    static constexpr long kMaxBodyBytes = 8L << 20;

    explicit ImageFetcher(std::string cacheDir);
    ~ImageFetcher();  // abandons queued requests (they are still ended) and joins the threads
    ImageFetcher(const ImageFetcher&) = delete;
    ImageFetcher& operator=(const ImageFetcher&) = delete;

    void fetch(int64_t requestHandle, const std::string& url);
    // Requests not yet ended.
    int outstanding() const { return mOutstanding.load(); }

    // The cache file for url: a hash of the whole address, keeping a short picture extension.
    std::string cachePath(const std::string& url) const;
    const std::string& cacheDir() const { return mCacheDir; }

private:
    struct Job {
        int64_t handle;
        std::string url;
        uint64_t sequence = 0;
    };
    struct Result {
        int64_t handle;
        bool ok;
        std::string path;
    };
    void run();
    void handle(const Job& job);
    // Reports the result of request `sequence` and every later one already done, in order.
    void report(uint64_t sequence, Result result);
    // Writes url into path (through a temporary file, so a half download is never cached).
    bool download(const std::string& url, const std::string& path, std::string& error);

    std::string mCacheDir;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mQueue;  // guarded by mMutex
    bool mQuit = false;      // guarded by mMutex
    std::atomic<int> mOutstanding{0};
    uint64_t mNextSequence = 0;  // guarded by mMutex
    std::mutex mReportMutex;
    std::map<uint64_t, Result> mDone;  // finished, waiting for an earlier request; guarded by mReportMutex
    uint64_t mNextReport = 0;          // guarded by mReportMutex
    std::vector<std::thread> mThreads;
};
