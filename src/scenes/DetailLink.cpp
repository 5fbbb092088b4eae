/*
 * Writes the argument string for the host's detail activity and starts that activity with it.
 */
#include "scenes/DetailLink.h"

#include "bridge/JumpJni.h"
#include "engine/base/Log.h"

namespace DetailLink {

std::string arguments(const std::string& id, int cat, const std::string& origin) {
    if (id.find_first_of(";=") != std::string::npos) {
        engine::log("DetailLink: video id \"%s\" holds ';' or '=' and cannot be sent; nothing opened", id.c_str());
        return std::string();
    }
    return "id=" + id + ";cat=" + std::to_string(cat) + ";fp=" + origin;
}

bool open(const std::string& id, int cat, const std::string& origin) {
    const std::string text = arguments(id, cat, origin);
    // A written string starts with "id=", even "id=;cat=1;fp=sy" for an empty id, so empty text
    // means a refused id.
    if (text.empty()) return false;
    JumpJni::jumpActivity(HostActivity::Detail, text);
    return true;
}

}  // namespace DetailLink
