/*
 * Turns an endpoint and its arguments into a URL and a request tag, driven by the kEndpoints
 * table. Compile-time checks keep the table consistent with the enum and with its own templates,
 * so the run-time code indexes it directly and only has to compare the caller's arguments with the
 * row.
 */
#include "net/EndpointCatalogue.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace {

constexpr bool entriesInEnumOrder() {
    for (size_t i = 0; i < sizeof(kEndpoints) / sizeof(kEndpoints[0]); ++i) {
        // Row i must hold the endpoint with value i, since entry() uses the enum value as the
        // index.
        if (static_cast<size_t>(kEndpoints[i].endpoint) != i) return false;
    }
    return true;
}
static_assert(entriesInEnumOrder(), "kEndpoints is indexed by Endpoint");

constexpr bool templatesMatchParameters() {
    for (const auto& e : kEndpoints) {
        const char* p = e.parameters;
        for (const char* t = e.pathTemplate; *t; ++t) {
            if (*t != '%') continue;
            ++t;
            // A template ending in '%' fails here on its terminator, before the loop could step
            // past it.
            if (*t != 's' && *t != 'd') return false;
            // p advances once per placeholder: three "%d" consume "ddd". If the letters run out
            // first, the terminator differs from *t and the check fails.
            if (*p++ != *t) return false;
        }
        // Letters left over mean more parameters than placeholders.
        if (*p) return false;
    }
    return true;
}
static_assert(templatesMatchParameters(), "an endpoint's parameters disagree with its path template");

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

const EndpointEntry& EndpointCatalogue::entry(Endpoint endpoint) { return kEndpoints[static_cast<size_t>(endpoint)]; }

// The path templates begin with '/', so trailing slashes of the setting are stripped to avoid a
// double slash in the URL.
std::string EndpointCatalogue::baseAddress() {
    std::string base = engine::UserDefault::getInstance()->getStringForKey(kBaseAddressKey, kDefaultBaseAddress);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string EndpointCatalogue::buildUrl(Endpoint endpoint, const std::vector<EndpointArg>& args) {
    return buildUrl(baseAddress(), endpoint, args);
}

std::string EndpointCatalogue::buildUrl(const std::string& base, Endpoint endpoint,
                                        const std::vector<EndpointArg>& args) {
    const EndpointEntry& e = entry(endpoint);
    // With a wrong count no argument is read at all: arg stays null and the first placeholder ends
    // the build.
    const bool countMatches = std::strlen(e.parameters) == args.size();
    std::string url = base;
    size_t next = 0;
    for (const char* t = e.pathTemplate; *t; ++t) {
        if (*t != '%') {
            url += *t;
            continue;
        }
        ++t;
        const EndpointArg* arg = countMatches ? &args[next++] : nullptr;
        const EndpointArg::Kind wanted = *t == 'd' ? EndpointArg::Kind::Integer : EndpointArg::Kind::Text;
        if (!arg || arg->kind() != wanted) {
            engine::log("%s: wrong parameters (wanted \"%s\", got %zu); request not sent", e.pathTemplate,
                        e.parameters, args.size());
            return std::string();
        }
        // Rank with {7} appends "/nimbus/rank?rankid=7". Only text needs encoding, as decimal
        // digits and '-' are unreserved.
        url += wanted == EndpointArg::Kind::Integer ? std::to_string(arg->integer()) : percentEncode(arg->text());
    }
    return url;
}

std::string EndpointCatalogue::requestTag(Endpoint endpoint, const std::string& url,
                                          const std::vector<EndpointArg>& args) {
    const EndpointEntry& e = entry(endpoint);
    switch (e.tagRule) {
        case RequestTagRule::WholeUrl:
            return url;
        // VideosByTag with {12, 40, 40} gets the tag "12", which the channel screen can parse back
        // into the tag id.
        case RequestTagRule::FirstParameter:
            if (args.empty()) return std::string();
            return args[0].kind() == EndpointArg::Kind::Integer ? std::to_string(args[0].integer()) : args[0].text();
        case RequestTagRule::Fixed:
            return e.fixedTag;
        case RequestTagRule::None:
            break;
    }
    return std::string();
}

std::string EndpointCatalogue::percentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char ch : text) {
        // char may be signed; without the cast a byte above 0x7F would shift to a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            // The high four bits come first: 0xE5 gives 'E' then '5', so "共" (E5 85 B1 in UTF-8)
            // becomes "%E5%85%B1".
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}
