#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content {

// One injected fault: which paths it hits and what it does to their replies.
struct FaultRule {
    std::string pattern = "*";  // glob over the path (and query, when it has "="); see FaultPlan::matches
    int delayMs = 0;            // wait before answering
    int status = 0;             // answer this HTTP status with a short text body instead of the reply
    long truncateBytes = -1;    // send only the first N bytes of the body (a well-formed, shorter reply)
    bool drop = false;          // close the connection after the headers: a transport failure
    double rate = 1.0;          // fraction of the matching requests that the rule hits
    long times = -1;            // the rule stops after hitting this many requests; -1: never
    // Answer status 200 with this body (a file's bytes, read when the rule is added) instead of the reply.
    std::shared_ptr<const std::string> body;
    std::string bodyType;   // its content type, from the file's extension
    long repeatList = -1;   // make every list of the reply's data this long, repeating its entries
};

// The faults a service runs with, parsed from "PATTERN:ACTION[,ACTION...]" texts (see syntax()).
// Every rule whose pattern matches a request applies to it; see FaultInjector for the combination.
class FaultPlan {
public:
    // Adds the rule a text describes; false (and a message saying what to write) when malformed.
    bool add(const std::string& text, std::string& error);
    void add(const FaultRule& rule) { rules_.push_back(rule); }

    void setSeed(uint64_t seed) { seed_ = seed; }
    uint64_t seed() const { return seed_; }
    const std::vector<FaultRule>& rules() const { return rules_; }
    bool empty() const { return rules_.empty(); }

    // "*" matches any run of characters (also "/"), "?" one character. A pattern without "/" is tried
    // on the whole path and on its last segment, so "rank*" hits "/nimbus/rank". A pattern with "="
    // is matched against the path followed by "?" and the query as sent (percent-encoded), so
    // "getvideobytag?*bgn=40&*" hits only the second page of a tag.
    static bool matches(const std::string& pattern, const std::string& path, const std::string& query = "");
    // The syntax, for --help.
    static const char* syntax();

private:
    std::vector<FaultRule> rules_;
    uint64_t seed_ = 1;
};

}  // namespace content
