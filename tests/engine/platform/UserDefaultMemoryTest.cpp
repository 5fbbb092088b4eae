// The preference store running in memory: what a get reads back after sets and deletes that the
// file could not take.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using engine::UserDefault;

namespace {

// SQLite is linked into the engine only; reached in the loaded library to play the host.
template <typename F>
F* sqliteCall(const char* name) {
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol)
        std::abort();
    return reinterpret_cast<F*>(symbol);
}
#define SQL(name) sqliteCall<decltype(name)>(#name)

class UserDefaultMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        char pattern[] = "/tmp/nimbus-prefs-memory-XXXXXX";
        dir = mkdtemp(pattern);
        engine::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setFilePath("");
        engine::setLogSink(nullptr);
        std::filesystem::remove_all(dir);
    }
    UserDefault* open(const std::string& path) {
        UserDefault::setFilePath(path);
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    // Sets, then deletes: each key reads back its default, whatever type it is read as.
    static void expectDeletedKeysReadTheirDefault(UserDefault* store) {
        store->setStringForKey("main_welcome_path", "/data/welcome.png");
        store->setStringForKey("LAST_PLAY_CHANNEL_TITLE", "");
        store->setIntegerForKey("setting_key_quality", 2);
        store->setBoolForKey("setting_key_skip", true);
        EXPECT_EQ(store->getStringForKey("main_welcome_path", "none"), "/data/welcome.png");
        EXPECT_EQ(store->getStringForKey("LAST_PLAY_CHANNEL_TITLE", "none"), "")
            << "an empty value is a value";
        for (const char* key : {"main_welcome_path", "LAST_PLAY_CHANNEL_TITLE", "setting_key_quality",
                                "setting_key_skip", "never_set"}) {
            store->deleteValueForKey(key);
            EXPECT_EQ(store->getStringForKey(key, "none"), "none") << key;
            EXPECT_EQ(store->getStringForKey(key), "") << key;
            EXPECT_EQ(store->getIntegerForKey(key, 7), 7) << key;
            EXPECT_FALSE(store->getBoolForKey(key, false)) << key;
        }
        store->setStringForKey("main_welcome_path", "/data/again.png");
        EXPECT_EQ(store->getStringForKey("main_welcome_path", "none"), "/data/again.png")
            << "set again after delete";
    }

    std::string dir;
};

TEST_F(UserDefaultMemoryTest, DeletedKeysReadTheirDefaultWhenTheFileNeverOpened) {
    std::ofstream(dir + "/a-file") << "in the way";
    UserDefault* store = open(dir + "/a-file/prefs.sqlite");
    ASSERT_FALSE(store->isPersistent());
    expectDeletedKeysReadTheirDefault(store);
}

// The file opened, but the host holds its write lock: the delete waits in memory for the writer, and
// until it lands it must hide the value the file still holds.
TEST_F(UserDefaultMemoryTest, AKeyDeletedInMemoryHidesTheValueTheFileStillHolds) {
    const std::string path = dir + "/prefs.sqlite";
    UserDefault* store = open(path);
    ASSERT_TRUE(store->isPersistent());
    store->setStringForKey("main_welcome_path", "/data/welcome.png");

    sqlite3* host = nullptr;
    ASSERT_EQ(SQL(sqlite3_open_v2)(path.c_str(), &host, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The store may still be finishing its own write of the set above (slow under emulation).
    SQL(sqlite3_busy_timeout)(host, 2000);
    ASSERT_EQ(SQL(sqlite3_exec)(host, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    store->deleteValueForKey("main_welcome_path");
    EXPECT_EQ(store->getStringForKey("main_welcome_path", "none"), "none");
    EXPECT_EQ(store->getStringForKey("main_welcome_path"), "");
    SQL(sqlite3_exec)(host, "ROLLBACK;", nullptr, nullptr, nullptr);
    SQL(sqlite3_close_v2)(host);
    EXPECT_EQ(store->getStringForKey("main_welcome_path", "none"), "none")
        << "the delete reaches the file once the lock is released";
}

}  // namespace
