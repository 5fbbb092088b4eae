#pragma once

#include <string>
#include <vector>

#include "engine/base/LifetimeToken.h"
#include "engine/network/HttpRequest.h"
#include "net/EndpointCatalogue.h"

// Sends requests of the endpoint catalogue through the engine's shared HTTP client. A screen keeps
// an engine::LifetimeToken member and hands it to send(), so that a reply arriving after the screen
// is gone never reaches it:
//
//   ContentRequest::send(Endpoint::Rank, {rankID}, _lifetime,
//                        [this](HttpClient* c, HttpResponse* r) { onHttpRequestCompleted(c, r); }, "topicUrl");
//   ...
//   ReplyHandler::Status status;
//   engine::RefPtr<RankData> data = ReplyHandler::read<RankDataReader>(response, &status);
class ContentRequest {
public:
    // Builds the URL, logs "<urlLogLabel> = <url>" when a label is given (e.g. "detailUrl"), and
    // sends a GET with the endpoint's request tag. The callback runs on the main thread, and only
    // while owner lives: a reply for a screen that is gone is dropped. Returns the URL, or "" when
    // nothing was sent (the arguments did not match the endpoint).
    static std::string send(Endpoint endpoint, const std::vector<EndpointArg>& args, const engine::LifetimeToken& owner,
                            engine::network::ccHttpRequestCallback callback, const char* urlLogLabel = nullptr);

    // The request send() would hand to the client, holding one reference for the caller; null when
    // the arguments do not match the endpoint.
    static engine::network::HttpRequest* makeRequest(Endpoint endpoint, const std::vector<EndpointArg>& args,
                                                     const engine::LifetimeToken& owner,
                                                     engine::network::ccHttpRequestCallback callback);
};
