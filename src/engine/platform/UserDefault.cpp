/*
 * Keeps preferences in a SQLite table, with an in-memory layer that lets callers go on while the
 * file is locked. A set goes into _pending and is committed on the caller's thread if that works
 * at once; otherwise writerLoop() retries it. A get looks in _pending, then in the file, then in
 * _known when the file cannot answer. _writeMutex guards the writing connection, _readMutex the
 * reading one and _mutex the shared state; _mutex is taken last and released before SQLite runs a
 * statement. The store must be opened before the writer thread starts, and that thread must be
 * joined before the connections close.
 */
#include "engine/platform/UserDefault.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/core/FileUtils.h"

namespace engine {

namespace {

// Guarded by s_instanceMutex, like the path below.
UserDefault* s_instance = nullptr;
std::mutex s_instanceMutex;
std::string s_filePath;  // guarded by s_instanceMutex

// The writer thread waits this long on another writer's lock before it tries again later, from
// kFirstRetryMs doubling up to kLastRetryMs; a read waits at most kReadBusyTimeoutMs, a small share
// of a 16.7 ms frame, and then answers with the last value it saw.
constexpr int kWriterBusyTimeoutMs = 100;
constexpr int kFirstRetryMs = 20;
constexpr int kLastRetryMs = 1000;
constexpr int kReadBusyTimeoutMs = 2;
// Commits on the callers' threads leave the checkpoint (a sync) to the writer thread this often.
constexpr int kCommitsPerCheckpoint = 200;
// flush() and closing wait at most this long for a locked file.
constexpr int kFlushWaitMs = 3000;

std::string defaultFilePath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("NIMBUS_PREFERENCES"); env && *env) return env;
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance) {
        // The default is stored on first use, so a later change of the environment has no effect
        // on reopening. Passing an empty path to setFilePath() brings the default back.
        if (s_filePath.empty()) s_filePath = defaultFilePath();
        s_instance = new UserDefault(s_filePath);
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    // The destructor flushes, so this can take up to kFlushWaitMs for a locked file, and
    // getInstance() on another thread waits meanwhile. Pointers handed out earlier become invalid.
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
    open();
    // The thread starts after open() because it uses the connection and statements made there.
    // _writable does not change after this point, which is why setValue() can read it without the
    // lock.
    if (_writable) _writer = std::thread(&UserDefault::writerLoop, this);
}

UserDefault::~UserDefault() {
    flush();
    {
        // Set under the mutex so that the writer cannot check its condition, miss the change and
        // then sleep through the notification.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_writer.joinable()) _writer.join();
    // The writer has been joined, so what is left in _pending is final. After a failure fail() has
    // already logged, and this message is skipped.
    if (_writable && !_failed && !_pending.empty())
        log("UserDefault: %zu values set could not be committed to %s before closing (locked by another writer)",
            _pending.size(), _path.c_str());
    closeAll();
}

namespace {

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The rows of a one-column-or-more query, as text.
std::vector<std::vector<std::string>> rows(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* statement = nullptr;
    // A query that cannot be prepared gives no rows, just like an empty result. schemaOf()
    // therefore runs its first query by hand, where the difference matters.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return out;
}

// What schemaOf() found: no data table, a usable one, one with the wrong columns or key, or a file
// whose schema could not be queried.
enum class Schema { Absent, Own, Foreign, Unreadable };

// Whether a unique index of the data table covers the key column alone.
bool keyHasUniqueIndex(sqlite3* db) {
    for (const auto& index : rows(db, "PRAGMA index_list(data);")) {
        if (index.size() < 3 || index[2] != "1") continue;  // seq, name, unique
        std::string name;
        // Quotes in the index name are doubled so that it stays one quoted identifier: a"b becomes
        // a""b.
        for (char c : index[1]) name += c == '"' ? std::string("\"\"") : std::string(1, c);
        const auto columns = rows(db, "PRAGMA index_info(\"" + name + "\");");
        // An index over key and a second column would allow repeated keys, so exactly one column
        // is required.
        if (columns.size() == 1 && columns[0].size() >= 3 && columns[0][2] == "key") return true;
    }
    return false;
}

// The table must have key and value columns and a key that is unique on its own: without that,
// INSERT OR REPLACE adds rows while reads keep returning the old one.
Schema schemaOf(sqlite3* db) {
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'data';", -1,
                           &probe, nullptr) != SQLITE_OK)
        return Schema::Unreadable;
    // Opening a database does not read it yet, so damage or a lock may first show in this step.
    // count(*) yields a row even when it counts nothing, so anything but SQLITE_ROW is an error,
    // not an absent table.
    const int step = sqlite3_step(probe);
    const bool present = step == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (step != SQLITE_ROW) return Schema::Unreadable;
    if (!present) return Schema::Absent;

    bool hasKey = false, hasValue = false, keyIsPrimary = false;
    int primaryColumns = 0;
    for (const auto& column : rows(db, "PRAGMA table_info(data);")) {
        if (column.size() < 6) continue;  // cid, name, type, notnull, default, pk
        // The pk field is 0 outside the primary key and otherwise the column's position in it.
        // PRIMARY KEY(key, lang) gives primaryColumns = 2, so key is not unique by itself and a
        // separate unique index has to prove it.
        const bool primary = column[5] != "0";
        primaryColumns += primary;
        hasKey = hasKey || column[1] == "key";
        if (column[1] == "key") keyIsPrimary = primary;
        hasValue = hasValue || column[1] == "value";
    }
    if (!hasKey || !hasValue) return Schema::Foreign;
    if (keyIsPrimary && primaryColumns == 1) return Schema::Own;
    return keyHasUniqueIndex(db) ? Schema::Own : Schema::Foreign;
}

bool fileExists(const std::string& path) {
    // Tests by opening for reading, so a file that exists but cannot be read counts as missing.
    // The read-only fallback needs a readable file.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

// Errors that mean "this file may be read but not written here".
bool isReadOnlyError(sqlite3* db) {
    // Extended codes keep the primary code in the low byte: 1032 & 0xff is 8, SQLITE_READONLY.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM;
}

sqlite3* openForWriting(const std::string& path) {
    sqlite3* db = nullptr;
    // SQLite normally hands back a handle even when opening fails. The caller reads the error from
    // it and must still close it.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    return db;
}

}  // namespace

void UserDefault::open() {
    size_t slash = _path.find_last_of('/');
    // For "/data/p.sqlite" this creates "/data". A bare file name, or a file directly under the
    // root, has no folder to create.
    if (slash != std::string::npos && slash > 0) FileUtils::getInstance()->createDirectory(_path.substr(0, slash));
    if (openWritable()) {
        _writable = true;
        return;
    }
    // Drops half-opened handles before the read-only attempt reuses _readDb. That attempt is made
    // only if openWritable() returned false without calling fail(), meaning the file may be
    // readable but not writable.
    closeAll();
    if (!_failed && openReadOnly()) return;
    closeAll();
}

bool UserDefault::openWritable() {
    _writeDb = openForWriting(_path);
    if (sqlite3_errcode(_writeDb) != SQLITE_OK) {
        // A folder we may read but not write: the file may still be read.
        if (!(isReadOnlyError(_writeDb) && fileExists(_path))) fail("open", _writeDb);
        return false;
    }
    // SQLite may open a write-protected file read-only without an error, so the mode has to be
    // asked for.
    if (sqlite3_db_readonly(_writeDb, "main") == 1) return false;
    sqlite3_busy_timeout(_writeDb, kWriterBusyTimeoutMs);
    // Checked before anything is written, so that a foreign file is moved aside as it was.
    Schema schema = schemaOf(_writeDb);
    if (schema == Schema::Foreign) {
        if (!moveAside()) return false;
        // The old name is free now, so this creates an empty file, which then takes the same path
        // as a new store.
        _writeDb = openForWriting(_path);
        sqlite3_busy_timeout(_writeDb, kWriterBusyTimeoutMs);
        schema = Schema::Absent;
    }
    if (schema == Schema::Unreadable) {
        if (!isReadOnlyError(_writeDb)) fail("set up", _writeDb);
        return false;
    }
    // WAL: readers (the host) never block the writer and a killed writer leaves a consistent file.
    // synchronous=NORMAL keeps every commit across a killed process; flush() syncs for power loss.
    if (!exec(_writeDb, "PRAGMA journal_mode=WAL;") || !exec(_writeDb, "PRAGMA synchronous=NORMAL;") ||
        !exec(_writeDb, "PRAGMA wal_autocheckpoint=0;") ||
        !exec(_writeDb, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT);")) {
        if (!isReadOnlyError(_writeDb)) fail("set up", _writeDb);
        return false;
    }
    // Prepared after the table has been created, since SQLite resolves table names when it
    // prepares a statement. Both statements are reused for each commit.
    if (sqlite3_prepare_v2(_writeDb, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2);", -1, &_upsert,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_writeDb, "DELETE FROM data WHERE key = ?1;", -1, &_delete, nullptr) != SQLITE_OK) {
        fail("prepare statements for", _writeDb);
        return false;
    }
    // The readers' own connection: a read waits on the file for at most a small share of a frame.
    if (sqlite3_open_v2(_path.c_str(), &_readDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(_readDb, "SELECT value FROM data WHERE key = ?1;", -1, &_select, nullptr) != SQLITE_OK) {
        fail("read", _readDb);
        return false;
    }
    sqlite3_busy_timeout(_readDb, kReadBusyTimeoutMs);
    return true;
}

bool UserDefault::openReadOnly() {
    // A WAL file in a folder we cannot write has no shared-memory file to read through: the file
    // is then read as it is (immutable), which is what it is for this run.
    const std::string uris[] = {"file:" + _path + "?mode=ro", "file:" + _path + "?immutable=1"};
    // The ordinary read-only mode comes first because it respects locks and sees later changes;
    // immutable does neither.
    for (const std::string& uri : uris) {
        if (sqlite3_open_v2(uri.c_str(), &_readDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX,
                            nullptr) == SQLITE_OK) {
            // The first form can open and still fail on the first query. That gives Unreadable,
            // and the loop goes on to the second form.
            const Schema schema = schemaOf(_readDb);
            if (schema == Schema::Own &&
                sqlite3_prepare_v2(_readDb, "SELECT value FROM data WHERE key = ?1;", -1, &_select, nullptr) ==
                    SQLITE_OK) {
                sqlite3_busy_timeout(_readDb, kReadBusyTimeoutMs);
                log("UserDefault: %s is read-only; values are read from it and sets are kept in memory for this run",
                    _path.c_str());
                return true;
            }
            // The file was readable but has no usable table, so the other form would not help.
            // open() closes the handle.
            if (schema == Schema::Foreign || schema == Schema::Absent) {
                fail(schema == Schema::Foreign ? "use the foreign table of read-only" : "find the table of read-only",
                     _readDb);
                return false;
            }
        }
        sqlite3_close_v2(_readDb);
        _readDb = nullptr;
    }
    fail("open", nullptr);
    return false;
}

bool UserDefault::moveAside() {
    // The connection is closed first so that it does not stay attached to the renamed file.
    sqlite3_close_v2(_writeDb);
    _writeDb = nullptr;
    std::string aside;
    for (int n = 1; n < 100; ++n) {
        // The names tried are ".foreign", ".foreign2" and so on up to ".foreign99". With all of
        // them taken, aside stays empty and the store fails instead of replacing a file.
        const std::string candidate = _path + (n == 1 ? ".foreign" : ".foreign" + std::to_string(n));
        if (!fileExists(candidate)) {
            aside = candidate;
            break;
        }
    }
    if (aside.empty() || std::rename(_path.c_str(), aside.c_str()) != 0) {
        fail("move aside the foreign table of", nullptr);
        return false;
    }
    // The log belongs to the old file; the shared-memory index is rebuilt from it.
    std::rename((_path + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((_path + "-shm").c_str());
    log("UserDefault: %s holds a table \"data\" that is not a preference store (no unique key); kept it as %s "
        "and started a new store",
        _path.c_str(), aside.c_str());
    return true;
}

void UserDefault::closeAll() {
    // Statements are finalized before their connections close. The pointers are then cleared and
    // null ones are harmless here, so open() and the destructor can call this repeatedly.
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_readDb) sqlite3_close_v2(_readDb);
    if (_writeDb) sqlite3_close_v2(_writeDb);
    _readDb = _writeDb = nullptr;
}

void UserDefault::fail(const char* what, sqlite3* db) {
    // The first failure is the one logged, and _failed is not cleared again for this instance.
    // commitPending() calls this with _mutex held, so it must not lock it.
    if (_failed) return;
    _failed = true;
    log("UserDefault: cannot %s %s (%s); preferences are kept in memory for this run", what, _path.c_str(),
        db ? sqlite3_errmsg(db) : "no database");
}

bool UserDefault::isPersistent() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Also false for a read-only file, even though its values are read.
    return _writable && !_failed;
}

bool UserDefault::readValue(const std::string& key, std::string& out) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto pending = _pending.find(key);
        if (pending != _pending.end()) {
            // A pending deletion hides the row that may still be in the file.
            if (!pending->second.present) return false;
            out = pending->second.value;
            return true;
        }
    }
    std::lock_guard<std::mutex> readLock(_readMutex);
    // Without a usable file there is no statement, and the getter returns its default.
    if (!_select) return false;
    bool found = false;
    sqlite3_bind_text(_select, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(_select, 0);
        if (text) {
            // Asking for the text first converts an INTEGER value, so the byte count that follows
            // is that of the text. The copy is made before the reset, which invalidates the
            // pointer.
            out.assign(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(_select, 0)));
            found = true;
        }
    }
    // Resetting ends the read, so that the next get sees newer commits and no old snapshot is held
    // open.
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    std::lock_guard<std::mutex> lock(_mutex);
    // SQLITE_DONE means that the key is absent. It is dropped from _known, so a value deleted by
    // another process does not come back while the file is busy.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (found)
            _known[key] = out;
        else
            _known.erase(key);
        return found;
    }
    // Busy (another writer's lock) or a read error: the last value seen rather than the default.
    auto known = _known.find(key);
    if (known == _known.end()) return false;
    out = known->second;
    return true;
}

void UserDefault::setValue(const std::string& key, bool present, std::string value) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A newer set replaces one still waiting for the same key. The sequence number lets
        // commitPending() tell the two apart.
        _pending[key] = Pending{present, std::move(value), ++_sequence};
    }
    if (!_writable) return;
    // Busy also stands for a commit not attempted because another thread holds _writeMutex; either
    // way the writer is woken.
    Commit result = Commit::Busy;
    {
        std::unique_lock<std::mutex> writing(_writeMutex, std::try_to_lock);
        // A timeout of 0 makes a locked file return at once instead of holding up the caller.
        if (writing.owns_lock()) result = commitPending(0);
    }
    if (result != Commit::Done) _wake.notify_one();
}

UserDefault::Commit UserDefault::commitPending(int busyTimeoutMs) {
    std::vector<std::pair<std::string, Pending>> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_failed || _pending.empty()) return _failed ? Commit::Failed : Commit::Done;
        // Works on a copy so that sets and gets can go on while SQLite writes.
        batch.assign(_pending.begin(), _pending.end());
    }
    // Callers and the writer share this connection with different timeouts, so it is set before
    // each commit.
    sqlite3_busy_timeout(_writeDb, busyTimeoutMs);
    const Commit result = commit(batch);
    std::lock_guard<std::mutex> lock(_mutex);
    switch (result) {
        case Commit::Done:
            for (auto& [key, written] : batch) {
                if (written.present)
                    _known[key] = written.value;
                else
                    _known.erase(key);
                auto now = _pending.find(key);
                // If a key is committed with sequence 7 and set again as 8 meanwhile, the entry
                // stays and 8 goes into a later commit.
                if (now != _pending.end() && now->second.sequence == written.sequence) _pending.erase(now);
            }
            if (_busyLogged) log("UserDefault: %s is free again; the waiting values are committed", _path.c_str());
            _busyLogged = false;
            // Automatic checkpoints are off on this connection, so the writer is woken to run one.
            if (++_commitsSinceCheckpoint >= kCommitsPerCheckpoint) _wake.notify_one();
            break;
        case Commit::Busy:
            // Logged once per locked period, not for each retry.
            if (!_busyLogged)
                log("UserDefault: %s is locked by another writer; %zu values wait in memory and are retried",
                    _path.c_str(), _pending.size());
            _busyLogged = true;
            break;
        case Commit::Failed:
            // The batch stays in _pending, so gets still return these values.
            fail("write", _writeDb);
            break;
    }
    return result;
}

void UserDefault::writerLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    auto retryDelay = std::chrono::milliseconds(kFirstRetryMs);
    bool retrying = false;
    for (;;) {
        // The reasons that cut a retry delay short. New values alone are not among them, so sets
        // made during a lock do not speed up the retries. An unfinished flush is, so retries then
        // follow each other with just the busy timeout between them.
        const auto asked = [this] {
            return _stopping || _flushRequested != _flushDone || _commitsSinceCheckpoint >= kCommitsPerCheckpoint;
        };
        if (retrying)
            _wake.wait_for(lock, retryDelay, asked);
        else
            _wake.wait(lock, [&] { return asked() || (!_pending.empty() && !_failed); });
        // Read before the commit, so each value set ahead of this request is covered. If request 4
        // arrives while 3 is being served, _flushDone becomes 3 and the loop runs again for 4.
        const uint64_t flushTarget = _flushRequested;
        const bool checkpoint = flushTarget != _flushDone || _commitsSinceCheckpoint >= kCommitsPerCheckpoint;
        lock.unlock();
        Commit result;
        {
            std::lock_guard<std::mutex> writing(_writeMutex);
            result = commitPending(kWriterBusyTimeoutMs);
            // Move the log into the main file and sync it, so the values also survive a power cut.
            if (result == Commit::Done && checkpoint)
                sqlite3_wal_checkpoint_v2(_writeDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
        if (result == Commit::Done && checkpoint) _commitsSinceCheckpoint = 0;
        retrying = result == Commit::Busy;
        // The delay doubles before it is first used, so the waits are 40, 80, 160, 320, 640 and
        // then 1000 ms. A result other than Busy starts over.
        retryDelay = retrying ? std::min(retryDelay * 2, std::chrono::milliseconds(kLastRetryMs))
                              : std::chrono::milliseconds(kFirstRetryMs);
        // A failure also answers the flush, since waiting longer would not help. Busy leaves the
        // request open.
        if (result != Commit::Busy) _flushDone = flushTarget;
        _settled.notify_all();
        // Closing: flush() has waited already; one last attempt above, then no more.
        if (_stopping || _failed) return;
    }
}

// BEGIN IMMEDIATE takes the write lock before the first row, so another writer's lock normally
// shows up there, with nothing to undo. Busy can be retried; other errors end writing for this
// instance.
UserDefault::Commit UserDefault::commit(const std::vector<std::pair<std::string, Pending>>& batch) {
    // One transaction for the batch: all of it or, when the file is busy, none of it, to retry.
    if (sqlite3_exec(_writeDb, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return (sqlite3_errcode(_writeDb) & 0xff) == SQLITE_BUSY ? Commit::Busy : Commit::Failed;
    for (const auto& [key, value] : batch) {
        sqlite3_stmt* statement = value.present ? _upsert : _delete;
        sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (value.present) sqlite3_bind_text(statement, 2, value.value.data(), int(value.value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(statement);
        // The result is saved first. The reset makes the statement usable for the next entry, and
        // clearing keeps no values from this one.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) {
            exec(_writeDb, "ROLLBACK;");
            return (rc & 0xff) == SQLITE_BUSY ? Commit::Busy : Commit::Failed;
        }
    }
    if (sqlite3_exec(_writeDb, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The code is read before ROLLBACK, which would overwrite it.
        const bool busy = (sqlite3_errcode(_writeDb) & 0xff) == SQLITE_BUSY;
        exec(_writeDb, "ROLLBACK;");
        return busy ? Commit::Busy : Commit::Failed;
    }
    return Commit::Done;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string value;
    return readValue(key, value) ? value : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would look like a new
    // one.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // "12abc" gives 12, while "abc" and "3000000000" give the default: one has no digits, the
    // other exceeds INT32_MAX.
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
    // Text after a leading number is ignored, so "1.5x" gives 1.5; text with no number gives the
    // default.
    return end == text.c_str() ? defaultValue : value;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    // Other texts, such as "yes" or "2", are not read as booleans.
    return defaultValue;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { setValue(key, true, value); }

void UserDefault::setIntegerForKey(const std::string& key, int value) { setValue(key, true, std::to_string(value)); }

void UserDefault::setFloatForKey(const std::string& key, float value) {
    char text[32];
    // Nine significant digits bring the same float back: 0.1f is stored as "0.100000001".
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    setValue(key, true, text);
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    char text[40];
    // A double needs 17 digits for the same: 0.1 is stored as "0.10000000000000001".
    std::snprintf(text, sizeof(text), "%.17g", value);
    setValue(key, true, text);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { setValue(key, true, value ? "true" : "false"); }

// Recorded as a pending entry without a value, so gets report the key as absent even before the
// row is deleted.
void UserDefault::deleteValueForKey(const std::string& key) { setValue(key, false, std::string()); }

void UserDefault::flush() {
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_writable || _failed) return;
    // Numbered requests let several threads flush at once, each waiting for its own number or a
    // later one. After a timeout the request stands, and the writer goes on trying.
    const uint64_t request = ++_flushRequested;
    _wake.notify_one();
    // Bounded: a file locked for good must not hang the exit; what waits stays in memory.
    if (!_settled.wait_for(lock, std::chrono::milliseconds(kFlushWaitMs),
                           [&] { return _flushDone >= request || _failed; }))
        log("UserDefault: %s stayed locked for %d ms; %zu values not yet committed", _path.c_str(), kFlushWaitMs,
            _pending.size());
}

}  // namespace engine
