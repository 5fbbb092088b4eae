#pragma once

#include "content/FaultPlan.h"

#include <functional>
#include <memory>
#include <string>

// The content service: answers the endpoint catalogue's requests, the home data and the pictures
// from a catalogue directory, over HTTP on 127.0.0.1 only, with optional injected faults. Tests
// and the simulator run it in-process; nimbus-content-service runs it as a program.
class ContentService {
public:
    ContentService();
    ~ContentService();  // stops
    ContentService(const ContentService&) = delete;
    ContentService& operator=(const ContentService&) = delete;

    // Loads the catalogue (the committed sample catalogue when `catalogueDir` is empty), binds
    // 127.0.0.1:`port` (0: any free port) and serves on threads of its own. Returns the port, or
    // -1 with lastError() saying why (catalogue unreadable, port taken, already started).
    int start(int port = 0, const std::string& catalogueDir = "", const content::FaultPlan& faults = {});
    // Stops serving; delayed replies still waiting are abandoned. Safe to call twice.
    void stop();

    // "http://127.0.0.1:PORT" once started, "" before.
    std::string baseUrl() const;
    int port() const;
    const std::string& lastError() const;

    // Called with one line per request ("GET /nimbus/rank?rankid=1 200 1234"), from server threads;
    // a request the fault plan hit ends in " fault=" and what was done ("status=500", "drop",
    // "truncate=10", "delay=300", comma-separated). Set before start().
    void setRequestLog(std::function<void(const std::string& line)> log);

    // The sample catalogue committed in the source tree.
    static std::string defaultCatalogueDir();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
