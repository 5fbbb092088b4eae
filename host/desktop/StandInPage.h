#pragma once

#include <string>

#include "bridge/HostBridge.h"
#include "ui/focus/UILayer.h"

namespace engine {
class Scene;
}

// A plain page standing in for a host activity the desktop has no twin of: it names the activity
// and its arguments. The desktop host draws it above the library's frame and closes it on back.
class StandInPage : public UILayer {
public:
    static StandInPage* create(const std::string& title, const std::string& details);
    static engine::Scene* createScene(const std::string& title, const std::string& details);

    const std::string& getTitle() const { return mTitle; }

    // The player stand-in's text: title, link, cover, isMini, cate, and the playlist's size with its
    // first entries, so a person sees what was handed over.
    static std::string describePlayRecord(const HostPlayRecord& record);

protected:
    bool initWithText(const std::string& title, const std::string& details);

private:
    std::string mTitle;
};
