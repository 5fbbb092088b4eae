/*
 * Resolves relative file names against an ordered list of folders, and reads, writes and removes
 * files through POSIX and C stdio calls. Reads go through fullPathForFilename; writes, folder
 * creation and removal use the path exactly as given. The mutex guards the search path list, and
 * it is free again before a file is opened for reading. Failures come back as an empty result or
 * false, so a caller cannot tell a missing file from an empty one by the data alone.
 */
#include "engine/core/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

FileUtils* s_instance = nullptr;

// An empty path stays empty, because adding a slash would turn it into the root folder.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives "".
// The root is its own parent, so code that climbs needs a stop for it.
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string executableDirectory() {
    char buffer[4096];
    // readlink does not terminate the text, so one byte is held back for the zero written below.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return "";
    buffer[length] = '\0';
    return parentOf(buffer);
}

// The default assets folder: explicit setting, then the installed layout, then a source checkout
// (developer builds run from the build tree).
std::string defaultAssetsPath() {
    if (const char* env = std::getenv("NIMBUS_ASSETS"); env && *env) return withTrailingSlash(env);
    std::string exeDir = executableDirectory();
    if (!exeDir.empty()) {
        for (const char* relative : {"/assets", "/../share/nimbus/assets"}) {
            if (isDirectory(exeDir + relative)) return withTrailingSlash(exeDir + relative);
        }
    }
    // This file is src/engine/core/FileUtils.cpp: four levels below the source root.
    std::string root = __FILE__;
    // With /r/src/engine/core/FileUtils.cpp the steps give /r/src/engine/core, /r/src/engine,
    // /r/src and then /r. A relative __FILE__ does not end as an absolute path, and the check
    // below rejects it.
    for (int level = 0; level < 4 && !root.empty(); ++level) root = parentOf(root);
    if (FileUtils::isAbsolutePath(root) && isDirectory(root + "/assets")) return root + "/assets/";
    // Last resort: relative, so it depends on the working directory of the process.
    return "assets/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Created on the main thread at start-up, before the loader thread exists.
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

// Pointers obtained from getInstance() earlier dangle after this, so no other thread may still be
// using the instance.
void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FileUtils::FileUtils() { _searchPaths.push_back(defaultAssetsPath()); }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::string entry = withTrailingSlash(path);
    std::lock_guard<std::mutex> lock(_mutex);
    // The search compares the form with the slash added, so "data" and "data/" count as one entry.
    auto existing = std::find(_searchPaths.begin(), _searchPaths.end(), entry);
    if (existing != _searchPaths.end()) {
        if (!front) return;
        _searchPaths.erase(existing);  // moves to the front
    }
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), entry);
    } else {
        _searchPaths.push_back(entry);
    }
}

// Replaces the whole list, the default assets folder included. Empty entries are skipped, but
// unlike addSearchPath duplicates are kept.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const std::string& path : paths) {
        if (!path.empty()) _searchPaths.push_back(withTrailingSlash(path));
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return filename;
    // Held during the file checks as well, so the list cannot change under the loop. The mutex is
    // not recursive: calling another method that locks it from here would deadlock.
    std::lock_guard<std::mutex> lock(_mutex);
    for (const std::string& searchPath : _searchPaths) {
        std::string candidate = searchPath + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    // The second check matters for absolute paths, which come back from the lookup without being
    // tested.
    return !path.empty() && isRegularFile(path);
}

bool FileUtils::isDirectoryExist(const std::string& path) const { return isDirectory(path); }

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> data;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return data;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return data;
    unsigned char buffer[64 * 1024];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) data.insert(data.end(), buffer, buffer + count);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // The part already read is dropped so that callers never get a truncated file.
    if (std::ferror(file)) {
        log("FileUtils: read error in %s", path.c_str());
        data.clear();
    }
    std::fclose(file);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<unsigned char> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeDataToFile(std::vector<unsigned char>(data.begin(), data.end()), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    // A reader (or a crash) never sees half a file: write beside it, then rename over it.
    static std::atomic<unsigned> sequence{0};
    // The process id keeps two processes apart and the counter keeps writes within this one apart.
    // Staying in the same folder keeps both names on one file system, which rename needs.
    std::string temporary = fullPath + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++sequence);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // The call stands before && so that it runs even after a failed write; fclose below must
    // likewise run to free the handle. Buffered bytes may reach the disk only here, so a full disk
    // can first show up at these two steps.
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), fullPath.c_str()) != 0) ok = false;
    // Whatever step failed, the file previously at fullPath has not been replaced; only the
    // temporary is removed.
    if (!ok) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
    }
    return ok;
}

// A variable that is set but empty counts as unset and the next choice is tried. For example,
// XDG_DATA_HOME=/data gives "/data/nimbus/".
std::string FileUtils::getWritablePath() const {
    std::string path;
    if (const char* env = std::getenv("NIMBUS_WRITABLE_PATH"); env && *env) {
        path = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        path = std::string(xdg) + "/nimbus";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        path = std::string(home) + "/.local/share/nimbus";
    } else {
        path = "/tmp/nimbus";
    }
    path = withTrailingSlash(path);
    createDirectory(path);
    return path;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    // Without dropping the slash, the parent of "/a/b/" would come out as "/a/b", the same folder,
    // instead of "/a".
    std::string parent = parentOf(path.back() == '/' ? path.substr(0, path.size() - 1) : path);
    // Missing parents are made first, from the top down. An empty parent means a single relative
    // name, created in the working directory; the comparison with path ends the recursion at the
    // root.
    if (!parent.empty() && parent != path && !isDirectory(parent) && !createDirectory(parent)) return false;
    // EEXIST can mean that another thread or process made the folder after the check above, or
    // that a plain file has the name; isDirectory decides which.
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return isDirectory(path);
    return false;
}

bool FileUtils::removeFile(const std::string& path) const { return !path.empty() && ::unlink(path.c_str()) == 0; }

}  // namespace engine
