// The headless driver in-process: what a bad script line says, and what the trace records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ScriptRunner.h"
#include "Simulator.h"
#include "bridge/JumpJni.h"
#include "engine/base/Log.h"

namespace {

// Reads the whole file as it stands now. A file that cannot be opened gives an empty string, so a
// later search in it simply finds nothing.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One library per process (the start hook launches once), so the suite shares one simulator.
class SimulatorTest : public ::testing::Test {
protected:
    // Builds the shared simulator once, before the first test, and plays the start-up until
    // MainScene is showing. The tests rely on that scene and must leave the simulator on it, since
    // nothing launches it again between them.
    static void SetUpTestSuite() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/nimbus-simtest-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        workDir = pattern;
        Simulator::Config config;
        config.workDir = workDir;
        config.tracePath = workDir + "/trace.jsonl";
        // Cuts one matching picture down to 10 bytes during start-up. The trace test looks for
        // this request and its "bytes":10, so the pattern and the numbers must change in both
        // places.
        config.faults = {"*-435x604.jpg:truncate=10,times=1"};
        sim = new Simulator();
        ASSERT_TRUE(sim->setUp(config)) << sim->error();
        sim->launch(1920, 1080);
        ScriptRunner runner(*sim);
        // The wait gives the start-up time to get to MainScene. If the scene is not there, the
        // runner's own message explains the failure.
        ASSERT_TRUE(runner.runText("wait 3.7\nexpect-scene MainScene\n", "start")) << runner.error();
    }
    static void TearDownTestSuite() {
        delete sim;
        sim = nullptr;
    }
    // Static because gtest makes a new fixture object for each test, while the simulator and its
    // folder have to last for the whole suite.
    static Simulator* sim;
    static std::string workDir;
};

Simulator* SimulatorTest::sim = nullptr;
std::string SimulatorTest::workDir;

// Runs each bad script against the live simulator and looks for the reason in the runner's error.
// The messages start with the script's label and line number. Comments and blank lines count as
// lines, so "fly" after one of each is reported as case:3. Good lines before the bad one do take
// effect: "wait 0.1" moves the simulator on before "wait soon" stops the script.
TEST_F(SimulatorTest, BadLinesStopTheRunWithTheirLineNumberAndReason) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 0.1\nwait soon\n", "case:2: wait takes seconds"},
        {"wait -1\n", "case:1: wait takes seconds"},
        {"press sideways\n", "case:1: unknown key \"sideways\""},
        {"right now\n", "case:1: a key takes no argument"},
        {"# comment\n\nfly\n", "case:3: unknown command \"fly\""},
        {"expect-focus twelve\n", "case:1: expect-focus takes a tag"},
        {"expect-focus 100 at 1\n", "case:1: expect-focus takes a tag"},
        {"expect-scene Settings\n", "case:1: expected the scene Settings, but it is MainScene"},
        {"expect-focus 4242\n", "but it is on engine::ui::ImageView tag 100 at ["},
        {"expect-text no such words\n", "case:1: no visible text \"no such words\" on MainScene"},
        {"expect-no-text 推荐\n", "case:1: the text \"推荐\" is visible"},
        {"expect-frame no_such_frame.png\n", "case:1: no atlas frame"},
        {"expect-picture x.png under 999999\n", "case:1: no node with tag 999999"},
        {"clock 24:00\n", "case:1: clock takes HH:MM"},
        {"network maybe\n", "case:1: network takes on or off"},
        {"expect-host-count onEvent\n", "case:1: expect-host-count takes a text and a count"},
        {"expect-ended\n", "case:1: the application is still running on MainScene"},
        {"screenshot\n", "case:1: screenshot needs a file"},
        {"expect-node\n", "case:1: expect-node takes a tag"},
        {"expect-node 100 at 1\n", "case:1: expect-node takes a tag"},
        {"expect-node 100 colour 1 2\n", "case:1: expect-node takes a tag"},
        {"expect-node 100 sideways\n", "case:1: expect-node takes a tag"},
        {"expect-node 100 opacity 1\n", "did not match \"100 opacity 1\": opacity 255"},
        {"expect-text-prefix\n", "case:1: expect-text-prefix needs a text"},
        {"resume now\n", "case:1: resume takes no argument"},
        {"surface 10 10\n", "case:1: surface takes a width and a height"},
        {"surface 1280 720 1\n", "case:1: surface takes a width and a height"},
        {"key-down sideways\n", "case:1: key-down takes a key, optionally \"at SECONDS\""},
        {"key-up right at\n", "case:1: key-up takes a key"},
        {"key-down right at 0.5\n", "case:1: the recording has this key at 0.5000 s, the replay at "},
    };
    for (const Case& c : cases) {
        // A new runner for each script, so an error seen here cannot be left over from the script
        // before.
        ScriptRunner runner(*sim);
        EXPECT_FALSE(runner.runText(c.script, "case")) << c.script;
        // Searches anywhere in the error instead of at its start, because some expected texts
        // leave out the label or begin after a part that varies, such as the focus rectangle or
        // the replay time.
        EXPECT_NE(runner.error().find(c.message), std::string::npos) << c.script << " said: " << runner.error();
    }
}

// The upper-case names work with or without KEYCODE_, and the short names work in lower case.
// Matching is by exact case, so "Right" gives -1, as do a bare prefix and an empty name.
TEST_F(SimulatorTest, KeyNamesTakeTheAndroidSpellingsAndTheShortForms) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"KEYCODE_DPAD_RIGHT", 22}, {"DPAD_RIGHT", 22}, {"right", 22}, {"KEYCODE_DPAD_CENTER", 23},
        {"DPAD_CENTER", 23},        {"ok", 23},         {"BACK", 4},   {"back", 4},
        {"KEYCODE_MENU", 82},       {"up", 19},         {"down", 20},  {"left", 21},
        {"Right", -1},              {"KEYCODE_", -1},   {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptRunner::keyCode(c.name), c.code) << c.name;
}

// Opens a host page over MainScene, closes it with back, and checks both the host calls and the
// order of the trace lines. The script ends on MainScene again, which the other tests need.
TEST_F(SimulatorTest, AHostPageCoversTheLibraryWhichIsPausedAndResumedWithoutPageCalls) {
    // Start-up already made onPageStart calls, so only the calls added after this point are
    // examined.
    size_t callsBefore = sim->host().calls().size();
    sim->host().startActivity(HostActivity::Search, "");
    ScriptRunner runner(*sim);
    // While the page is up its own title is visible and the library's text is not; after back it
    // is the other way round.
    ASSERT_TRUE(runner.runText("wait 0.5\nexpect-scene StandInPage\nexpect-text search\nexpect-no-text 推荐\n"
                               "idle\nback\nwait 0.2\nexpect-scene MainScene\nexpect-text 推荐\n",
                               "page"))
        << runner.error();
    for (size_t i = callsBefore; i < sim->host().calls().size(); ++i) {
        EXPECT_EQ(sim->host().calls()[i].find("onPage"), std::string::npos) << sim->host().calls()[i];
    }
    std::string trace = readFile(workDir + "/trace.jsonl");
    // Each later search starts from the position of an earlier match, which proves order as well
    // as presence: the pause and the page's scene line come after the opening, the resume after
    // the pause, and MainScene's return after the resume. A search that starts from npos finds
    // nothing, so one missing line also fails those that depend on it.
    size_t open = trace.find("\"kind\":\"page\",\"action\":\"open\",\"title\":\"search\",\"layer\":\"host\"");
    size_t pause = trace.find("\"kind\":\"lifecycle\",\"call\":\"pause\"", open);
    size_t scene = trace.find("\"kind\":\"scene\",\"name\":\"StandInPage\",\"previous\":\"MainScene\",\"depth\":1,"
                              "\"layer\":\"host\"", open);
    size_t resume = trace.find("\"kind\":\"lifecycle\",\"call\":\"resume\"", pause);
    ASSERT_NE(open, std::string::npos);
    EXPECT_NE(pause, std::string::npos);
    EXPECT_NE(scene, std::string::npos);
    EXPECT_NE(resume, std::string::npos);
    EXPECT_NE(trace.find("\"kind\":\"scene\",\"name\":\"MainScene\",\"previous\":\"StandInPage\"", resume),
              std::string::npos);
}

// Adds a few events to the trace, then searches it for one sample of each kind. The file holds
// everything since launch, so the start-up lines are found there too, and the order of the samples
// is not checked. A single back only brings up the toast and leaves the application running.
TEST_F(SimulatorTest, TheTraceRecordsScenesFocusHostCallsRequestsPreferencesAndToasts) {
    ScriptRunner runner(*sim);
    // The right key moves the focus to tag 102, whose rectangle is listed below. The preference
    // value is four characters of three UTF-8 bytes each, hence "bytes":12.
    ASSERT_TRUE(runner.runText("right\nwait 0.3\npref main_live_program 午夜新闻\nback\nwait 0.2\n", "trace"))
        << runner.error();
    std::string trace = readFile(workDir + "/trace.jsonl");
    const char* kinds[] = {
        "\"kind\":\"start\"",
        "\"kind\":\"scene\",\"name\":\"MainScene\"",
        "\"kind\":\"focus\",\"tag\":102,\"class\":\"engine::ui::Layout\",\"rect\":[630,520,300,300]",
        "\"kind\":\"host\",\"call\":\"display\"",
        "\"kind\":\"host\",\"call\":\"onPageStart\",\"name\":\"MainScene\"",
        "\"kind\":\"http\",\"source\":\"host\"",
        "\"kind\":\"http\",\"source\":\"service\",\"method\":\"GET\",\"path\":\"/nimbus/home\",\"status\":200",
        "\"kind\":\"image\"",
        "\"kind\":\"pref\",\"key\":\"main_data\",\"by\":\"host\"",
        "\"kind\":\"pref\",\"key\":\"main_live_program\",\"by\":\"host\",\"bytes\":12,\"value\":\"午夜新闻\"",
        "\"kind\":\"network\",\"connected\":true",
        "\"kind\":\"toast\",\"text\":\"再按一次退出\"",
        "\"kind\":\"key\",\"code\":22,\"pressed\":true",
        // the library's log lines and its timers
        "\"kind\":\"log\",\"line\":\"nimbusStart: native library started\"",
        "\"kind\":\"schedule\",\"key\":\"loadMainData\",\"state\":\"started\"",
        "\"kind\":\"schedule\",\"key\":\"loadMainData\",\"state\":\"stopped\"",
        // the fault plan: the one request it cut, and the others as they were
        "\"faults\":[\"*-435x604.jpg:truncate=10,times=1\"]",
        "-435x604.jpg\",\"status\":200,\"bytes\":10,\"faulted\":true,\"fault\":\"truncate=10\"",
        "\"path\":\"/nimbus/home\",\"status\":200",
        "\"faulted\":false",
        "\"kind\":\"home\",\"attempt\":1,\"ok\":true",
    };
    for (const char* kind : kinds) EXPECT_NE(trace.find(kind), std::string::npos) << kind;
    // Every line is one object.
    std::istringstream lines(trace);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // The size test comes first because front() and back() must not be called on an empty
        // string. It rejects blank lines and a bare {} as well. Only the outer braces are looked
        // at, not the JSON between them.
        ASSERT_TRUE(line.size() > 2 && line.front() == '{' && line.back() == '}') << line;
    }
    // Without a minimum count an empty trace would pass, as the loop above would have nothing to
    // check.
    EXPECT_GT(count, 20);
}

// Logs one line and looks for it in three places: absent from stderr, present in the log file with
// the nimbus prefix, and present in the trace as the bare text. The configuration leaves
// logToTerminal unset, which is the case under test.
TEST_F(SimulatorTest, TheLibrarysLogGoesToTheWorkFolderAndTheTraceButNotToTheTerminal) {
    EXPECT_EQ(sim->logPath(), workDir + "/nimbus.log");
    ::testing::internal::CaptureStderr();
    // The capture must already be running here, or a line written to stderr would go unnoticed.
    engine::log("a line for the log file only");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::string log = readFile(workDir + "/nimbus.log");
    EXPECT_NE(log.find(" nimbus: nimbusStart: native library started\n"), std::string::npos);
    EXPECT_NE(log.find(" nimbus: a line for the log file only\n"), std::string::npos);
    // The opening quote directly before the text shows that the trace stores the message without
    // the prefix the log file adds.
    EXPECT_NE(readFile(workDir + "/trace.jsonl").find("\"line\":\"a line for the log file only\""), std::string::npos);
}

}  // namespace
