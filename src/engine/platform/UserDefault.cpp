#include "engine/platform/UserDefault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

UserDefault* s_instance = nullptr;
std::mutex s_instanceMutex;
std::string s_filePath;  // guarded by s_instanceMutex

// Waits this long for the host's writes to the same file before giving up on one statement.
constexpr int kBusyTimeoutMs = 2000;

std::string defaultFilePath() {
    if (const char* env = std::getenv("NIMBUS_PREFERENCES"); env && *env) return env;
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance) {
        if (s_filePath.empty()) s_filePath = defaultFilePath();
        s_instance = new UserDefault(s_filePath);
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    delete s_instance;
    s_instance = nullptr;
}

void UserDefault::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    s_filePath = path;
}

std::string UserDefault::getFilePath() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    return s_filePath.empty() ? defaultFilePath() : s_filePath;
}

UserDefault::UserDefault(const std::string& path) : _path(path) {
    if (!open()) close();
}

UserDefault::~UserDefault() {
    flush();
    close();
}

bool UserDefault::open() {
    size_t slash = _path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) FileUtils::getInstance()->createDirectory(_path.substr(0, slash));

    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        fail("open");
        return false;
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // WAL: readers (the host) never block the writer and a killed writer leaves a consistent file.
    // synchronous=NORMAL keeps every commit across a killed process; flush() syncs for power loss.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT);";
    if (sqlite3_exec(_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("set up");
        return false;
    }
    if (sqlite3_prepare_v2(_db, "SELECT value FROM data WHERE key = ?1;", -1, &_select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2);", -1, &_upsert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(_db, "DELETE FROM data WHERE key = ?1;", -1, &_delete, nullptr) != SQLITE_OK) {
        fail("prepare statements for");
        return false;
    }
    return true;
}

void UserDefault::close() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void UserDefault::fail(const char* what) {
    if (_failed) return;
    _failed = true;
    log("UserDefault: cannot %s %s (%s); preferences are kept in memory for this run", what, _path.c_str(),
        _db ? sqlite3_errmsg(_db) : "out of memory");
}

bool UserDefault::isPersistent() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _db && _memory.empty();
}

bool UserDefault::readValue(const std::string& key, std::string& out) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto memory = _memory.find(key);
    if (memory != _memory.end()) {
        if (!memory->second.present) return false;
        out = memory->second.value;
        return true;
    }
    if (!_select) return false;
    bool found = false;
    sqlite3_bind_text(_select, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(_select, 0);
        if (text) {
            out.assign(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(_select, 0)));
            found = true;
        }
    } else if (rc != SQLITE_DONE) {
        fail("read");
    }
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return found;
}

void UserDefault::writeValue(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_upsert) {
        sqlite3_bind_text(_upsert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(_upsert, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(_upsert);
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
        if (rc == SQLITE_DONE) {
            _memory.erase(key);
            return;
        }
        fail("write");
    }
    _memory[key] = MemoryValue{true, value};
}

void UserDefault::removeValue(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_delete) {
        sqlite3_bind_text(_delete, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(_delete);
        sqlite3_reset(_delete);
        sqlite3_clear_bindings(_delete);
        if (rc == SQLITE_DONE) {
            _memory.erase(key);
            return;
        }
        fail("delete from");
    }
    _memory[key] = MemoryValue{false, std::string()};
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string value;
    return readValue(key, value) ? value : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return defaultValue;
    return int(value);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    return float(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? defaultValue : value;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { writeValue(key, value); }

void UserDefault::setIntegerForKey(const std::string& key, int value) { writeValue(key, std::to_string(value)); }

void UserDefault::setFloatForKey(const std::string& key, float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    writeValue(key, text);
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    char text[40];
    std::snprintf(text, sizeof(text), "%.17g", value);
    writeValue(key, text);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { writeValue(key, value ? "true" : "false"); }

void UserDefault::deleteValueForKey(const std::string& key) { removeValue(key); }

void UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_db || !_upsert) return;
    // Every set is committed already; move the log into the main file and sync it, so the values
    // also survive a power cut. A reader holding the file open only shortens the checkpoint.
    sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace engine
