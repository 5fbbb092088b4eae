#include "ActivityRouter.h"

#include <iterator>

#include "app/ScreenRegistry.h"
#include "bridge/JumpJni.h"
#include "engine/base/Log.h"

const std::vector<ActivityRouter::Route>& ActivityRouter::hostRoutes() {
    // The activities with a native twin open it; the rest get the stand-in page. A detail without
    // an id and a channel without its channelId cannot be fetched: they get the stand-in page too.
    static const std::vector<Route> table = [] {
        std::vector<Route> rows;
        for (const ScreenEntry& screen : ScreenRegistry::screens()) {
            // A screen without an activity cannot be asked for by name, so it gets no row.
            if (!screen.activity) continue;
            rows.push_back({screen.activity, screen.activityLabel, screen.required, screen.open});
        }
        const Route standIns[] = {
            {HostActivity::Search, "search", {}, nullptr},         {HostActivity::History, "history", {}, nullptr},
            {HostActivity::Collection, "favourites", {}, nullptr}, {HostActivity::PollPlay, "poll player", {}, nullptr},
            {HostActivity::Live, "live", {}, nullptr},
        };
        rows.insert(rows.end(), std::begin(standIns), std::end(standIns));
        return rows;
    }();
    return table;
}

const ActivityRouter::Route* ActivityRouter::find(const std::string& activity) const {
    for (const Route& row : mTable) {
        if (activity == row.activity) return &row;
    }
    return nullptr;
}

std::string ActivityRouter::label(const std::string& activity) const {
    const Route* row = find(activity);
    return row ? row->label : activity;
}

ActivityRouter::Routing ActivityRouter::route(const std::string& activity, const std::string& arguments) const {
    Routing routing;
    const Route* row = find(activity);
    routing.title = row ? row->label : activity;
    routing.details = activity + "\n" + (arguments.empty() ? std::string("(no arguments)") : arguments);
    ActivityArguments parsed = ActivityArguments::parse(arguments);
    for (const std::string& piece : parsed.malformed()) {
        engine::log("DesktopHost: %s: ignoring \"%s\" in the arguments (not key=value)", routing.title.c_str(),
                    piece.c_str());
    }
    if (!row) {
        engine::log("DesktopHost: unknown activity \"%s\": the stand-in page opens", activity.c_str());
        return routing;
    }
    if (!row->factory) return routing;
    std::vector<std::string> missing = parsed.missing(row->required);
    if (!missing.empty()) {
        std::string keys;
        // The separator is added only once keys holds something: id and channelId give "id,
        // channelId".
        for (const std::string& key : missing) keys += (keys.empty() ? "" : ", ") + key;
        routing.problem = "missing " + keys;
        engine::log("DesktopHost: %s needs %s in \"%s\": the stand-in page opens instead", routing.title.c_str(),
                    keys.c_str(), arguments.c_str());
        routing.details += "\n(" + routing.problem + ")";
        return routing;
    }
    routing.scene = row->factory(parsed);
    if (!routing.scene) {
        routing.problem = "the screen was not created";
        engine::log("DesktopHost: %s: the screen was not created: the stand-in page opens instead", routing.title.c_str());
    }
    return routing;
}
