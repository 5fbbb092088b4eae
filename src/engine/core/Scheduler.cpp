/*
 * Steps per-target update callbacks and keyed timers by a scaled frame time, and holds a queue
 * that other threads may post functions to. Two vectors own the entries and two hash maps find
 * them by target. Removal only sets a flag, because a callback can ask for it in the middle of a
 * walk; purgeRemoved destroys flagged entries when no walk is under way. The queue has its own
 * mutex and is drained by a separate call, while timers and updates have no lock and belong to one
 * thread.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {

// Time within this of a mark counts as having reached it (float frames of 1/60 s add up short).
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

struct Scheduler::Timer {
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned int repeat = 0;
    unsigned int timesExecuted = 0;
    // True until the first run when a positive delay was given; tick then measures against delay
    // instead of interval.
    bool useDelay = false;
    bool removed = false;
};

struct Scheduler::TargetTimers {
    const void* target = nullptr;
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    Callback callback;
    int priority = 0;
    unsigned long long arrival = 0;
    bool paused = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;

// Defaulted here because the entry types are complete only in this file; the unique_ptr members
// need that to destroy them.
Scheduler::~Scheduler() = default;

// May return an entry already flagged as removed, because the index keeps it until the purge;
// callers that care check the flag.
Scheduler::TargetTimers* Scheduler::findTargetTimers(const void* target) const {
    auto it = _targetIndex.find(target);
    return it == _targetIndex.end() ? nullptr : it->second;
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

// The paused argument counts only when the target gets a new or revived entry; a live entry keeps
// its own state. A null callback or target is ignored.
void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target)
        return;
    TargetTimers* entry = findTargetTimers(target);
    if (!entry) {
        auto created = std::make_unique<TargetTimers>();
        created->target = target;
        created->paused = paused;
        entry = created.get();
        _targets.push_back(std::move(created));
        _targetIndex[target] = entry;
    } else if (entry->removed) {
        // The target's timers were all dropped this update; a new life starts with this call.
        entry->removed = false;
        entry->paused = paused;
    }
    // Replacing marks the old timer instead of overwriting it: it may be running right now.
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->key == key) {
            timer->removed = true;
            _needsPurge = true;
            if (_observer) _observer(false, key);
        }
    }
    if (_observer) _observer(true, key);
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    // With no delay the first run waits for the interval: interval 2 and delay 0 first run at 2 s,
    // delay 0.5 at 0.5 s.
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    entry->timers.push_back(std::move(timer));
    if (!_updating)
        purgeRemoved();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetTimers* entry = findTargetTimers(target);
    if (!entry)
        return;
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->key == key) {
            timer->removed = true;
            _needsPurge = true;
            if (_observer) _observer(false, key);
        }
    }
    if (!_updating)
        purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    TargetTimers* entry = findTargetTimers(target);
    if (!entry || entry->removed)
        return false;
    for (const auto& timer : entry->timers) {
        if (!timer->removed && timer->key == key)
            return true;
    }
    return false;
}

void Scheduler::scheduleUpdate(const Callback& update, void* target, int priority, bool paused) {
    if (!update || !target)
        return;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end() && !found->second->removed) {
        // Asking again with the same priority changes nothing: the first callback, paused state
        // and place stay. Another priority makes a new entry that arrives last among its equals.
        if (found->second->priority == priority)
            return;
        found->second->removed = true;
        _needsPurge = true;
        _updateIndex.erase(found);
    } else if (found != _updateIndex.end()) {
        _updateIndex.erase(found);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = update;
    entry->priority = priority;
    entry->arrival = ++_updateArrival;
    entry->paused = paused;
    _updateIndex[target] = entry.get();
    // Keep (priority, arrival) order; entries added during an update are appended past the end
    // marker of that update's walk only when they sort last, so insert by priority afterwards.
    auto position =
        std::upper_bound(_updates.begin(), _updates.end(), priority,
                         [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (_updating) {
        // Inserting would shift the walk; append now and let the purge re-sort.
        _updates.push_back(std::move(entry));
        // Nothing may be flagged here, but the purge returns early without this and the new entry
        // would stay unsorted.
        _needsPurge = true;
    } else {
        // upper_bound gives the place after equal priorities: a 0 going into 0, 0, 5 lands at
        // index 2, so ties keep their order of arrival.
        _updates.insert(position, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end())
        return;
    found->second->removed = true;
    _updateIndex.erase(found);
    _needsPurge = true;
    if (!_updating)
        purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (TargetTimers* entry = findTargetTimers(target)) {
        for (auto& timer : entry->timers) {
            if (!timer->removed && _observer) _observer(false, timer->key);
            timer->removed = true;
        }
        // Makes runTimers stop if this target is being walked; schedule can still revive the entry
        // before the purge.
        entry->removed = true;
        _needsPurge = true;
    }
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) {
        found->second->removed = true;
        _updateIndex.erase(found);
        _needsPurge = true;
    }
    if (!_updating)
        purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : _targets) {
        for (auto& timer : entry->timers) {
            if (!timer->removed && _observer) _observer(false, timer->key);
            timer->removed = true;
        }
        // _targetIndex is left to the purge, so a schedule call later in the same update finds
        // this entry and revives it.
        entry->removed = true;
    }
    for (auto& entry : _updates) entry->removed = true;
    _updateIndex.clear();
    _needsPurge = true;
    if (!_updating)
        purgeRemoved();
}

// Sets flags on existing entries only; pausing a target with nothing scheduled leaves no trace.
// Paused timers keep their elapsed time and go on from there after resumeTarget.
void Scheduler::pauseTarget(void* target) {
    if (TargetTimers* entry = findTargetTimers(target))
        entry->paused = true;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end())
        found->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetTimers* entry = findTargetTimers(target))
        entry->paused = false;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end())
        found->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    if (TargetTimers* entry = findTargetTimers(target))
        return entry->paused;
    auto found = _updateIndex.find(target);
    return found != _updateIndex.end() && found->second->paused;
}

// Destroys flagged entries and restores the update order. It must not run during a walk, which
// holds raw pointers to timers and entries.
void Scheduler::purgeRemoved() {
    if (!_needsPurge)
        return;
    _needsPurge = false;
    for (auto& entry : _targets) {
        auto& timers = entry->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                     timers.end());
        if (timers.empty())
            entry->removed = true;
    }
    for (auto it = _targets.begin(); it != _targets.end();) {
        if ((*it)->removed) {
            auto found = _targetIndex.find((*it)->target);
            if (found != _targetIndex.end() && found->second == it->get())
                _targetIndex.erase(found);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; }),
                   _updates.end());
    std::stable_sort(_updates.begin(), _updates.end(),
                     [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
                         if (a->priority != b->priority)
                             return a->priority < b->priority;
                         return a->arrival < b->arrival;
                     });
}

void Scheduler::update(float rawDt) {
    const double dt = static_cast<double>(rawDt) * _timeScale;
    // A callback may call update again; only the outermost call purges, so the inner one cannot
    // destroy what the outer is walking.
    const bool outerUpdate = !_updating;
    _updating = true;

    // Entries are reached through indices and unique_ptrs: callbacks may append to either list, and
    // nothing is destroyed before the purge at the end.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* entry = _updates[i].get();
        if (entry->removed || entry->paused)
            continue;
        entry->callback(static_cast<float>(dt));
    }

    // Taken after the update callbacks; a target first scheduled by a timer callback lies past
    // this count and waits for the next update.
    const size_t targetCount = _targets.size();
    for (size_t t = 0; t < targetCount; ++t) {
        TargetTimers* entry = _targets[t].get();
        if (!entry->removed && !entry->paused) runTimers(*entry, dt);
    }

    if (outerUpdate) {
        _updating = false;
        purgeRemoved();
    }
}

void Scheduler::runTimers(TargetTimers& entry, double dt) {
    const size_t timerCount = entry.timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* timer = entry.timers[i].get();
        if (timer->removed)
            continue;
        // A callback may have paused or unscheduled the target.
        if (entry.removed || entry.paused)
            break;
        double elapsedAtRun = 0;
        if (!tick(*timer, dt, elapsedAtRun))
            continue;
        // The timer object stays alive until the purge, so the callback may unschedule or
        // replace it (or destroy its target) freely.
        timer->callback(static_cast<float>(elapsedAtRun));
    }
}

// Example with interval 0.1 and dt 0.03: the fourth call reaches 0.12 and runs, 0.02 is kept, and
// the next run comes three calls later at 0.11. With dt 0.25 the remainder 0.15 is over one
// interval and becomes 0.
bool Scheduler::tick(Timer& timer, double dt, double& elapsedAtRun) {
    timer.elapsed += dt;
    const double mark = timer.useDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeEpsilon < mark)
        return false;
    elapsedAtRun = timer.elapsed;
    // The epsilon can let a run start just short of the mark, where the difference would be
    // negative.
    timer.elapsed = std::max(0.0, timer.elapsed - mark);
    // Missed ticks after a long frame are dropped, not caught up.
    if (timer.elapsed + kTimeEpsilon >= timer.interval)
        timer.elapsed = 0;
    timer.useDelay = false;
    ++timer.timesExecuted;
    // Repeat counts the runs after the first, so repeat 2 stops at the third. The flag is set
    // before the callback runs, so the last run may schedule the same key again without a second
    // stop being reported.
    if (timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat) {
        timer.removed = true;
        _needsPurge = true;
        if (_observer) _observer(false, timer.key);
    }
    return true;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn)
        return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(std::move(fn));
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn, WorkSource source, uint64_t sequence) {
    if (!fn)
        return;
    // Source in the top 8 bits, sequence in the low 56: Network with sequence 5 gives 2^56 + 5,
    // below HostImages with sequence 0 at 2^57. The mask keeps a large sequence from changing the
    // source.
    const uint64_t key = (static_cast<uint64_t>(source) << 56) | (sequence & ((uint64_t(1) << 56) - 1));
    std::lock_guard<std::mutex> lock(_queueMutex);
    _workerResults.emplace_back(key, std::move(fn));
}

void Scheduler::runFunctionsFromMainThread() {
    std::vector<std::function<void()>> tasks;
    std::vector<std::pair<uint64_t, std::function<void()>>> results;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (_queue.empty() && _workerResults.empty())
            return;
        // Swapped out so that the tasks run without the lock: one that posts again would otherwise
        // lock a mutex its thread already holds. What it posts waits for the next call.
        tasks.swap(_queue);
        results.swap(_workerResults);
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& task : tasks) task();
    for (auto& result : results) result.second();
}

void Scheduler::removeAllFunctionsToBePerformedInMainThread() {
    // Declared outside the locked block, so the functions are destroyed after the unlock;
    // destroying their captures may run code that posts again.
    std::vector<std::function<void()>> dropped;
    std::vector<std::pair<uint64_t, std::function<void()>>> droppedResults;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        dropped.swap(_queue);
        droppedResults.swap(_workerResults);
    }
}

size_t Scheduler::getQueuedFunctionCount() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _queue.size() + _workerResults.size();
}

}  // namespace engine
