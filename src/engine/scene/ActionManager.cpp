/*
 * Steps the actions of each unpaused node once per update. An entry ties a node to its actions;
 * _entries keeps the start order and _index finds an entry by node. Removing an action first only
 * nulls its slot, lists the entry in _changed and puts the action in _deferredReleases. purge then
 * compacts the listed entries, drops the empty ones and does the releases: straight away outside
 * an update, after the walk inside one. The walk's entry pointers, indices and list iterators
 * therefore stay valid when a step adds or removes actions.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Entry {
    Node* target = nullptr;  // retained while the entry lives
    bool paused = false;
    bool changed = false;  // listed in _changed
    // Each retained; a null slot is an action removed during the update.
    std::vector<Action*> actions;
    // Position in _entries, so that purge can erase the entry without a search.
    std::list<std::unique_ptr<Entry>>::iterator self;
};

ActionManager* ActionManager::getInstance() {
    static ActionManager* instance = new ActionManager();
    return instance;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second;
}

// The paused argument counts only when the node gets a new entry; otherwise the action follows the
// existing entry's state. An entry emptied earlier in the same update is still indexed and is
// reused: the pending purge then finds it non-empty and keeps it.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Entry* entry = findEntry(target);
    if (!entry) {
        auto created = std::make_unique<Entry>();
        created->target = target;
        created->paused = paused;
        target->retain();
        entry = created.get();
        entry->self = _entries.insert(_entries.end(), std::move(created));
        _index[target] = entry;
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    // Looked up by the original target, because stop() nulls the current one and setTarget may
    // redirect it.
    Node* target = action->getOriginalTarget();
    Entry* entry = findEntry(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] == action) {
            // Released after the walk: the caller may be inside the action's own step.
            entry->actions[i] = nullptr;
            markChanged(entry);
            _deferredReleases.push_back(action);
            break;
        }
    }
    if (!_updating)
        purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = findEntry(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (Action* action = entry->actions[i]) {
            entry->actions[i] = nullptr;
            _deferredReleases.push_back(action);
        }
    }
    markChanged(entry);
    if (!_updating)
        purge();
}

void ActionManager::removeAllActions() {
    // Purging erases entries: walk a copy, and purge once at the end.
    std::vector<Node*> targets;
    targets.reserve(_entries.size());
    for (auto& entry : _entries) targets.push_back(entry->target);
    const bool wasUpdating = _updating;
    // Posing as an update keeps the nested calls from purging. The old value is restored, so a
    // call made during a real update still leaves the purge to update().
    _updating = true;
    for (Node* target : targets) removeAllActionsFromTarget(target);
    _updating = wasUpdating;
    if (!_updating)
        purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = findEntry(target);
    if (!entry)
        return;
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag) {
            removeAction(action);
            // Return at once: outside an update removeAction has purged, so the vector being
            // walked has changed and its entry may be gone.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = findEntry(target);
    if (!entry)
        return;
    // Collected first, since each removeAction may purge and so shift or destroy the vector being
    // walked.
    std::vector<Action*> matching;
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag)
            matching.push_back(action);
    }
    for (Action* action : matching) removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = findEntry(target);
    if (!entry)
        return nullptr;
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag)
            return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = findEntry(target);
    if (!entry)
        return 0;
    return static_cast<ssize_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; }));
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    ssize_t count = 0;
    for (const auto& entry : _entries) count += getNumberOfRunningActionsInTarget(entry->target);
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an entry this does nothing; the pause is not remembered for actions added later.
    if (Entry* entry = findEntry(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = findEntry(target))
        entry->paused = false;
}

void ActionManager::markChanged(Entry* entry) {
    if (entry->changed)
        return;
    entry->changed = true;
    _changed.push_back(entry);
}

void ActionManager::update(float dt) {
    if (_entries.empty()) {
        purge();
        return;
    }
    _updating = true;
    // Entries are only erased by purge, which waits for the walk; entries started during it come
    // after `last` and get their first step next frame.
    const auto last = std::prev(_entries.end());
    // With entries A and B, last is B: if A's step starts an action on a new node C, C is appended
    // behind B and the loop ends before it. The end test follows the step so that last itself is
    // stepped too.
    for (auto it = _entries.begin();; ++it) {
        Entry* entry = it->get();
        if (!entry->paused)
            stepEntry(entry, dt);
        if (it == last)
            break;
    }
    _updating = false;
    purge();
}

void ActionManager::stepEntry(Entry* entry, float dt) {
    // Actions started during the walk get their first step next frame.
    const size_t actionCount = entry->actions.size();
    // Walked by index, as a step may append actions and reallocate the vector. With two actions at
    // the start, one added by the first lands at index 2 and is left out.
    for (size_t i = 0; i < actionCount; ++i) {
        Action* action = entry->actions[i];
        if (!action)
            continue;
        action->step(dt);
        // A step that paused its own node ends the walk; the later actions wait until the node is
        // resumed.
        if (entry->paused)
            break;
        // The step may have removed the action (slot nulled) or everything of the target.
        if (entry->actions[i] == action && action->isDone()) {
            action->stop();
            // stop() may itself have removed the action; listing it in _deferredReleases again
            // would release it twice.
            if (entry->actions[i] == action) {
                entry->actions[i] = nullptr;
                markChanged(entry);
                _deferredReleases.push_back(action);
            }
        }
    }
}

void ActionManager::purge() {
    if (_changed.empty() && _deferredReleases.empty())
        return;
    std::vector<Entry*> changed;
    // Swapped out so that a nested purge, started by a destructor during the releases below, does
    // not process these entries again.
    changed.swap(_changed);
    _lastPurgeVisits = changed.size();
    std::vector<Node*> releasedTargets;
    for (Entry* entry : changed) {
        entry->changed = false;
        auto& actions = entry->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty()) {
            _index.erase(entry->target);
            // Remembered separately, because the entry that holds the pointer is destroyed on the
            // next line.
            releasedTargets.push_back(entry->target);
            _entries.erase(entry->self);
        }
    }
    // Releases last: a released action or node may run destructors that call back into us.
    std::vector<Action*> releases;
    releases.swap(_deferredReleases);
    for (Action* action : releases) action->release();
    // Nodes go after the actions, whose _target is an unretained pointer to them.
    for (Node* target : releasedTargets) target->release();
}

}  // namespace engine
