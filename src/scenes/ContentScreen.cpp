/*
 * Carries a screen's replies from the request to the loading view. sendContent ties a request to a
 * lifetime token, the header's deliver reads the response, and a reply that brings no record ends
 * in onMissing, where showsFailure decides on the failure look. The loading view is reached
 * through _loadingUI, which createLoadingUI fills.
 */
#include "scenes/ContentScreen.h"

#include <utility>

#include "bridge/Statistics.h"
#include "engine/director/Director.h"
#include "ui/widgets/LoadingUI.h"

ContentScreen::~ContentScreen() = default;

bool ContentScreen::initContentScreen(const std::string& pageName) {
    if (!UILayer::init()) return false;
    _pageName = pageName;
    // Both callbacks hold their own copy of the name, so neither reads _pageName when it runs.
    setOnEnterCallback([name = pageName] { Statistics::onPageStart(name); });
    setOnExitCallback([name = pageName] { Statistics::onPageEnd(name); });
    return true;
}

LoadingUI* ContentScreen::createLoadingUI() {
    LoadingUI* view = LoadingUI::create();
    if (!view) return nullptr;
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    view->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    view->setLoadingState(LoadingUI::kLoading);
    _loadingUI = view;
    // Until the screen adds it to its tree, the pool would free it at the frame's end.
    _loadingKeep.reset(view);
    return view;
}

// Does nothing until createLoadingUI has made a view.
void ContentScreen::setLoadingState(int state) {
    if (_loadingUI) _loadingUI->setLoadingState(state);
}

std::string ContentScreen::sendContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                                       ReplyCallback onResponse) {
    return sendContent(endpoint, args, urlLogLabel, _lifetime, std::move(onResponse));
}

std::string ContentScreen::sendContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                                       const engine::LifetimeToken& owner, ReplyCallback onResponse) {
    return ContentRequest::send(
        endpoint, args, owner,
        [onResponse = std::move(onResponse)](engine::network::HttpClient*, engine::network::HttpResponse* response) {
            onResponse(response);
        },
        urlLogLabel);
}

// deliver has sorted out Received before it asks, so whatever is not NoResponse here is a failure.
ContentScreen::Outcome ContentScreen::outcomeOf(ReplyHandler::Status status) {
    return status == ReplyHandler::Status::NoResponse ? Outcome::NoResponse : Outcome::Failed;
}

bool ContentScreen::showsFailure(Outcome outcome, const ReplyPolicy& policy) {
    if (!policy.drivesLoadingView) return false;
    switch (outcome) {
        case Outcome::Failed:
            return true;
        case Outcome::NoResponse:
            return policy.missingResponse == MissingRecord::ShowFailure;
        case Outcome::NoRecord:
            return policy.missingRecord == MissingRecord::ShowFailure;
    }
    // The three named outcomes have returned by now; a value outside them counts as a failure.
    return true;
}

// The look is set before the screen's own steps run, so policy.onMissing may still replace it.
void ContentScreen::onMissing(Outcome outcome, const ReplyPolicy& policy) {
    if (showsFailure(outcome, policy)) setLoadingState(LoadingUI::kFailed);
    if (policy.onMissing) policy.onMissing(outcome);
}
