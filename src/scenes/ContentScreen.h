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
// Replies for a screen that is gone are dropped: the screen's destruction ends the lifetime.
class ContentScreen : public UILayer {
public:
    // Why a reply brought no record.
    enum class Outcome {
        NoResponse,  // the client delivered no response at all
        Failed,      // transport failure, failure status, body shorter than its prefix
        NoRecord,    // the reader returned no record
    };
    // What a reply that parses to no record does to the loading view.
    enum class MissingRecord { ShowFailure, KeepLoading };

    struct ReplyPolicy {
        MissingRecord missingRecord = MissingRecord::ShowFailure;
        // Runs after the loading view took its failure (or kept its loading) look: the screen's
        // own extra steps (hiding a list, log lines).
        std::function<void(Outcome)> onMissing;
        ReplyHandler::BodyLog bodyLog = ReplyHandler::BodyLog::Quiet;
        // False: the loading view is left alone whatever the outcome.
        bool drivesLoadingView = true;
    };

    const std::string& getPageName() const { return _pageName; }
    LoadingUI* getLoadingUI() const { return _loadingUI; }

protected:
    ContentScreen() = default;
    ~ContentScreen() override;

    // UILayer::init, then the page statistics under pageName on every entry and exit.
    bool initContentScreen(const std::string& pageName);

    // The loading view at the visible centre in its loading state. The screen adds it where its
    // widget tree wants it; the base only keeps a pointer for the reply outcomes.
    LoadingUI* createLoadingUI();
    void setLoadingState(int state);

    // Sends the request tied to this screen's life and hands the parsed record to onRecord. A reader
    // that returns a pointer passes an owning engine::RefPtr (null is an outcome, not a call); one
    // that returns a list passes the list, empty or not. Returns the URL sent, or "".
    template <typename Reader, typename OnRecord>
    std::string requestContent(Endpoint endpoint, const std::vector<EndpointArg>& args, const char* urlLogLabel,
                               OnRecord onRecord, ReplyPolicy policy = {}) {
        return ContentRequest::send(
            endpoint, args, _lifetime,
            [this, onRecord = std::move(onRecord), policy = std::move(policy)](
                engine::network::HttpClient*, engine::network::HttpResponse* response) mutable {
                deliver<Reader>(response, onRecord, policy);
            },
            urlLogLabel);
    }

    // Drops every reply still out (a new search superseding the last one).
    void cancelRequests() { _lifetime.invalidate(); }
    const engine::LifetimeToken& lifetime() const { return _lifetime; }

    // Shows the loading view's failure look (when the policy drives it), then the screen's steps.
    void onMissing(Outcome outcome, const ReplyPolicy& policy);

    // The reply steps of requestContent, for a screen that sends through ContentRequest itself and
    // hands the response to its own handler.
    template <typename Reader, typename OnRecord>
    void deliver(engine::network::HttpResponse* response, OnRecord& onRecord, const ReplyPolicy& policy) {
        ReplyHandler::Status status = ReplyHandler::Status::NoResponse;
        auto result = ReplyHandler::read<Reader>(response, &status, policy.bodyLog);
        if (status == ReplyHandler::Status::NoResponse) return onMissing(Outcome::NoResponse, policy);
        if (status == ReplyHandler::Status::Failed) return onMissing(Outcome::Failed, policy);
        if constexpr (std::is_pointer_v<decltype(result)>) {
            if (!result) return onMissing(Outcome::NoRecord, policy);
            onRecord(engine::adoptRef(result));
        } else {
            onRecord(std::move(result));
        }
    }

private:
    std::string _pageName;
    LoadingUI* _loadingUI = nullptr;  // in the screen's tree once the screen added it
    engine::RefPtr<LoadingUI> _loadingKeep;
    engine::LifetimeToken _lifetime;
};
