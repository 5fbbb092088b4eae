#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/LifetimeToken.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "net/ContentRequest.h"
#include "net/ReplyHandler.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/LoadingUI.h"

// The root layer of a screen that fetches its content: it reports its page start on every entry
// and its page end on every exit, owns the loading view's state and the lifetime that its replies
// are tied to, and turns each reply into either a record for the screen or an outcome.
//
//   requestContent<DetailDataReader>(Endpoint::VideoDetail, {id, cat, fp}, "detailUrl",
//       [this](engine::RefPtr<DetailData> data) { ... },
//       {MissingRecord::KeepLoading});
//
// A screen that needs the response itself (its request tag, a guard before the reply steps) sends
// with sendContent and passes the response on to deliver.
//
// Replies for a screen that is gone are dropped: the screen's destruction ends the lifetime.
class ContentScreen : public UILayer {
public:
    // Why a reply brought no record.
    enum class Outcome {
        NoResponse,  // the client delivered no response at all
        Failed,      // transport failure, failure status, body shorter than its prefix
        NoRecord,    // the reader returned no record
    };
    // What a reply without a record does to the loading view. A failed reply always shows the
    // failure look; no response and no record do as the policy says.
    enum class MissingRecord { ShowFailure, KeepLoading };

    struct ReplyPolicy {
        MissingRecord missingRecord = MissingRecord::ShowFailure;
        MissingRecord missingResponse = MissingRecord::ShowFailure;
        // Runs first on every reply, before the reply steps log anything.
        std::function<void()> onReply;
        // Runs after the loading view took its failure (or kept its loading) look: the screen's
        // own extra steps (hiding a list, log lines).
        std::function<void(Outcome)> onMissing;
        ReplyHandler::BodyLog bodyLog = ReplyHandler::BodyLog::Quiet;
        // False: the loading view is left alone whatever the outcome.
        bool drivesLoadingView = true;
    };

    // The failure rule: whether this outcome puts the failure look on the loading view.
    static bool showsFailure(Outcome outcome, const ReplyPolicy& policy);

    const std::string& getPageName() const { return _pageName; }
    LoadingUI* getLoadingUI() const { return _loadingUI; }

protected:
    using ReplyCallback = std::function<void(engine::network::HttpResponse*)>;

    ContentScreen() = default;
    ~ContentScreen() override;

    // UILayer::init, then the page statistics under pageName on every entry and exit.
    bool initContentScreen(const std::string& pageName);

    // The loading view at the visible centre in its loading state. The screen adds it where its
    // widget tree wants it; the base only keeps a pointer for the reply outcomes.
    LoadingUI* createLoadingUI();
    void setLoadingState(int state);

    // Sends the request tied to this screen's life (or to a shorter one the screen keeps, such as
    // a search's) and hands the response to onResponse, which passes it to deliver. Returns the URL
    // sent, or "".
    std::string sendContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                            ReplyCallback onResponse);
    std::string sendContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                            const engine::LifetimeToken& owner, ReplyCallback onResponse);

    // sendContent, with deliver as the handler.
    template <typename Reader, typename OnRecord>
    std::string requestContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                               OnRecord onRecord, ReplyPolicy policy) {
        return sendContent(endpoint, args, urlLogLabel,
                           [this, onRecord = std::move(onRecord), policy = std::move(policy)](
                               engine::network::HttpResponse* response) mutable {
                               deliver<Reader>(response, onRecord, policy);
                           });
    }
    // With the default policy (spelled out here: a default argument of a nested type trips some
    // compilers' tools).
    template <typename Reader, typename OnRecord>
    std::string requestContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                               OnRecord onRecord) {
        return requestContent<Reader>(endpoint, args, urlLogLabel, std::move(onRecord), ReplyPolicy());
    }

    // Drops every reply still out (a new search superseding the last one).
    void cancelRequests() { _lifetime.invalidate(); }
    const engine::LifetimeToken& lifetime() const { return _lifetime; }

    // The loading view's look by the failure rule (when the policy drives it), then the screen's steps.
    void onMissing(Outcome outcome, const ReplyPolicy& policy);

    // The one way a reply reaches a screen: the reply steps, then onRecord with the parsed record
    // (an owning engine::RefPtr, never null) or the parsed list (empty or not); anything else is an
    // outcome for onMissing.
    template <typename Reader, typename OnRecord>
    void deliver(engine::network::HttpResponse* response, OnRecord& onRecord, const ReplyPolicy& policy) {
        if (policy.onReply) policy.onReply();
        ReplyHandler::Status status = ReplyHandler::Status::NoResponse;
        ReplyHandler::Result<Reader> result = ReplyHandler::read<Reader>(response, &status, policy.bodyLog);
        if (status != ReplyHandler::Status::Received) return onMissing(outcomeOf(status), policy);
        if constexpr (isRecord<ReplyHandler::Result<Reader>>::value) {
            if (!result) return onMissing(Outcome::NoRecord, policy);
        }
        onRecord(std::move(result));
    }

private:
    template <typename T>
    struct isRecord : std::false_type {};
    template <typename T>
    struct isRecord<engine::RefPtr<T>> : std::true_type {};
    static Outcome outcomeOf(ReplyHandler::Status status);

    std::string _pageName;
    LoadingUI* _loadingUI = nullptr;  // in the screen's tree once the screen added it
    engine::RefPtr<LoadingUI> _loadingKeep;
    engine::LifetimeToken _lifetime;
};
