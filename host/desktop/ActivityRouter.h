#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ActivityArguments.h"

namespace engine {
class Scene;
}

// Where a host activity jump goes: one table row per activity the library opens (its readable
// name, the argument keys it needs, the native screen's factory), the argument string parsed by
// ActivityArguments. A row with a factory opens the native screen; a missing key, a row without a
// factory or an unknown activity gets the host's stand-in page, with a log line saying why.
class ActivityRouter {
public:
    // One host activity: its readable name, the argument keys it needs, and the native screen it
    // opens (empty: the host's stand-in page). Adding a screen is filling in its row's factory.
    struct Route {
        const char* activity;
        const char* label;
        std::vector<std::string> required;
        std::function<engine::Scene*(const ActivityArguments&)> factory;
    };
    // What an activity jump opens: `scene` for a native push, else the stand-in page with this
    // title and text; `problem` says why a native screen was not opened ("" when none was asked).
    struct Routing {
        engine::Scene* scene = nullptr;
        std::string title;
        std::string details;
        std::string problem;
    };

    // The desktop host's table: the detail, channel list and short-video screens, and the stand-ins.
    static const std::vector<Route>& hostRoutes();

    explicit ActivityRouter(std::vector<Route> table = hostRoutes()) : mTable(std::move(table)) {}

    // The row of a host activity, or null for one the table does not know.
    const Route* find(const std::string& activity) const;
    // A readable name for a host activity ("search" for the search activity, …).
    std::string label(const std::string& activity) const;
    // Parses the arguments and picks the native screen or the stand-in page. A native screen
    // whose required keys are missing logs which ones and falls back to the stand-in page.
    Routing route(const std::string& activity, const std::string& arguments) const;

private:
    std::vector<Route> mTable;
};
