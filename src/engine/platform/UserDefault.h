#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value store shared with the host: one SQLite table in WAL mode,
// data(key TEXT PRIMARY KEY, value TEXT); integers and booleans are stored as their decimal text
// ("true"/"false" for booleans), and a host that writes INTEGER values is read just as well.
// Every get reads through SQLite, so values another process wrote are seen at once; every set is
// committed at once (a killed process loses nothing that was set), and flush() also checkpoints and
// syncs it to disk. When the file cannot be opened or written (corrupt, read-only, no folder) that is
// logged once, reads fall back to the defaults, and sets are kept in memory so the application keeps
// working for the rest of the run.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store; the next getInstance() opens it again (tests reopen this way).
    static void destroyInstance();
    // The file to use; takes effect at the next open (call it before the first getInstance()).
    // Default: environment NIMBUS_PREFERENCES, else getWritablePath() + "UserDefault.sqlite".
    static void setFilePath(const std::string& path);
    static std::string getFilePath();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    void deleteValueForKey(const std::string& key);
    void flush();

    // False when the file could not be used and values live in memory only.
    bool isPersistent() const;

private:
    explicit UserDefault(const std::string& path);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool open();
    void close();
    void fail(const char* what);
    // Stored text for key; false when absent.
    bool readValue(const std::string& key, std::string& out);
    void writeValue(const std::string& key, const std::string& value);
    void removeValue(const std::string& key);

    mutable std::mutex _mutex;
    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _failed = false;
    // Values set or deleted while the file could not take them; they win over what the file holds.
    struct MemoryValue {
        bool present;
        std::string value;
    };
    std::unordered_map<std::string, MemoryValue> _memory;
};

}  // namespace engine
