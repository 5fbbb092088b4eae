// The base of networked screens against the real content service: each reply outcome reaches the
// screen as its policy says, a reply for a screen that is gone is dropped, and the page statistics
// follow every entry and exit.

#include "scenes/ContentScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Factory.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "model/RankData.h"
#include "model/RankDataReader.h"
#include "model/VideoTab.h"
#include "model/VideoTabReader.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/TextView.h"

namespace {

using nimbus_test::ContentServiceFixture;
using nimbus_test::HeadlessApp;
using nimbus_test::RecordingHost;

// A screen that asks for one ranking and writes down what came back.
class ProbeScreen : public ContentScreen {
public:
    static ProbeScreen* create() { return engine::Factory::create<ProbeScreen>(); }
    // The page name handed to the base is the one its statistics calls carry, as in
    // "pageStart|ProbeActivity". The loading view is added here so that loadingState() has
    // something to read; without one it would return 0.
    bool init() override {
        if (!initContentScreen("ProbeActivity")) return false;
        addChild(createLoadingUI());
        return true;
    }
    // Sets just the missing-record rule and leaves the other policy fields at their defaults. Both
    // callbacks hold a bare `this`, so they rely on the base to drop a reply once the screen has
    // been destroyed.
    void askForRank(int id, MissingRecord missing) {
        ReplyPolicy policy;
        policy.missingRecord = missing;
        // Outcomes are appended and never cleared, so an empty list after a reply means the record
        // callback ran instead.
        policy.onMissing = [this](Outcome outcome) { outcomes.push_back(outcome); };
        requestContent<RankDataReader>(Endpoint::Rank, {id}, "rankUrl",
                                       [this](engine::RefPtr<RankData> data) { record = data; }, policy);
    }
    // Passes no policy, so the defaults apply. The count is all that outlives the callback.
    void askForTabs(const std::string& channel) {
        requestContent<VideoTabReader>(Endpoint::TagsByChannel, {channel}, nullptr,
                                       [this](engine::Vector<VideoTab*> tabs) { tabCount = int(tabs.size()); });
    }
    int loadingState() const;

    engine::RefPtr<RankData> record;
    std::vector<Outcome> outcomes;
    // -1 stands for "no list delivered yet", which keeps it apart from 0, an empty list that did
    // arrive.
    int tabCount = -1;
};

// Works the state out from what is visible, since that is what the user sees. The error text is
// tested first, so it wins over a spinner that is still showing; 0 means there is no loading view.
int ProbeScreen::loadingState() const {
    LoadingUI* view = getLoadingUI();
    if (!view) return 0;
    if (view->getErrorText()->isVisible()) return LoadingUI::kFailed;
    return view->getSpinner()->isVisible() ? LoadingUI::kLoading : LoadingUI::kDone;
}

// One row of the outcome table: how the service misbehaves, what is asked for, and what the screen
// must hold once the network is quiet.
struct OutcomeCase {
    const char* name;
    std::vector<std::string> faults;
    int rankId;
    ContentScreen::MissingRecord missing;
    bool expectRecord;
    std::vector<ContentScreen::Outcome> expectOutcomes;
    int expectLoadingState;
};

using Outcome = ContentScreen::Outcome;
using Missing = ContentScreen::MissingRecord;

class ContentScreenOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ContentScreenOutcomes, ReplyReachesTheScreenAsThePolicySays) {
    const OutcomeCase& c = GetParam();
    HeadlessApp app;
    RecordingHost host;
    ContentServiceFixture service(c.faults);
    ASSERT_TRUE(service.ok()) << service.error();

    // The screen is put into the running scene before it asks, so the reply meets a screen that
    // has been entered.
    engine::Scene* scene = engine::Scene::create();
    ProbeScreen* screen = ProbeScreen::create();
    scene->addChild(screen);
    app.runScene(scene);
    screen->askForRank(c.rankId, c.missing);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));

    EXPECT_EQ(bool(screen->record), c.expectRecord);
    EXPECT_EQ(screen->outcomes, c.expectOutcomes);
    // A delivered record leaves the view at kLoading: the base does not finish it, and the probe's
    // callback just stores the data. Ending the loading look is up to the screen.
    EXPECT_EQ(screen->loadingState(), c.expectLoadingState);
    if (screen->record) {
        // By now the reader and the request must have let go of the record. A higher count would
        // mean one of them still holds it.
        EXPECT_EQ(screen->record->getReferenceCount(), 1u) << "the screen owns the only reference";
    }
}

// The two truncations part the outcomes: 10 bytes end inside the prefix and count as Failed, while
// 40 bytes get past it but give the reader nothing usable, which is NoRecord. The Failed rows use
// KeepLoading and still expect the failure look, so the missing-record rule has no say there. An
// unknown id needs no fault to end as NoRecord.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentScreenOutcomes,
    ::testing::Values(
        OutcomeCase{"Record", {}, 1, Missing::ShowFailure, true, {}, LoadingUI::kLoading},
        OutcomeCase{"FailureStatus", {"rank*:status=503"}, 1, Missing::KeepLoading, false, {Outcome::Failed},
                    LoadingUI::kFailed},
        OutcomeCase{"Dropped", {"rank*:drop"}, 1, Missing::KeepLoading, false, {Outcome::Failed}, LoadingUI::kFailed},
        OutcomeCase{"ShorterThanPrefix", {"rank*:truncate=10"}, 1, Missing::KeepLoading, false, {Outcome::Failed},
                    LoadingUI::kFailed},
        OutcomeCase{"UnparsableKeepsLoading", {"rank*:truncate=40"}, 1, Missing::KeepLoading, false,
                    {Outcome::NoRecord}, LoadingUI::kLoading},
        OutcomeCase{"UnparsableShowsFailure", {"rank*:truncate=40"}, 1, Missing::ShowFailure, false,
                    {Outcome::NoRecord}, LoadingUI::kFailed},
        OutcomeCase{"UnknownIdKeepsLoading", {}, 987654, Missing::KeepLoading, false, {Outcome::NoRecord},
                    LoadingUI::kLoading}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// The failure rule over every outcome and policy: a failed reply always shows the failure look,
// no response and no record as the policy says, and a policy that leaves the view alone never does.
TEST(ContentScreen, FailureRule) {
    struct Case {
        Outcome outcome;
        Missing missingResponse;
        Missing missingRecord;
        bool drives;
        bool fails;
    };
    // In the rows for NoResponse and NoRecord that drive the view, the two rules are set to
    // opposite values, so a check that read the wrong one would flip the result. For example,
    // NoResponse with ShowFailure for the response and KeepLoading for the record must give true.
    const Case cases[] = {
        {Outcome::Failed, Missing::KeepLoading, Missing::KeepLoading, true, true},
        {Outcome::Failed, Missing::ShowFailure, Missing::ShowFailure, false, false},
        {Outcome::NoResponse, Missing::ShowFailure, Missing::KeepLoading, true, true},
        {Outcome::NoResponse, Missing::KeepLoading, Missing::ShowFailure, true, false},
        {Outcome::NoRecord, Missing::KeepLoading, Missing::ShowFailure, true, true},
        {Outcome::NoRecord, Missing::ShowFailure, Missing::KeepLoading, true, false},
        {Outcome::NoRecord, Missing::ShowFailure, Missing::ShowFailure, false, false},
    };
    // showsFailure is called on the class with a plain policy, so this needs no app, host or
    // service.
    for (const Case& c : cases) {
        ContentScreen::ReplyPolicy policy;
        policy.missingResponse = c.missingResponse;
        policy.missingRecord = c.missingRecord;
        policy.drivesLoadingView = c.drives;
        EXPECT_EQ(ContentScreen::showsFailure(c.outcome, policy), c.fails)
            << "outcome " << int(c.outcome) << ", response " << int(c.missingResponse) << ", record "
            << int(c.missingRecord) << ", drives " << c.drives;
    }
}

TEST(ContentScreen, ListReadersHandTheListOverEvenWhenEmpty) {
    HeadlessApp app;
    RecordingHost host;
    ContentServiceFixture service;
    ASSERT_TRUE(service.ok()) << service.error();
    engine::Scene* scene = engine::Scene::create();
    ProbeScreen* screen = ProbeScreen::create();
    scene->addChild(screen);
    app.runScene(scene);

    screen->askForTabs("5");
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_GT(screen->tabCount, 0);
    // The same screen asks again, so tabCount still holds the first answer. It can reach 0 just by
    // the callback running with an empty list.
    screen->askForTabs("no-such-channel");
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->tabCount, 0);
    // Both questions must have reached the service, so the empty list is its answer and not a
    // local shortcut.
    EXPECT_EQ(service.requestsContaining("gettagbychannel").size(), 2u);
}

TEST(ContentScreen, ReplyForAScreenThatIsGoneIsDropped) {
    HeadlessApp app;
    RecordingHost host;
    // The delay keeps the reply outstanding while the scene is replaced below.
    ContentServiceFixture service({"rank*:delay=200"});
    ASSERT_TRUE(service.ok()) << service.error();
    engine::Scene* scene = engine::Scene::create();
    engine::RefPtr<ProbeScreen> screen(ProbeScreen::create());
    scene->addChild(screen.get());
    app.runScene(scene);

    screen->askForRank(1, Missing::ShowFailure);
    ProbeScreen* observed = screen.get();
    // Gives up the test's own reference, leaving the scene graph to decide how long the probe
    // lives.
    screen = nullptr;
    app.runScene(engine::Scene::create());  // the probe's scene goes, and the probe with it
    // Waits for the late reply to come in. Its callbacks capture the destroyed probe, so running
    // either would touch freed memory.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(service.requestsContaining("/nimbus/rank").size(), 1u) << "the request went out";
    (void)observed;  // freed: reaching it would be caught by the sanitizers
}

TEST(ContentScreen, PageStartOnEveryEntryAndPageEndOnEveryExit) {
    HeadlessApp app;
    RecordingHost host;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(ProbeScreen::create());
    app.runScene(scene);
    // Pushing covers the probe's scene without destroying it, so the pop below enters the same
    // screen a second time.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    app.frames(2);
    engine::Director::getInstance()->popScene();
    app.frames(2);

    std::vector<std::string> pages;
    // rfind with position 0 is a prefix test; it drops the host's other calls, whose number does
    // not matter here.
    for (const std::string& call : host.calls()) {
        if (call.rfind("page", 0) == 0) pages.push_back(call);
    }
    // Start on running, end on being covered, start on being uncovered. The probe is still on
    // screen when the calls are read, so the last start has no end yet.
    EXPECT_EQ(pages, (std::vector<std::string>{"pageStart|ProbeActivity", "pageEnd|ProbeActivity",
                                               "pageStart|ProbeActivity"}));
}

}  // namespace
