/*
 * Tests the preference store against a real SQLite file, alone and together with a second
 * connection that plays the host application. The fixture gives each test its own folder and file
 * path, and reopen() closes the singleton and opens it again to show what reached the file.
 * Further tests cover a killed writer, files that cannot be used or written, a lock held by the
 * host and a table of another shape. Where a child process is forked, the store is destroyed
 * first, so that no SQLite handle is shared between the two processes.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using engine::UserDefault;

namespace {

// SQLite is linked into the engine only; the test reaches it in the loaded library to play the host,
// which opens the same file through a connection of its own.
template <typename F>
F* sqliteCall(const char* name) {
    // Searches the libraries already loaded into the process. A missing symbol aborts at once
    // instead of being called through a null pointer.
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol) std::abort();
    return reinterpret_cast<F*>(symbol);
}
// decltype takes the signature from sqlite3.h without needing the symbol at link time, and #name
// gives the text for the lookup, so the two cannot drift apart.
#define SQL(name) sqliteCall<decltype(name)>(#name)

class HostConnection {
public:
    explicit HostConnection(const std::string& path) {
        // Opened without the create flag, so the file must exist already: either the store has
        // opened it or the test has made an empty one.
        SQL(sqlite3_open_v2)(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
        // Lets a host statement wait up to two seconds while the store finishes a write of its
        // own.
        SQL(sqlite3_busy_timeout)(_db, 2000);
    }
    ~HostConnection() { SQL(sqlite3_close_v2)(_db); }
    bool exec(const std::string& sql) { return SQL(sqlite3_exec)(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Returns the first column of the last row. No row, a NULL or a failed statement all give an
    // empty string.
    std::string single(const std::string& sql) {
        std::string out;
        // SQLite takes a plain function pointer, so the lambda captures nothing and gets the
        // output string through the void pointer.
        auto collect = [](void* into, int, char** values, char**) {
            *static_cast<std::string*>(into) = values[0] ? values[0] : "";
            return 0;
        };
        SQL(sqlite3_exec)(_db, sql.c_str(), collect, &out, nullptr);
        return out;
    }

private:
    sqlite3* _db = nullptr;
};

// Collects the engine's log lines for as long as it lives. The sink is global and holds a pointer
// to this object, so only one capture can be active at a time, and the destructor removes it.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    size_t count(const std::string& part) const {
        size_t n = 0;
        // Adds one for each line that contains the part, however often it occurs in that line.
        for (const std::string& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        char pattern[] = "/tmp/nimbus-prefs-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/prefs.sqlite";
        UserDefault::setFilePath(path);
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, so no open database loses its files.
        UserDefault::destroyInstance();
        UserDefault::setFilePath("");
        std::filesystem::remove_all(dir);
    }
    // Pointers obtained before this call are dead afterwards, so callers continue with the
    // returned one.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string dir, path;
};

// The key closes a quoted literal and goes on with a statement of its own, so it comes back intact
// only if the store never lets key text become part of the SQL.
const std::string kHostileKey = "it's \"quoted\"'); DROP TABLE data; --";

}  // namespace

TEST_F(UserDefaultTest, ValuesRoundTripAndSurviveReopening) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("main_data", "{\"error\":0,\"data\":{\"名\":\"电影\"}}");
    store->setStringForKey("empty", "");
    store->setIntegerForKey("setting_key_quality", 2);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    store->setIntegerForKey("negative", -2147483647 - 1);
    store->setBoolForKey("flag", true);
    store->setFloatForKey("ratio", 0.25f);
    store->setDoubleForKey("precise", 0.1);
    store->setStringForKey(kHostileKey, "value with ' and \" and ; --");
    store->setStringForKey("gone", "soon");
    store->deleteValueForKey("gone");

    // The first pass reads before any flush, when a value may still be waiting to be written. The
    // flush and reopen at its end make the second pass read what the file holds.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same process, before flush" : "after reopening");
        EXPECT_EQ(store->getStringForKey("main_data", "x"), "{\"error\":0,\"data\":{\"名\":\"电影\"}}");
        EXPECT_EQ(store->getStringForKey("empty", "x"), "") << "an empty value is a value, not absent";
        EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 0), 2);
        EXPECT_EQ(store->getIntegerForKey("negative", 0), -2147483647 - 1);
        EXPECT_TRUE(store->getBoolForKey("flag", false));
        EXPECT_FLOAT_EQ(store->getFloatForKey("ratio", 0), 0.25f);
        EXPECT_DOUBLE_EQ(store->getDoubleForKey("precise", 0), 0.1);
        EXPECT_EQ(store->getStringForKey(kHostileKey, ""), "value with ' and \" and ; --");
        EXPECT_EQ(store->getStringForKey("gone", "default"), "default");
        store->flush();
        store = reopen();
    }
    EXPECT_TRUE(store->isPersistent());
    HostConnection host(path);
    // Nine keys were set and "gone" was deleted, which leaves eight rows.
    EXPECT_EQ(host.single("SELECT count(*) FROM data;"), "8") << "the hostile key must not have run as SQL";
}

TEST_F(UserDefaultTest, AbsentOrMalformedValuesGiveTheDefault) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("text", "not a number");
    store->setStringForKey("huge", "99999999999999");
    struct Case {
        const char* key;
        int integer;
        bool boolean;
    };
    // The defaults are 7 and true, so a failed conversion that quietly gave 0 or false would show.
    // "huge" consists of digits only but is beyond the range of int.
    const Case cases[] = {{"absent", 7, true}, {"text", 7, true}, {"huge", 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getIntegerForKey(c.key, c.integer), c.integer);
        EXPECT_EQ(store->getBoolForKey(c.key, c.boolean), c.boolean);
    }
    EXPECT_EQ(store->getStringForKey("absent"), "");
    EXPECT_EQ(store->getIntegerForKey("absent"), 0);
}

TEST_F(UserDefaultTest, ReadsSeeWhatTheHostWritesMeanwhile) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("main_data", "old");
    // Read once before the host writes, so a value remembered from this read would show up below
    // as a stale "old".
    EXPECT_EQ(store->getStringForKey("main_data"), "old");
    HostConnection host(path);
    ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('main_data', 'new');"));
    ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('update_version', '2.0.1');"));
    ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('soft_version', 3);"));
    EXPECT_EQ(store->getStringForKey("main_data"), "new");
    EXPECT_EQ(store->getStringForKey("update_version"), "2.0.1");
    EXPECT_EQ(store->getIntegerForKey("soft_version"), 3) << "an integer column reads as well";
    // In WAL mode readers and a writer do not block each other, which lets both sides use the file
    // at the same time.
    EXPECT_EQ(host.single("PRAGMA journal_mode;"), "wal");
}

TEST_F(UserDefaultTest, KilledWriterLosesNoFlushedValue) {
    UserDefault::destroyInstance();  // nothing of SQLite's may be open across fork
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        UserDefault* store = UserDefault::getInstance();
        for (int i = 0; i < 1000000; ++i) {
            // The value can be worked out from the index: 200 times one letter, with i = 27 giving
            // 'b'. The parent can therefore check each row without being sent the text.
            store->setStringForKey("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
            store->setIntegerForKey("last", i);
            store->flush();
            // The index is sent only after flush() has returned, so each number the parent reads
            // stands for a value that must survive the kill.
            if (write(pipeFds[1], &i, sizeof(i)) != sizeof(i)) break;
        }
        // Leaves without running the test framework's exit code or any destructors in the child.
        _exit(0);
    }
    // With the parent's copy of the write end closed, read() reports the end of the stream if the
    // child dies early, instead of waiting for ever.
    close(pipeFds[1]);
    int confirmed = -1, value = 0;
    while (confirmed < 300 && read(pipeFds[0], &value, sizeof(value)) == sizeof(value)) confirmed = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    // The child has a million rounds to do, so after about 300 it should still be writing when the
    // signal arrives.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer must die mid-stream, not finish";
    ASSERT_GE(confirmed, 300);

    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->isPersistent());
    // The child may have flushed more rounds than the parent has read, so the stored index can be
    // ahead of confirmed but never behind it.
    EXPECT_GE(store->getIntegerForKey("last", -1), confirmed);
    for (int i = 0; i <= confirmed; ++i) {
        ASSERT_EQ(store->getStringForKey("key" + std::to_string(i)), std::string(200, char('a' + i % 26))) << i;
    }
    HostConnection host(path);
    EXPECT_EQ(host.single("PRAGMA integrity_check;"), "ok");
}

TEST_F(UserDefaultTest, UnusableFilesFallBackToMemoryAndLogOnce) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> prepare;
    };
    // The first file opens but holds plain text instead of a database. The second path runs
    // through a regular file, so its folder can never be created.
    const Case cases[] = {
        {"corrupt file", dir + "/corrupt.sqlite",
         [](const std::string& file) {
             std::ofstream out(file, std::ios::binary);
             for (int i = 0; i < 200; ++i) out << "this is not a database ";
         }},
        {"folder that cannot exist", dir + "/a-file/prefs.sqlite",
         [this](const std::string&) { std::ofstream(dir + "/a-file") << "in the way"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(c.file);
        std::string before;
        // Only the length of this string matters: it remembers the file size, and stays empty when
        // there is no file to compare.
        if (std::filesystem::is_regular_file(c.file)) before = std::string(std::filesystem::file_size(c.file), ' ');
        // Installed before the store opens, so that a message logged while opening is counted too.
        LogCapture log;
        UserDefault::setFilePath(c.file);
        UserDefault* store = reopen();
        EXPECT_FALSE(store->isPersistent());
        EXPECT_EQ(store->getStringForKey("main_data", "fallback"), "fallback");
        EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 1), 1);
        store->setIntegerForKey("setting_key_quality", 2);
        store->setStringForKey("main_welcome_path", "");
        store->flush();
        EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 1), 2) << "sets are kept in memory";
        EXPECT_EQ(store->getStringForKey("main_welcome_path", "x"), "");
        store->deleteValueForKey("setting_key_quality");
        // The delete has to uncover the caller's default of 1 and not leave the 2 set in memory.
        EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 1), 1);
        EXPECT_EQ(log.count("UserDefault"), 1u) << "logged once, not on every call";
        if (!before.empty()) {
            EXPECT_EQ(std::filesystem::file_size(c.file), before.size()) << "a damaged file is left for inspection";
        }
        UserDefault::destroyInstance();
    }
}

namespace {

// Runs the check in a child process that cannot write what root could (as nobody when the tests
// run as root), and returns what it reports; empty when every check held.
std::string inUnprivilegedChild(const std::function<std::string()>& check) {
    // Test assertions made in the child would not reach the parent's results, so the check returns
    // its failures as text and the pipe carries them over.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The group is changed first, because after giving up root the process may no longer
        // change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report = "cannot become nobody";
        if (report.empty()) report = check();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buffer[512];
    // Reads to the end before waiting for the child. The other way round, a report larger than the
    // pipe's buffer would block the child in write() and the parent in waitpid().
    for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) report.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashes before reporting leaves an empty report, which would otherwise look
    // like success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended badly)";
    return report;
}

}  // namespace

// A store the process may read but not write (a read-only file, a file in a read-only folder):
// values stored earlier are read from it, sets stay in memory, and one log line says so. It once
// read everything as "" because the failed log set-up closed the file.
TEST_F(UserDefaultTest, ReadOnlyStoreIsReadAndSetsStayInMemory) {
    struct Case {
        const char* name;
        // For a user who does not own them, the first case withholds writing on the file alone,
        // while the second withholds it on both folder and file, so no log file can be created
        // beside the database either.
        int folderMode, fileMode;
    } cases[] = {{"read-only file", 0777, 0444}, {"file in a read-only folder", 0755, 0644}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault* store = reopen();
        store->setIntegerForKey("setting_key_quality", 2);
        store->setStringForKey("main_data", "{\"error\":0}");
        UserDefault::destroyInstance();  // closes the log into the file; nothing of SQLite open across fork
        std::filesystem::permissions(dir, std::filesystem::perms(c.folderMode));
        std::filesystem::permissions(path, std::filesystem::perms(c.fileMode));

        // The child works on a forked copy of the fixture, so the path is available to it and
        // nothing it changes in memory reaches the parent.
        const std::string report = inUnprivilegedChild([this] {
            std::string failures;
            auto check = [&failures](bool ok, const char* what) {
                if (!ok) failures += std::string(what) + "; ";
            };
            LogCapture log;
            UserDefault::setFilePath(path);
            UserDefault* readOnly = UserDefault::getInstance();
            check(readOnly->getIntegerForKey("setting_key_quality", 0) == 2, "the stored quality reads back");
            check(readOnly->getStringForKey("main_data") == "{\"error\":0}", "the stored home data reads back");
            check(!readOnly->isPersistent(), "not persistent");
            readOnly->setIntegerForKey("setting_key_quality", 3);
            readOnly->flush();
            check(readOnly->getIntegerForKey("setting_key_quality", 0) == 3, "a set is kept in memory");
            // Both counts must be one: the line that says read-only is also the only line the
            // store logs, in spite of the set and the flush.
            check(log.count("read-only") == 1 && log.count("UserDefault") == 1, "one log line says read-only");
            UserDefault::destroyInstance();
            return failures;
        });
        EXPECT_EQ(report, "");
        // Access is given back before the store is opened again, since the next round writes to
        // the same file and TearDown deletes the folder.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The 3 set in the child stayed in the memory of that process, so the file still gives 2.
        EXPECT_EQ(reopen()->getIntegerForKey("setting_key_quality", 0), 2) << "the file is left as it was";
    }
}

// Another process holds the file in an exclusive transaction during a walk through the settings:
// every set is seen at once, and all of them reach the file, in order, once the lock is released,
// also when the store is closed without a flush. Each set once waited 2 s on the lock and was then
// kept in memory only, so the chosen quality was gone after a restart.
TEST_F(UserDefaultTest, LockedFileKeepsEverySetAndCommitsItOnceReleased) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("setting_key_quality", 1);
    store->setStringForKey("doomed", "x");
    // Puts the starting values into the file before the host takes the lock, so that "doomed" is a
    // stored row which the later delete has to remove.
    store->flush();
    {
        HostConnection host(path);
        // In WAL mode this keeps other writers out but still lets the store read the last
        // committed state.
        ASSERT_TRUE(host.exec("BEGIN EXCLUSIVE;"));
        ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('update_version', '2.0.1');"));
        LogCapture log;
        const int walk[] = {2, 3, 1, 2, 3};
        for (int quality : walk) {
            store->setIntegerForKey("setting_key_quality", quality);
            // The file cannot take the value yet, so this answer has to come from the sets still
            // waiting in memory.
            EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 0), quality);
        }
        store->deleteValueForKey("doomed");
        store->setStringForKey("added", "while locked");
        EXPECT_EQ(store->getStringForKey("doomed", "absent"), "absent");
        EXPECT_EQ(store->getStringForKey("update_version", "none"), "none") << "the host's write is not committed yet";
        EXPECT_TRUE(store->isPersistent());
        ASSERT_TRUE(host.exec("COMMIT;"));
        // Must follow the host's COMMIT: the lock is held by this same thread, so a flush that
        // waits for it any earlier could not be released.
        store->flush();
        EXPECT_LE(log.count("locked by another writer"), 1u) << "the stall is logged once";
        // The walk ends on 3, so any other value would mean that waiting sets were lost or written
        // out of order.
        EXPECT_EQ(host.single("SELECT value FROM data WHERE key = 'setting_key_quality';"), "3");
        EXPECT_EQ(host.single("SELECT value FROM data WHERE key = 'added';"), "while locked");
        EXPECT_EQ(host.single("SELECT count(*) FROM data WHERE key = 'doomed';"), "0");
    }
    // The store's delayed writes must leave the row that the host committed under the same lock.
    EXPECT_EQ(store->getStringForKey("update_version"), "2.0.1");

    // Closed at once after sets (no flush): closing commits them.
    {
        HostConnection host(path);
        ASSERT_TRUE(host.exec("BEGIN EXCLUSIVE;"));
        ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('soft_version', '7');"));
        // Changes the stored 3 to 2 while the host has the lock, so the value after reopening
        // shows whether closing wrote it.
        store->setIntegerForKey("setting_key_quality", 2);
        ASSERT_TRUE(host.exec("COMMIT;"));
    }
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 0), 2);
    EXPECT_EQ(store->getStringForKey("added"), "while locked");
    EXPECT_EQ(store->getIntegerForKey("soft_version", 0), 7);
}

// A file whose table "data" is not the store's own (no unique key, other columns) is reported,
// kept beside as it was, and replaced by a new store that keeps what is set. Writes once went into
// a keyless table, adding rows while reads kept returning the first one.
TEST_F(UserDefaultTest, ForeignTableIsMovedAsideAndTheStoreRebuilt) {
    struct Case {
        const char* name;
        const char* schema;
        // True when the table serves as it is and must stay in place. What decides is that key
        // alone is unique, by a primary key or an index, and that a value column exists.
        bool own;
    } cases[] = {
        {"no unique key", "CREATE TABLE data(key TEXT, value TEXT);", false},
        {"key in a wider primary key", "CREATE TABLE data(key TEXT, value TEXT, PRIMARY KEY(key, value));", false},
        {"no value column", "CREATE TABLE data(key TEXT PRIMARY KEY, payload BLOB);", false},
        {"unique index on the key", "CREATE TABLE data(key TEXT, value TEXT); CREATE UNIQUE INDEX byKey ON data(key);",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        std::ofstream(path).close();  // an empty file is an empty database
        {
            HostConnection host(path);
            ASSERT_TRUE(host.exec(c.schema));
            // Names only the key column, since that is the one column all four schemas share.
            host.exec("INSERT INTO data(key) VALUES('setting_key_quality');");
        }
        LogCapture log;
        UserDefault* store = UserDefault::getInstance();
        EXPECT_TRUE(store->isPersistent());
        store->setIntegerForKey("setting_key_quality", 2);
        // Set twice because a table without a unique key would gain a second row here, which the
        // row count below would reveal.
        store->setIntegerForKey("setting_key_quality", 3);
        store = reopen();
        EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 0), 3);
        const std::string aside = path + ".foreign";
        EXPECT_EQ(std::filesystem::exists(aside), !c.own);
        // The capture spans both openings, so a count of one also shows that the rebuilt table is
        // accepted the second time.
        EXPECT_EQ(log.count("not a preference store"), c.own ? 0u : 1u);
        // Closing commits what is still waiting, so the host connection below counts the final
        // rows.
        UserDefault::destroyInstance();
        HostConnection host(path);
        EXPECT_EQ(host.single("SELECT count(*) FROM data WHERE key = 'setting_key_quality';"), "1");
        if (!c.own) {
            HostConnection old(aside);
            // SQLite keeps the text of the CREATE statement without its semicolon, so one is added
            // here, and the schema is cut after its first statement for the comparison.
            EXPECT_EQ(old.single("SELECT sql FROM sqlite_master WHERE name = 'data';") + ";",
                      std::string(c.schema).substr(0, std::string(c.schema).find(';') + 1))
                << "the old file is kept as it was";
            // The single row is the one the host inserted; neither of the store's sets went into
            // the old table.
            EXPECT_EQ(old.single("SELECT count(*) FROM data;"), "1");
        }
    }
}
