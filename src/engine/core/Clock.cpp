/*
 * Returns the time from an injected function or, without one, from the system clock. A mutex
 * guards the stored function.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <mutex>

namespace engine {

namespace {

std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<double()>& source() {
    static std::function<double()> fn;
    return fn;
}

}  // namespace

double Clock::now() {
    std::function<double()> fn;
    {
        // Only the copy is made under the lock. The source runs unlocked, so it may itself call
        // setSource without deadlocking.
        std::lock_guard<std::mutex> lock(sourceMutex());
        fn = source();
    }
    if (fn)
        return fn();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void Clock::setSource(std::function<double()> fn) {
    std::lock_guard<std::mutex> lock(sourceMutex());
    source() = std::move(fn);
}

}  // namespace engine
