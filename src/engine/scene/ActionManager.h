#pragma once

#include <sys/types.h>

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every node. A node with actions is retained until its last action ends or
// is removed, so an action may remove its own node from the scene graph safely. Actions removed
// during an update (also by themselves) are not stepped again; releases happen after the update.
// Several actions may run on one node; they are stepped in the order they were started.
class ActionManager {
public:
    // The process's manager (Director::getActionManager, stepped by the Director's frame): created
    // on first use, never destroyed.
    static ActionManager* getInstance();

    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

    // How many entries the last purge looked at: only those whose actions changed, so a removal
    // costs the same however many nodes keep endless actions (tests pin this).
    size_t getEntriesVisitedByLastPurge() const { return _lastPurgeVisits; }

    struct Entry;

private:
    Entry* findEntry(const Node* target) const;
    void markChanged(Entry* entry);
    void stepEntry(Entry* entry, float dt);
    void purge();

    // A list so that an entry leaves in constant time and the others keep their start order.
    std::list<std::unique_ptr<Entry>> _entries;
    std::unordered_map<const Node*, Entry*> _index;
    std::vector<Entry*> _changed;  // entries with a removed action since the last purge
    std::vector<Action*> _deferredReleases;
    size_t _lastPurgeVisits = 0;
    bool _updating = false;
};

}  // namespace engine
