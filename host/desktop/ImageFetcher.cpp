#include "ImageFetcher.h"

#include <curl/curl.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Trace.h"
#include "engine/render/Image.h"
#include "entry/HostEntry.h"

namespace {

struct Download {
    FILE* file;
    long written;
    bool tooLarge;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
    if (download->written + long(bytes) > ImageFetcher::kMaxBodyBytes) {
        download->tooLarge = true;
        return 0;  // stops the transfer
    }
    download->written += long(bytes);
    return std::fwrite(data, 1, bytes, download->file);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Whether the file is a whole picture the library can show: a cut or mistyped body is no picture,
// and a cache that keeps it would keep the tile empty on every later run. Decoded small: only
// whether it decodes matters here.
bool decodes(const std::string& path) {
    engine::Image image;
    return image.initWithImageFile(path, 16, 16);
}

// Half downloads of a host that was killed: never renamed into place, so never read; just litter.
void removeLeftovers(const std::string& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name.find(".part") != std::string::npos) std::remove((dir + "/" + name).c_str());
    }
    ::closedir(folder);
}

}  // namespace

ImageFetcher::ImageFetcher(std::string cacheDir) : mCacheDir(std::move(cacheDir)) {
    ::mkdir(mCacheDir.c_str(), 0755);
    removeLeftovers(mCacheDir);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (int i = 0; i < kThreads; ++i) mThreads.emplace_back(&ImageFetcher::run, this);
}

ImageFetcher::~ImageFetcher() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads) thread.join();
    // Every request gets its end, also the ones nobody downloaded, and the ones done after them.
    for (const Job& job : mQueue) mDone.emplace(job.sequence, Result{job.handle, false, ""});
    for (auto& done : mDone) {
        if (done.second.ok) hostImageReady(done.second.handle, done.second.path);
        hostImageRequestFinished(done.second.handle);
    }
}

void ImageFetcher::fetch(int64_t requestHandle, const std::string& url) {
    ++mOutstanding;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back({requestHandle, url, mNextSequence++});
    }
    mWake.notify_one();
}

std::string ImageFetcher::cachePath(const std::string& url) const {
    // FNV-1a, 64 bits: the address alone decides the name, so a cached file is found again.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    std::string extension;
    std::string path = url.substr(0, url.find_first_of("?#"));
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos && path.size() - dot <= 5) {
        extension = path.substr(dot);
        for (char c : extension.substr(1)) {
            if (!std::isalnum(static_cast<unsigned char>(c))) extension.clear();
        }
    }
    return mCacheDir + "/" + name + extension;
}

void ImageFetcher::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mQuit || !mQueue.empty(); });
            if (mQuit) return;
            job = std::move(mQueue.front());
            mQueue.pop_front();
        }
        handle(job);
    }
}

void ImageFetcher::handle(const Job& job) {
    std::string path = cachePath(job.url);
    bool cached = fileExists(path);
    bool dropped = false;
    if (cached && !decodes(path)) {
        // Cached by an older host, or damaged on disk: fetched again rather than kept for good.
        std::remove(path.c_str());
        cached = false;
        dropped = true;
    }
    std::string error;
    bool ok = cached || download(job.url, path, error);
    {
        // Written before the report: once reported, the driver may take the frame's lines.
        TraceLine line("image");
        line.num("request", static_cast<double>(job.handle)).str("url", job.url).flag("ok", ok).flag("cached", cached);
        if (dropped) line.flag("dropped", true);
        if (ok) {
            line.str("path", path);
        } else {
            line.str("error", error);
        }
    }
    report(job.sequence, Result{job.handle, ok, ok ? path : std::string()});
}

void ImageFetcher::report(uint64_t sequence, Result result) {
    std::lock_guard<std::mutex> lock(mReportMutex);
    mDone.emplace(sequence, std::move(result));
    for (auto next = mDone.find(mNextReport); next != mDone.end(); next = mDone.find(mNextReport)) {
        if (next->second.ok) hostImageReady(next->second.handle, next->second.path);
        hostImageRequestFinished(next->second.handle);
        mDone.erase(next);
        ++mNextReport;
        --mOutstanding;  // only once its reports are queued
    }
}

bool ImageFetcher::download(const std::string& url, const std::string& path, std::string& error) {
    // Only web addresses: a request naming a local file or another scheme is not fetched.
    if (!isHttpUrl(url)) {
        error = "not an http(s) address";
        return false;
    }
    std::string temporary = path + ".part" + std::to_string(reinterpret_cast<uintptr_t>(&error));
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temporary;
        return false;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        std::fclose(file);
        std::remove(temporary.c_str());
        error = "curl_easy_init failed";
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    Download body{file, 0, false};
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    bool written = std::fclose(file) == 0;
    if (body.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        error = "body over " + std::to_string(kMaxBodyBytes) + " bytes";
        std::remove(temporary.c_str());
        return false;
    }
    if (result != CURLE_OK || !written) {
        error = result != CURLE_OK ? (errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)) : "write failed";
        std::remove(temporary.c_str());
        return false;
    }
    // Only a complete success reply whose body is a picture goes into the cache.
    if (status < 200 || status > 299) {
        error = "HTTP " + std::to_string(status);
        std::remove(temporary.c_str());
        return false;
    }
    if (!decodes(temporary)) {
        error = "not a picture (HTTP " + std::to_string(status) + ")";
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot rename into the cache";
        return false;
    }
    return true;
}
