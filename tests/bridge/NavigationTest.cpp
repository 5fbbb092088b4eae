/*
 * Checks what the calls leaving the engine for the Android host deliver, and when. A RecordingHost
 * stands in for the host and turns simple calls into text lines, while play records are kept as
 * structures. Toasts, activity jumps and statistics must show up as soon as the call returns, but
 * a play record arrives only once a frame has run, so those tests also need a HeadlessApp. The log
 * sink is global, so each test that sets one takes it away again before its local line buffer goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/JumpJni.h"
#include "bridge/NativePlayInfo.h"
#include "bridge/Statistics.h"
#include "bridge/Toast.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

namespace {

using nimbus_test::HeadlessApp;
using nimbus_test::RecordingHost;

// Short and Long map to 0 and 1, and a value outside the enum, such as 5, must still reach the
// host, as -1. Each pass expects a single line, so take() has to empty the record as well as
// return it.
TEST(ToastTest, LengthsMapToHostDurationCodes) {
    struct Case {
        int length;
        int code;
    } cases[] = {{Toast::Short, 0}, {Toast::Long, 1}, {5, -1}, {-1, -1}, {2, -1}};
    RecordingHost host;
    for (const Case& c : cases) {
        Toast::show("再按一次退出", static_cast<Toast::Length>(c.length));
        EXPECT_EQ(host.take(), (std::vector<std::string>{"toast|再按一次退出|" + std::to_string(c.code)}))
            << "length " << c.length;
    }
}

TEST(NavigationTest, ActivityJumpAndStatisticsReachTheHostAtOnce) {
    RecordingHost host;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    JumpJni::jumpActivity(HostActivity::Detail, "id=123;cat=2;fp=sy");
    Statistics::onPageStart("MainScene");
    Statistics::onEvent("enterhome");
    Statistics::onPageEnd("MainScene");
    JumpJni::startUpgrade();
    engine::setLogSink(nullptr);
    EXPECT_EQ(host.take(), (std::vector<std::string>{
                               "activity|com.quillon.nimbus.module.detail.DetailActivity|id=123;cat=2;fp=sy",
                               "pageStart|MainScene", "event|enterhome", "pageEnd|MainScene", "upgrade"}));
    // Of the five calls only jumpActivity logs, and it does so once.
    EXPECT_EQ(lines, (std::vector<std::string>{"function jumpActivity() was called"}));
}

// No RecordingHost is created here, so the bridge has no host to call. The failure line must be
// the only one: the usual line about jumpActivity being called does not appear.
TEST(NavigationTest, UnreachableHostLogsAndDoesNothingElse) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    JumpJni::jumpActivity("live", "");
    engine::setLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Failed to get JNIEnv"}));
}

// Text fields are built from the title, so a value landing in the wrong field or entry shows up:
// entry("一", 30) carries ext-一 and link-一.
VideoList* entry(const std::string& title, int duration) {
    auto* video = VideoList::create();
    video->setTitle(title);
    video->setXstmExt("ext-" + title);
    video->setCover("http://c/" + title + ".jpg");
    video->setLink("link-" + title);
    video->setDuration(duration);
    return video;
}

TEST(PlayHandOffTest, RecordWithPlaylistArrivesNextFrameInOrderEvenAfterTheCallerReleasedIt) {
    HeadlessApp app;
    RecordingHost host;
    auto* info = new NativePlayInfo();  // the caller's own reference, released right after the call
    info->setTitle("短片");
    info->setIsMini(1);
    info->setCate("-1");
    info->setXstm("x");
    info->shortList.pushBack(entry("一", 30));
    info->shortList.pushBack(entry("二", 45));
    info->shortList.pushBack(entry("三", 60));
    // The hand-off has to keep the record alive by itself, since the caller gives up its reference
    // on the next line, a frame before the host sees anything.
    JumpJni::jumpPlayActivity(info);
    info->release();
    EXPECT_TRUE(host.playRecords.empty()) << "handed over before the next frame";

    app.frames(1);
    ASSERT_EQ(host.playRecords.size(), 1u);
    const HostPlayRecord& record = host.playRecords[0];
    EXPECT_EQ(record.title, "短片");
    EXPECT_EQ(record.isMini, 1);
    EXPECT_EQ(record.cate, "-1");
    // This stops the test on a wrong size, because the loop below indexes three entries.
    ASSERT_EQ(record.shortList.size(), 3u);
    const char* titles[] = {"一", "二", "三"};
    const int durations[] = {30, 45, 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.shortList[i].title, titles[i]);
        EXPECT_EQ(record.shortList[i].xstmExt, std::string("ext-") + titles[i]);
        EXPECT_EQ(record.shortList[i].link, std::string("link-") + titles[i]);
        EXPECT_EQ(record.shortList[i].duration, durations[i]);
    }
}

// A frame is run as well, so a hand-off wrongly queued for later would also be caught.
TEST(PlayHandOffTest, NullInfoIsIgnored) {
    HeadlessApp app;
    RecordingHost host;
    JumpJni::jumpPlayActivity(nullptr);
    app.frames(1);
    EXPECT_TRUE(host.calls().empty());
}

}  // namespace
