/*
 * Runs a content service inside the test process and points the library's base-address preference
 * at it, so that the screens under test fetch from it. The constructor parses the faults, starts
 * the service, may switch preferences to a private file, and only then writes the address. The
 * destructor restores the address, closes the client, stops the service and removes the private
 * file, in that order. The service's log callback and the request queries share one list of lines
 * under a mutex. settleNetwork() stands apart: it steps the app until the client has nothing left
 * to deliver.
 */
#include "ContentServiceFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "HeadlessApp.h"
#include "content/ContentService.h"
#include "content/FaultPlan.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "net/EndpointCatalogue.h"

namespace nimbus_test {

namespace {

std::string defaultStorePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

}  // namespace

struct ContentServiceFixture::Impl {
    ContentService service;
    mutable std::mutex mutex;
    std::vector<std::string> log;  // guarded by mutex
    std::string previousBase;
    bool hadBase = false;
    std::string privateStore;  // set when the fixture chose the preference file
};

// A failure sets mError and returns early, but the object still counts as constructed, so the
// destructor runs and must cope with a service that never started.
ContentServiceFixture::ContentServiceFixture(const std::vector<std::string>& faults, const std::string& catalogueDir)
    : mImpl(std::make_unique<Impl>()) {
    content::FaultPlan plan;
    for (const std::string& text : faults) {
        std::string error;
        if (!plan.add(text, error)) {
            mError = "fault \"" + text + "\": " + error;
            return;
        }
    }
    Impl* impl = mImpl.get();
    // Installed before start() so that the first request is logged too. The raw pointer holds
    // because Impl stays at one heap address until the destructor has stopped the service.
    impl->service.setRequestLog([impl](const std::string& line) {
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->log.push_back(line);
    });
    if (impl->service.start(0, catalogueDir, plan) < 0) {
        mError = "content service: " + impl->service.lastError();
        return;
    }
    // Test programs run in parallel processes: a shared preference file would hand one process's
    // service address to another. A test that chose its own file keeps it.
    if (!std::getenv("NIMBUS_PREFERENCES") && engine::UserDefault::getFilePath() == defaultStorePath()) {
        char dir[] = "/tmp/nimbus-service-fixture-XXXXXX";
        // mkdtemp() writes the unique name over the X's, hence the writable array. If it fails,
        // privateStore stays empty and the current preference file remains in use.
        if (mkdtemp(dir)) {
            impl->privateStore = std::string(dir) + "/prefs.sqlite";
            engine::UserDefault::destroyInstance();
            engine::UserDefault::setFilePath(impl->privateStore);
        }
    }
    auto* settings = engine::UserDefault::getInstance();
    const char* key = EndpointCatalogue::kBaseAddressKey;
    // Read after any switch of file, so the value saved here belongs to the same store the
    // destructor writes back to. An empty value counts as unset and is later restored by deleting
    // the key.
    impl->previousBase = settings->getStringForKey(key, "");
    impl->hadBase = !impl->previousBase.empty();
    settings->setStringForKey(key, impl->service.baseUrl());
}

ContentServiceFixture::~ContentServiceFixture() {
    if (!mImpl->service.baseUrl().empty()) {
        auto* settings = engine::UserDefault::getInstance();
        if (mImpl->hadBase) {
            settings->setStringForKey(EndpointCatalogue::kBaseAddressKey, mImpl->previousBase);
        } else {
            settings->deleteValueForKey(EndpointCatalogue::kBaseAddressKey);
        }
    }
    // The client's kept-alive connections would hold the service's workers for their idle time.
    engine::network::HttpClient::destroyInstance();
    mImpl->service.stop();
    if (!mImpl->privateStore.empty()) {
        // The store is closed before its files go. The two suffixes are SQLite's write-ahead log
        // and shared-memory files, and rmdir() needs the folder empty.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath("");
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((mImpl->privateStore + suffix).c_str());
        const std::string dir = mImpl->privateStore.substr(0, mImpl->privateStore.rfind('/'));
        rmdir(dir.c_str());
    }
}

std::string ContentServiceFixture::baseUrl() const { return mImpl->service.baseUrl(); }

std::vector<std::string> ContentServiceFixture::requests() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->log;
}

std::vector<std::string> ContentServiceFixture::requestsContaining(const std::string& text) const {
    std::vector<std::string> found;
    // Filters the copy that requests() returns. Holding the mutex around that call would deadlock,
    // since it is not recursive.
    for (const std::string& line : requests()) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

void ContentServiceFixture::clearRequests() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->log.clear();
}

bool settleNetwork(HeadlessApp& app, double maxSeconds) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(maxSeconds * 1e6));
    // Two quiet checks in a row: a reply's handler may send the next request.
    int quiet = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool busy =
            engine::network::HttpClient::getPendingCount() > 0 || scheduler->getQueuedFunctionCount() > 0;
        // A waiting reply needs a frame to be handled, so the loop falls through to frames(1).
        // With only a transfer in flight it sleeps 200 µs instead and virtual time stands still.
        // When idle, the first check runs one frame and the second returns true.
        if (busy) {
            quiet = 0;
            if (scheduler->getQueuedFunctionCount() == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
        } else if (++quiet >= 2) {
            return true;
        }
        app.frames(1);
    }
    return false;
}

}  // namespace nimbus_test
