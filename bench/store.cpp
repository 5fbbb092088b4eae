// A set of the preference store on the main thread, with the file free and while another process
// holds it in an exclusive transaction: the settings screen writes on a key press, so a set must
// stay a small share of a 16.7 ms frame in both cases (it once waited 2 s on the lock).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/UserDefault.h"

namespace {

// SQLite is linked into the engine only; reach it there to play the host's own connection.
template <typename F>
F* sqliteCall(const char* name) {
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol) std::abort();
    return reinterpret_cast<F*>(symbol);
}
#define SQL(name) sqliteCall<decltype(name)>(#name)

struct Store {
    Store() {
        char pattern[] = "/tmp/nimbus-bench-prefs-XXXXXX";
        dir = mkdtemp(pattern);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(dir + "/prefs.sqlite");
        store = engine::UserDefault::getInstance();
        store->setIntegerForKey("setting_key_quality", 1);
        store->flush();
    }
    ~Store() {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    engine::UserDefault* store = nullptr;
};

void settingsKeyPresses(benchmark::State& state, engine::UserDefault* store) {
    int quality = 0;
    for (auto _ : state) {
        quality = quality % 3 + 1;
        store->setIntegerForKey("setting_key_quality", quality);
        benchmark::DoNotOptimize(store->getIntegerForKey("setting_key_quality"));
    }
}

void BM_StoreSetFree(benchmark::State& state) {
    Store s;
    settingsKeyPresses(state, s.store);
}
BENCHMARK(BM_StoreSetFree)->Unit(benchmark::kMicrosecond);

void BM_StoreSetWhileLocked(benchmark::State& state) {
    Store s;
    sqlite3* host = nullptr;
    SQL(sqlite3_open_v2)((s.dir + "/prefs.sqlite").c_str(), &host, SQLITE_OPEN_READWRITE, nullptr);
    SQL(sqlite3_exec)(host, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO data(key, value) VALUES('host', '1');", nullptr,
                      nullptr, nullptr);
    settingsKeyPresses(state, s.store);
    SQL(sqlite3_exec)(host, "COMMIT;", nullptr, nullptr, nullptr);
    SQL(sqlite3_close_v2)(host);
}
BENCHMARK(BM_StoreSetWhileLocked)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
