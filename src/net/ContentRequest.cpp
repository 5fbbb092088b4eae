/*
 * Builds a tagged GET request from a catalogue endpoint and hands it to the shared HTTP client.
 * send relies on makeRequest for the argument check, so a mismatch ends before the client is
 * involved.
 */
#include "net/ContentRequest.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"

using engine::network::HttpRequest;

HttpRequest* ContentRequest::makeRequest(Endpoint endpoint, const std::vector<EndpointArg>& args,
                                         const engine::LifetimeToken& owner,
                                         engine::network::ccHttpRequestCallback callback) {
    std::string url = EndpointCatalogue::buildUrl(endpoint, args);
    if (url.empty()) return nullptr;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    // The tag may be the URL or a parameter, depending on the endpoint, so the URL must be built
    // first.
    request->setTag(EndpointCatalogue::requestTag(endpoint, url, args));
    request->setUrl(url);
    request->setResponseCallback(std::move(callback));
    request->tieToOwner(owner);
    return request;
}

std::string ContentRequest::send(Endpoint endpoint, const std::vector<EndpointArg>& args,
                                 const engine::LifetimeToken& owner, engine::network::ccHttpRequestCallback callback,
                                 const char* urlLogLabel) {
    HttpRequest* request = makeRequest(endpoint, args, owner, std::move(callback));
    if (!request) return std::string();
    // Copied because the request may be gone after the release below, while the URL is still to be
    // returned.
    std::string url = request->getUrl();
    if (urlLogLabel) engine::log("%s = %s", urlLogLabel, url.c_str());
    // The client keeps the request until its callback has run; ours goes now.
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
    return url;
}
