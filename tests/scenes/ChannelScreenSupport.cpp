/*
 * Reads a channel screen and the service's log back in forms a test can compare, and gives tests
 * scratch folders for preferences and catalogue data. Both folder classes follow one pattern: the
 * constructor makes a fresh directory under /tmp and the destructor removes it, with an empty mDir
 * meaning that none was made. PrivatePreferences also points the process-wide preference store at
 * its folder, so it has to exist before the code that reads preferences runs.
 */
#include "scenes/ChannelScreenSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/platform/UserDefault.h"
#include "support/HeadlessApp.h"
#include "support/TestPaths.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/TextView.h"

namespace nimbus_test {

// The error text is asked first, so failed wins over a spinner that is still visible; 0 means
// there is no screen or no loading view.
int loadingLook(const ChannelVideoScreen* screen) {
    const LoadingUI* view = screen ? screen->getLoadingUI() : nullptr;
    if (!view) return 0;
    if (view->getErrorText()->isVisible()) return LoadingUI::kFailed;
    return view->getSpinner()->isVisible() ? LoadingUI::kLoading : LoadingUI::kDone;
}

std::vector<std::string> pageRequests(const std::vector<std::string>& serviceLines) {
    // The service logs the query's parameters in its own order.
    static const std::regex tag(R"([?&]tagId=(\d+))");
    static const std::regex bgn(R"([?&]bgn=(\d+))");
    std::vector<std::string> out;
    for (const std::string& line : serviceLines) {
        std::smatch t, b;
        if (line.find("getvideobytag?") == std::string::npos || line.find("cnt=40") == std::string::npos) continue;
        // A line lacking either number is skipped; tagId=101 with bgn=40 gives "101@40".
        if (std::regex_search(line, t, tag) && std::regex_search(line, b, bgn)) out.push_back(t[1].str() + "@" + b[1].str());
    }
    return out;
}

void key(HeadlessApp& app, KeyCode code, float after) {
    press(code);
    release(code);
    app.advance(after);
}

PrivatePreferences::PrivatePreferences() : mOldPath(engine::UserDefault::getFilePath()) {
    char dir[] = "/tmp/nimbus-prefs-XXXXXX";
    if (!mkdtemp(dir)) return;
    mDir = dir;
    // Dropped before the path changes, so no instance stays open on the old file.
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setFilePath(mDir + "/prefs.sqlite");
}

PrivatePreferences::~PrivatePreferences() {
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setFilePath(mOldPath);
    std::error_code ignored;
    if (!mDir.empty()) std::filesystem::remove_all(mDir, ignored);
}

CatalogueCopy::CatalogueCopy() {
    char dir[] = "/tmp/nimbus-channel-XXXXXX";
    if (!mkdtemp(dir)) return;
    mDir = dir;
    for (const auto& entry : std::filesystem::directory_iterator(sourcePath("service/catalogue")))
        std::filesystem::copy_file(entry.path(), mDir + "/" + entry.path().filename().string());
}

CatalogueCopy::~CatalogueCopy() {
    std::error_code ignored;
    if (!mDir.empty()) std::filesystem::remove_all(mDir, ignored);
}

bool CatalogueCopy::edit(const std::string& file, const std::string& from, const std::string& to) {
    const std::string path = mDir + "/" + file;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // An unreadable file gives empty content, so a non-empty `from` is not found and nothing is
    // written.
    const size_t at = content.find(from);
    if (at == std::string::npos) return false;
    content.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << content;
    return true;
}

}  // namespace nimbus_test
