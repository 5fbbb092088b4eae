#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/core/EventListener.h"

namespace engine {

class Event;
class Node;

// Synchronous event delivery.
//
// Order for one event: fixed-priority listeners with priority < 0 (ascending), then the listeners
// of nodes in the running scene, topmost first (the reverse of drawing order; several listeners on
// one node in the order they were added), then fixed-priority listeners with priority > 0. A node's
// listeners are offered the event only while the node is running and inside the running scene;
// disabled listeners are skipped. Delivery ends when a listener calls event->stopPropagation().
// Listeners added during a delivery first hear the next event; listeners removed during it are not
// called any more.
class EventDispatcher {
public:
    // The process's dispatcher (Director::getEventDispatcher): created on first use, never destroyed.
    static EventDispatcher* getInstance();

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed; the node is not (its destructor removes its listeners).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority 0 is reserved for scene-graph listeners; it is treated as 1.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);
    // Where the scene-graph listeners must be to hear an event: the Director sets its running
    // scene; without a root only fixed-priority listeners hear.
    void setRoot(std::function<Node*()> root) { _root = std::move(root); }

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    size_t getListenerCount() const { return _listeners.size(); }
    bool hasListenersForTarget(const Node* target) const;

private:
    void collectSceneGraphListeners(Node* node, std::vector<EventListener*>& out) const;
    static EventListener::Type listenerTypeFor(const Event* event);

    Vector<EventListener*> _listeners;  // every registered listener, in arrival order
    std::unordered_map<const Node*, std::vector<EventListener*>> _nodeListeners;
    std::function<Node*()> _root;
    unsigned long long _arrival = 0;
    bool _isEnabled = true;
};

}  // namespace engine
