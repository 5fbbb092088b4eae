/*
 * Hands out autoreleased requests, so a caller that keeps one must retain it.
 */
#include "engine/network/HttpRequest.h"

namespace engine {
namespace network {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

}  // namespace network
}  // namespace engine
