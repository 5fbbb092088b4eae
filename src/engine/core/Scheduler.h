#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Per-frame timers keyed by (target, key), per-target update callbacks, and the thread-safe
// main-thread queue.
//
// Timing rules (the virtual clock steps exact frames, so these are deterministic):
// - A timer counts time from the frame after it was scheduled: each update adds dt and the callback
//   runs once the accumulated time reaches the delay (first run) or the interval (later runs);
//   at most one run per frame. Time within 1 µs of the mark counts as reached, so 48 frames of
//   1/60 s reach 0.8 s.
// - repeat = number of runs after the first; REPEAT_FOREVER never ends.
// - Scheduling a key that exists for the target replaces the old timer.
// - Timers added during an update first run in the next update; timers removed during an update
//   (also by their own callback) never run again.
// - Update callbacks run before timers, ordered by priority (lower first), ties by arrival.
class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    // Priority of the action manager's update: before every other update.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void schedule(const Callback& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void scheduleUpdate(const Callback& update, void* target, int priority, bool paused);
    // Calls target->update(dt) every frame.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    // Drops every timer and update (the system updates too; Director::reset re-adds its own).
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Scales the dt every timer and update sees.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs updates, then timers.
    void update(float dt);

    // Thread-safe. Runs fn on the main thread at the start of the next frame, in posting order.
    void performFunctionInMainThread(std::function<void()> fn);
    // What posts a result from a worker thread; with the sequence the main thread gave the work.
    enum class WorkSource : uint8_t { Network = 1, HostImages = 2, Decoder = 3 };
    // Thread-safe, for results of worker threads: they run after the tasks posted the plain way,
    // ordered by source then sequence (ties in posting order), so which worker finished first
    // does not change the order a frame sees.
    void performFunctionInMainThread(std::function<void()> fn, WorkSource source, uint64_t sequence);
    // Runs what was queued before the call; tasks they post run at the next call.
    void runFunctionsFromMainThread();
    // Drops queued tasks without running them.
    void removeAllFunctionsToBePerformedInMainThread();
    size_t getQueuedFunctionCount() const;

    // Told of every keyed timer that starts (replacing counts as a stop and a start) and that stops
    // (unscheduled, its target's timers dropped, or its repeats run out). For traces; main thread.
    using TimerObserver = std::function<void(bool started, const std::string& key)>;
    void setTimerObserver(TimerObserver observer) { _observer = std::move(observer); }

    struct Timer;
    struct TargetTimers;
    struct UpdateEntry;

private:
    TargetTimers* findTargetTimers(const void* target) const;
    void purgeRemoved();
    void runTimers(TargetTimers& entry, double dt);
    // Advances the timer by dt; true when it is due now (elapsedAtRun: the time it ran for).
    bool tick(Timer& timer, double dt, double& elapsedAtRun);

    std::vector<std::unique_ptr<TargetTimers>> _targets;
    std::unordered_map<const void*, TargetTimers*> _targetIndex;
    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // sorted by (priority, arrival)
    std::unordered_map<const void*, UpdateEntry*> _updateIndex;
    unsigned long long _updateArrival = 0;
    bool _updating = false;
    bool _needsPurge = false;
    float _timeScale = 1.0f;
    TimerObserver _observer;

    mutable std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
    std::vector<std::pair<uint64_t, std::function<void()>>> _workerResults;  // guarded by _queueMutex
};

}  // namespace engine
