#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Finds and reads the application's files. Relative names are looked up in the search paths, in
// order; the default search path is the "assets" folder (environment NIMBUS_ASSETS, else "assets"
// beside the executable, else the source tree's assets/). Safe to call from the loader thread.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Tests only: the next getInstance() starts again from the default search paths.
    static void destroyInstance();

    // Search paths are kept with a trailing '/'. front = true puts the path before the others (moving it
    // there when present); otherwise a path already present is not added again.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // Absolute paths come back unchanged; relative ones resolve against the search paths in order
    // to the first existing file; "" when nothing matches.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Whole-file reads through fullPathForFilename; empty when the file is missing or unreadable.
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writes the whole file at fullPath (replacing it atomically through a temporary beside it).
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;

    // Per-user folder for the application's own files, with a trailing '/', created on demand:
    // environment NIMBUS_WRITABLE_PATH, else $XDG_DATA_HOME/nimbus, else ~/.local/share/nimbus.
    std::string getWritablePath() const;
    // Creates the folder and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;

private:
    FileUtils();

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
};

}  // namespace engine
