/*
 * Folds the rules of a plan that hit a request into a single decision. decide() takes the rules in
 * plan order and tests each for hits left, pattern and random draw. The hit counters and the
 * generator state carry over between requests, so one mutex covers the whole walk.
 */
#include "content/FaultInjector.h"

#include <algorithm>

namespace content {

FaultInjector::FaultInjector(const FaultPlan& plan)
    : rules_(plan.rules()), hits_(rules_.size(), 0), state_(plan.seed()) {}

bool FaultInjector::draw(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // SplitMix64: small, and the same sequence with every standard library.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-53 give a double from 0 up to but not including 1.
    return double(z >> 11) * 0x1.0p-53 < rate;
}

FaultDecision FaultInjector::decide(const std::string& path, const std::string& query) {
    FaultDecision d;
    if (rules_.empty()) return d;
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < rules_.size(); ++i) {
        const FaultRule& rule = rules_[i];
        if (rule.times >= 0 && hits_[i] >= rule.times) continue;
        // The draw comes last, so a rule whose pattern does not match leaves the random sequence
        // where it was.
        if (!FaultPlan::matches(rule.pattern, path, query) || !draw(rule.rate)) continue;
        ++hits_[i];
        // Capped at every step: 400000 + 300000 gives 600000.
        d.delayMs = std::min(d.delayMs + rule.delayMs, 600000);
        if (d.status == 0) d.status = rule.status;
        if (rule.truncateBytes >= 0)
            d.truncateBytes = d.truncateBytes < 0 ? rule.truncateBytes : std::min(d.truncateBytes, rule.truncateBytes);
        d.drop = d.drop || rule.drop;
        if (!d.body && rule.body) {
            d.body = rule.body;
            d.bodyType = rule.bodyType;
        }
        if (d.repeatList < 0) d.repeatList = rule.repeatList;
    }
    return d;
}

}  // namespace content
