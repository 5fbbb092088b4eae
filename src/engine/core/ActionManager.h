#pragma once

#include <sys/types.h>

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

    struct Entry;

private:
    Entry* findEntry(const Node* target) const;
    void purge();

    std::vector<std::unique_ptr<Entry>> _entries;
    std::unordered_map<const Node*, Entry*> _index;
    std::vector<Action*> _deferredReleases;
    bool _updating = false;
    bool _needsPurge = false;
};

}  // namespace engine
