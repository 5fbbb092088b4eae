#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value store shared with the host: one SQLite table in WAL mode,
// data(key TEXT PRIMARY KEY, value TEXT); integers and booleans are stored as their decimal text
// ("true"/"false" for booleans), and a host that writes INTEGER values is read just as well.
// A set is committed at once when the file is free; while another writer holds it locked the
// values wait in memory and a writer thread of the store commits them, in order, once it is free,
// so the caller never waits on the file. Every get returns what was set last, else reads
// through SQLite, so values another process wrote are seen at once. flush() waits (bounded) until
// everything set before it is committed and synced; closing the store flushes.
// A read-only file is read and sets stay in memory; a file that cannot be opened (corrupt, no
// folder) or written is logged once, reads fall back to the defaults and sets stay in memory; a
// table that is not the store's own is moved aside with its file and a new store is made.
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

    struct Pending {
        bool present;  // false: deleted
        std::string value;
        uint64_t sequence;
    };
    enum class Commit { Done, Busy, Failed };

    void open();
    bool openWritable();
    bool openReadOnly();
    bool moveAside();
    void closeAll();
    void fail(const char* what, sqlite3* db);
    // Stored text for key; false when absent.
    bool readValue(const std::string& key, std::string& out);
    void setValue(const std::string& key, bool present, std::string value);
    void writerLoop();
    // Commits everything pending in one transaction, waiting at most busyTimeoutMs on another
    // writer's lock; the caller holds _writeMutex.
    Commit commitPending(int busyTimeoutMs);
    Commit commit(const std::vector<std::pair<std::string, Pending>>& batch);

    std::string _path;
    // Reads on the callers' threads, under _readMutex; the writer thread alone uses _writeDb.
    std::mutex _readMutex;
    sqlite3* _readDb = nullptr;
    sqlite3_stmt* _select = nullptr;
    // A set commits at once on its own thread when the file is free and no commit runs (try-lock);
    // otherwise the writer thread commits it, retrying while another writer holds the file.
    std::mutex _writeMutex;
    sqlite3* _writeDb = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;

    mutable std::mutex _mutex;  // everything below; never held across a call into SQLite
    std::condition_variable _wake;     // the writer: work, a flush or the end
    std::condition_variable _settled;  // flush(): a commit or a failure
    // Values set and not yet committed (or never, without a writable file); they win over the file.
    std::unordered_map<std::string, Pending> _pending;
    // The last value read or committed for each key: answers a read while the file is busy.
    std::unordered_map<std::string, std::string> _known;
    uint64_t _sequence = 0;
    uint64_t _flushRequested = 0;
    uint64_t _flushDone = 0;
    bool _writable = false;  // the writer thread commits
    bool _stopping = false;
    bool _failed = false;
    bool _busyLogged = false;
    int _commitsSinceCheckpoint = 0;  // the writer thread checkpoints, never a caller
    std::thread _writer;
};

}  // namespace engine
