#pragma once

#include <map>
#include <string>

enum class Endpoint;
struct EndpointEntry;

namespace content {

class Catalogue;

// Query parameters as the HTTP server hands them over (decoded; repeated keys keep their order).
using Query = std::multimap<std::string, std::string>;

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
};

// Builds the JSON replies of the content service's endpoints from the catalogue. Every endpoint
// under /nimbus/ except the home reply starts with a 32-character prefix that clients skip. Bad
// query values get a reply with a non-zero "error" (1: a parameter is missing or malformed, 2: the
// id names nothing), never a failure of the service. `base` ("http://host:port") is put in front
// of the catalogue's relative picture and play addresses.
class ReplyBuilder {
public:
    explicit ReplyBuilder(const Catalogue& catalogue) : catalogue_(catalogue) {}

    // The reply for an endpoint path; false when the path is not an endpoint. The client's endpoint
    // table names the paths; a row the service has no builder for goes unanswered (404).
    bool answer(const std::string& path, const Query& query, const std::string& base, Reply& out) const;

    // The JSON text of a row of the client's endpoint table, without prefix: its own builder's, or
    // the generic reply its row names; "" when the service has no builder for it.
    std::string endpoint(const EndpointEntry& entry, const Query& query, const std::string& base) const;

    // The JSON texts, without prefix.
    std::string home(const Query& query, const std::string& base) const;
    std::string tagsByChannel(const Query& query, const std::string& base) const;
    std::string videosByTag(const Query& query, const std::string& base) const;
    std::string videoDetail(const Query& query, const std::string& base) const;
    std::string rank(const Query& query, const std::string& base) const;
    std::string topic(const Query& query, const std::string& base) const;
    std::string filterByChannel(const Query& query, const std::string& base) const;
    std::string searchByCat(const Query& query, const std::string& base) const;

    // 32 hex characters derived from the JSON text: any 32 characters would do for the clients.
    static std::string prefixFor(const std::string& json);

    // Largest page a paging endpoint returns; larger "cnt" values are cut to it.
    static constexpr int kMaxPage = 100;

private:
    using Build = std::string (ReplyBuilder::*)(const Query&, const std::string&) const;
    static Build builderOf(Endpoint endpoint);
    static const EndpointEntry* endpointAt(const std::string& path);
    static std::string firstParameterName(const EndpointEntry& entry);
    std::string categoryWindow(const Query& query, const std::string& base, const std::string& key) const;

    const Catalogue& catalogue_;
};

}  // namespace content
