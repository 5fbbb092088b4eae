#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol) std::abort();
    return reinterpret_cast<F*>(symbol);
}
#define SQL(name) sqliteCall<decltype(name)>(#name)

class HostConnection {
public:
    explicit HostConnection(const std::string& path) {
        SQL(sqlite3_open_v2)(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
        SQL(sqlite3_busy_timeout)(_db, 2000);
    }
    ~HostConnection() { SQL(sqlite3_close_v2)(_db); }
    bool exec(const std::string& sql) { return SQL(sqlite3_exec)(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::string single(const std::string& sql) {
        std::string out;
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

class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    size_t count(const std::string& part) const {
        size_t n = 0;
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
        UserDefault::destroyInstance();
        UserDefault::setFilePath("");
        std::filesystem::remove_all(dir);
    }
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string dir, path;
};

const std::string kHostileKey = "it's \"quoted\"'); DROP TABLE data; --";

}  // namespace

TEST_F(UserDefaultTest, ValuesRoundTripAndSurviveReopening) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("main_data", "{\"error\":0,\"data\":{\"名\":\"电影\"}}");
    store->setStringForKey("empty", "");
    store->setIntegerForKey("setting_key_quality", 2);
    store->setIntegerForKey("negative", -2147483647 - 1);
    store->setBoolForKey("flag", true);
    store->setFloatForKey("ratio", 0.25f);
    store->setDoubleForKey("precise", 0.1);
    store->setStringForKey(kHostileKey, "value with ' and \" and ; --");
    store->setStringForKey("gone", "soon");
    store->deleteValueForKey("gone");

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
    EXPECT_EQ(store->getStringForKey("main_data"), "old");
    HostConnection host(path);
    ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('main_data', 'new');"));
    ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('update_version', '2.0.1');"));
    ASSERT_TRUE(host.exec("INSERT OR REPLACE INTO data(key, value) VALUES('soft_version', 3);"));
    EXPECT_EQ(store->getStringForKey("main_data"), "new");
    EXPECT_EQ(store->getStringForKey("update_version"), "2.0.1");
    EXPECT_EQ(store->getIntegerForKey("soft_version"), 3) << "an integer column reads as well";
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
            store->setStringForKey("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
            store->setIntegerForKey("last", i);
            store->flush();
            if (write(pipeFds[1], &i, sizeof(i)) != sizeof(i)) break;
        }
        _exit(0);
    }
    close(pipeFds[1]);
    int confirmed = -1, value = 0;
    while (confirmed < 300 && read(pipeFds[0], &value, sizeof(value)) == sizeof(value)) confirmed = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer must die mid-stream, not finish";
    ASSERT_GE(confirmed, 300);

    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->isPersistent());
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
        if (std::filesystem::is_regular_file(c.file)) before = std::string(std::filesystem::file_size(c.file), ' ');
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
        EXPECT_EQ(store->getIntegerForKey("setting_key_quality", 1), 1);
        EXPECT_EQ(log.count("UserDefault"), 1u) << "logged once, not on every call";
        if (!before.empty()) {
            EXPECT_EQ(std::filesystem::file_size(c.file), before.size()) << "a damaged file is left for inspection";
        }
        UserDefault::destroyInstance();
    }
}
