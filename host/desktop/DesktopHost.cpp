#include "DesktopHost.h"

#include <curl/curl.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <sstream>

#include "ImageFetcher.h"
#include "StandInPage.h"
#include "Trace.h"
#include "bridge/JumpJni.h"
#include "bridge/SharedPreferences.h"
#include "engine/action/DelayTime.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "entry/HostEntry.h"

namespace {

// The made-up programme guide: what is on air, and the channel the user last watched.
struct GuideEntry {
    // Written to the MainLiveProgram preference.
    const char* programme;
    // Written to LastPlayChannelTitle right after the programme, so the two change together.
    const char* channel;
};
constexpr GuideEntry kGuide[] = {
    {"晨间新闻直播", "星河卫视"},
    {"午间天气速递", "云岭频道"},
    {"周末电影展映", "星河电影台"},
    {"少儿动画时光", "青禾少儿"},
    {"晚间综艺现场", "云岭频道"},
};
constexpr int kGuideSize = sizeof kGuide / sizeof kGuide[0];

// curl hands over a body in pieces, so each is appended. Returning anything but the full byte
// count would make curl abort the transfer with a write error.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Tag of the toast label on the running scene, so a new toast replaces the one showing.
constexpr int kToastTag = 0x70a57;

// Android's KEYCODE_BACK.
constexpr int kBackKey = 4;

// Home data saved by an editor that writes a byte-order mark: the library's readers stay strict,
// so the host hands over the text without it.
bool stripByteOrderMark(std::string& text) {
    // compare clamps the length, so an empty or two-byte text simply differs and is left alone.
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) return false;
    text.erase(0, 3);
    return true;
}

}  // namespace

// The cache directory is read from mOptions because options has been moved from by then; this
// relies on mOptions being declared before mImages.
DesktopHost::DesktopHost(Options options)
    : mOptions(std::move(options)), mImages(std::make_unique<ImageFetcher>(mOptions.cacheDir)) {}

// Defined here, where ImageFetcher is a complete type, as the unique_ptr's deleter needs; the
// header only forward-declares it.
DesktopHost::~DesktopHost() = default;

void DesktopHost::start() {
    setNetworkConnected(true);
    writePreference(PreferenceKey::SoftVersion, mOptions.softVersion);
    writePreference(PreferenceKey::UpdateVersion, mOptions.updateVersion);
    advanceGuide();
    // Entry 0 has just been shown, so the next one is due a full interval later.
    mNextGuide = mOptions.guideInterval;
    if (!mOptions.storeHome) return;
    if (mOptions.homeDelay <= 0) {
        // Fetches on the calling thread, so start() returns only after the first attempt has
        // ended.
        storeHome();
    } else {
        mHomePending = true;
    }
}

void DesktopHost::tick(double dt) {
    mClock += dt;
    // The small tolerance absorbs rounding in the summed frame times: ten steps of 0.1 add up to
    // slightly less than 1 and would otherwise miss a deadline of 1 by a frame.
    if (mHomePending && mClock + 1e-9 >= mOptions.homeDelay) {
        mHomePending = false;
        storeHome();
    }
    if (mHomeRetryAt >= 0 && mClock + 1e-9 >= mHomeRetryAt) {
        // Cleared before the attempt, because a failing storeHome() sets the next retry time
        // itself and clearing afterwards would lose it.
        mHomeRetryAt = -1;
        storeHome();
    }
    if (mOptions.guideInterval > 0 && mClock + 1e-9 >= mNextGuide) {
        // Counted from the old deadline, not from the clock, so late frames cause no drift. One
        // step is taken per tick: after a 65-second frame with an interval of 30, the following
        // tick makes up the second step.
        mNextGuide += mOptions.guideInterval;
        advanceGuide();
    }
}

void DesktopHost::advanceGuide() {
    // The index keeps growing and wraps here: with five entries, the sixth call has index 5 and
    // shows entry 0 again.
    const GuideEntry& entry = kGuide[mGuideIndex % kGuideSize];
    ++mGuideIndex;
    writePreference(PreferenceKey::MainLiveProgram, entry.programme);
    writePreference(PreferenceKey::LastPlayChannelTitle, entry.channel);
}

// Blocks the caller for up to 15 seconds. On failure body may hold a partial or error reply, so
// callers go by the return value. Redirects are not followed and count as failures through their
// 3xx status.
bool DesktopHost::fetchHome(std::string& body, std::string& error) {
    std::string url = mOptions.serviceUrl + "/nimbus/home";
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = "curl_easy_init failed";
        return false;
    }
    long status = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 15L);
    // Keeps curl from using signals for its timeouts, which matters in a process that also runs
    // the image threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    CURLcode result = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    // curl reports CURLE_OK for a 404 too, since CURLOPT_FAILONERROR is not set here, so the
    // status needs its own check.
    bool ok = result == CURLE_OK && status >= 200 && status <= 299;
    if (!ok) error = result != CURLE_OK ? curl_easy_strerror(result) : "HTTP " + std::to_string(status);
    TraceLine("http").str("source", "host").str("url", url).flag("ok", ok).num("status", double(status))
        .num("bytes", double(body.size())).str("error", error);
    return ok;
}

// Attempts count from 1: the first failure waits 1 second, the fourth 8, the fifth and later 15.
// Zero or less also gives 15.
double DesktopHost::homeRetryDelay(int failedAttempts) {
    static const double kDelays[] = {1, 2, 4, 8};
    return failedAttempts >= 1 && failedAttempts <= 4 ? kDelays[failedAttempts - 1] : 15;
}

namespace {

// An empty or truncated text, or one with extra content after the object, is a parse error; a
// valid array or plain value fails the second test.
bool isJsonObject(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject();
}

}  // namespace

// A configured home file takes the place of the service and is read once, with no JSON check and
// no retry. The service path repeats through mHomeRetryAt until a reply is accepted.
void DesktopHost::storeHome() {
    std::string body;
    std::string error;
    if (!mOptions.homeFile.empty()) {
        std::ifstream in(mOptions.homeFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        body = text.str();
        bool mark = stripByteOrderMark(body);
        TraceLine line("home");
        line.str("file", mOptions.homeFile).flag("ok", bool(in)).num("bytes", double(body.size()));
        if (mark) line.flag("bom", true);
        // Reading through rdbuf leaves the stream's own state as opening set it, so this asks
        // whether the file opened. An empty file still stores an empty value.
        if (in) writePreference(PreferenceKey::MainData, body);
        return;
    }
    // The library waits for the home data as long as it takes; the host keeps asking for it.
    ++mHomeAttempts;
    bool ok = fetchHome(body, error);
    // Has to come before the JSON check, because rapidjson's plain Parse does not skip the mark
    // and would reject the reply.
    bool mark = ok && stripByteOrderMark(body);
    // A success status with a body cut short is no home data: stored, it would hold the splash
    // screen for good (it reads the data once); so it is one more failed attempt.
    if (ok && !isJsonObject(body)) {
        ok = false;
        error = "the reply is not a JSON object";
    }
    TraceLine line("home");
    line.num("attempt", mHomeAttempts).flag("ok", ok).num("bytes", double(body.size()));
    if (mark) line.flag("bom", true);
    if (!ok) {
        double delay = homeRetryDelay(mHomeAttempts);
        // tick() picks this up. If the first attempt fails at clock 0, the next runs at 1, and
        // after another failure at 3.
        mHomeRetryAt = mClock + delay;
        line.str("error", error).num("retry", delay);
        return;
    }
    writePreference(PreferenceKey::MainData, body);
}

void DesktopHost::writePreference(const std::string& key, const std::string& value) {
    engine::UserDefault::getInstance()->setStringForKey(key, value);
    // The trace shows at most the first 200 bytes of a value, while the byte count gives its full
    // size.
    TraceLine("pref").str("key", key).str("by", "host").num("bytes", double(value.size()))
        .str("value", value.size() > 200 ? value.substr(0, 200) + "…" : value);
    hostPreferenceChanged(key);
}

void DesktopHost::setNetworkConnected(bool connected) {
    // Set before the report, so a library that asks back during it gets the new state.
    mConnected = connected;
    TraceLine("network").flag("connected", connected);
    hostNetworkChanged(connected);
}

int DesktopHost::outstandingWork() const { return mImages->outstanding() + (mHomePending ? 1 : 0); }

// Returns at once; the file and the end of the request are reported later by ImageFetcher. The
// view handle is only traced.
bool DesktopHost::requestImage(int64_t requestHandle, const std::string& url, int64_t viewHandle) {
    TraceLine("host").str("call", "display").num("request", double(requestHandle)).str("url", url)
        .num("view", double(viewHandle));
    mCalls.push_back("display|" + url);
    mImages->fetch(requestHandle, url);
    return true;
}

bool DesktopHost::showToast(const std::string& text, int durationCode) {
    TraceLine("toast").str("text", text).num("duration", durationCode);
    mCalls.push_back("showToast|" + text + "|" + std::to_string(durationCode));
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a scene there is nowhere to draw, but the call is already logged and counts as
    // handled.
    if (!scene) return true;
    if (engine::Node* old = scene->getChildByTag(kToastTag)) old->removeFromParent();
    // Code 1 is Android's Toast.LENGTH_LONG; other codes get the short time.
    float seconds = durationCode == 1 ? kToastLong : kToastShort;

    engine::Label* label = engine::Label::createWithSystemFont(text, "", 32);
    engine::Size size = label->getContentSize();
    auto* toast = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), size.width + 64, size.height + 32);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(engine::Vec2((size.width + 64) / 2, (size.height + 32) / 2));
    toast->addChild(label);
    // Centres the box on x = 960 whatever the text: a 200-wide label gives a 264-wide box starting
    // at 960 - 132 = 828.
    toast->setPosition(engine::Vec2(960 - (size.width + 64) / 2, 120));
    toast->setName("toast");
    scene->addChild(toast, 100000, kToastTag);
    toast->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
    return true;
}

bool DesktopHost::onPageStart(const std::string& name) {
    TraceLine("host").str("call", "onPageStart").str("name", name);
    mCalls.push_back("onPageStart|" + name);
    return true;
}

bool DesktopHost::onPageEnd(const std::string& name) {
    TraceLine("host").str("call", "onPageEnd").str("name", name);
    mCalls.push_back("onPageEnd|" + name);
    return true;
}

bool DesktopHost::onEvent(const std::string& name) {
    TraceLine("host").str("call", "onEvent").str("name", name);
    mCalls.push_back("onEvent|" + name);
    return true;
}

bool DesktopHost::startActivity(const std::string& activity, const std::string& arguments) {
    TraceLine("host").str("call", "startActivity").str("activity", activity).str("arguments", arguments);
    // Logged before opening, so calls that the opening sets off come later in the list.
    mCalls.push_back("startActivity|" + activity + "|" + arguments);
    open(mRouter.route(activity, arguments));
    return true;
}

bool DesktopHost::startPlayActivity(const HostPlayRecord& record) {
    std::string list = "[";
    for (const HostPlayItem& item : record.shortList) {
        // Longer than the opening bracket means an item is already there. An empty list ends up as
        // [].
        if (list.size() > 1) list += ",";
        list += "{\"title\":" + Trace::quote(item.title) + ",\"link\":" + Trace::quote(item.link) +
                ",\"duration\":" + std::to_string(item.duration) + "}";
    }
    list += "]";
    TraceLine("host").str("call", "startPlayActivity").str("cate", record.cate).str("title", record.title)
        .num("isMini", record.isMini).str("xstm", record.xstm).str("xstmExt", record.xstmExt)
        .str("cover", record.cover).raw("shortList", list);
    mCalls.push_back("startPlayActivity|" + record.cate + "|" + record.title + "|" + record.xstm + "|" +
                     std::to_string(record.isMini) + "|" + std::to_string(record.shortList.size()));
    openHostPage("player", StandInPage::describePlayRecord(record));
    return true;
}

bool DesktopHost::startUpgrade() {
    TraceLine("host").str("call", "startUpgrade");
    mCalls.push_back("startUpgrade");
    openHostPage("upgrade", "the host's upgrade would download and install " + mOptions.updateVersion);
    return true;
}

void DesktopHost::open(const ActivityRouter::Routing& routing) {
    if (routing.scene) {
        engine::Director::getInstance()->pushScene(routing.scene);
        return;
    }
    openHostPage(routing.title, routing.details);
}

void DesktopHost::openHostPage(const std::string& title, const std::string& details) {
    engine::Scene* page = StandInPage::createScene(title, details);
    if (!page) return;
    // Read before mPage is replaced. Only the first page pauses the library, so two opens followed
    // by one close give one pause and one resume.
    bool covered = mPage != nullptr;
    mPage.reset(page);
    mPageTitle = title;
    mPageBackPressed = false;
    TraceLine("page").str("action", "open").str("title", title).str("layer", "host");
    if (!covered) {
        TraceLine("lifecycle").str("call", "pause").str("by", "host page");
        hostPause();
    }
}

void DesktopHost::closeHostPage() {
    // Without an open page nothing is resumed, which keeps resumes paired with pauses.
    if (!mPage) return;
    TraceLine("page").str("action", "close").str("title", mPageTitle).str("layer", "host");
    // Dropped before hostResume(), so hostPage() is already null when the library runs again.
    mPage = nullptr;
    mPageTitle.clear();
    mPageBackPressed = false;
    TraceLine("lifecycle").str("call", "resume").str("by", "host page");
    hostResume();
}

void DesktopHost::hostPageKey(int androidKeyCode, bool pressed) {
    if (!mPage || androidKeyCode != kBackKey) return;
    // A release whose press came before the page opened is not the page's back.
    if (pressed) {
        // A repeated press while the key is held just sets this again; the page closes on the
        // release.
        mPageBackPressed = true;
    } else if (mPageBackPressed) {
        closeHostPage();
    }
}
