#pragma once

#include "content/FaultPlan.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace content {

// What the service does to one request.
struct FaultDecision {
    int delayMs = 0;
    int status = 0;
    long truncateBytes = -1;
    bool drop = false;
    std::shared_ptr<const std::string> body;
    std::string bodyType;
    long repeatList = -1;
};

// Applies a FaultPlan to requests as they arrive. Every matching rule that hits contributes: delays
// add up, the first status wins, the smallest truncation wins, any drop drops (and beats a status),
// the first body and the first repeat-list win (a status beats a body, a body a repeat).
// Rates below 1 draw from a generator seeded by the plan, once per matching rule and request in
// arrival order, so a fixed seed and a fixed request sequence give the same faults every run.
class FaultInjector {
public:
    explicit FaultInjector(const FaultPlan& plan = FaultPlan());

    // `query` is the query string as sent, without "?". Thread-safe.
    FaultDecision decide(const std::string& path, const std::string& query = "");

private:
    bool draw(double rate);

    std::vector<FaultRule> rules_;
    std::vector<long> hits_;  // per rule, for FaultRule::times
    std::mutex mutex_;
    uint64_t state_;
};

}  // namespace content
