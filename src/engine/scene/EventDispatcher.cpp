/*
 * Keeps the registered listeners and delivers events to them. _listeners retains each one;
 * _nodeListeners is a second, unretained index of those bound to a node, and the two must change
 * together. dispatchEvent builds one ordered list from the fixed-priority listeners and, through
 * collectSceneGraphListeners, from those of running nodes, then calls the ones whose type matches.
 * That list is a snapshot, so registration, enabling and the node's running state are checked
 * again just before each call.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"

namespace engine {

EventDispatcher* EventDispatcher::getInstance() {
    static EventDispatcher* instance = new EventDispatcher();
    return instance;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a listener needs a listener object and a node; nothing added");
        return;
    }
    if (listener->_isRegistered) {
        log("EventDispatcher: the listener is already registered; remove it before adding it again");
        return;
    }
    // The flag bars a second registration, which would list the listener twice. _node tells the
    // two kinds apart: null means fixed priority.
    listener->_isRegistered = true;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_arrival = ++_arrival;
    _listeners.pushBack(listener);
    _nodeListeners[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener)
        return;
    if (listener->_isRegistered) {
        log("EventDispatcher: the listener is already registered; remove it before adding it again");
        return;
    }
    listener->_isRegistered = true;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority == 0 ? 1 : fixedPriority;
    listener->_arrival = ++_arrival;
    _listeners.pushBack(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_isRegistered)
        return;
    // Cleared first: a dispatch in progress may still have the listener in its snapshot, and skips
    // it by this flag.
    listener->_isRegistered = false;
    if (Node* node = listener->_node) {
        auto it = _nodeListeners.find(node);
        if (it != _nodeListeners.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            // An empty list is dropped because hasListenersForTarget only checks that the key
            // exists.
            if (list.empty())
                _nodeListeners.erase(it);
        }
        listener->_node = nullptr;
    }
    // Last: this may release the listener.
    _listeners.eraseObject(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target)
        return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // Copied, since removeEventListener shrinks the node's vector and erases it along with its
        // last listener.
        std::vector<EventListener*> list = it->second;
        for (EventListener* listener : list) removeEventListener(listener);
    }
    if (recursive) {
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Gathered first, because removal changes _listeners, which is being walked.
    std::vector<EventListener*> matching;
    for (EventListener* listener : _listeners) {
        if (listener->getType() == type)
            matching.push_back(listener);
    }
    for (EventListener* listener : matching) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all(_listeners.data());
    for (EventListener* listener : all) removeEventListener(listener);
}

bool EventDispatcher::hasListenersForTarget(const Node* target) const {
    return _nodeListeners.count(target) != 0;
}

EventListener::Type EventDispatcher::listenerTypeFor(const Event* event) {
    // Keyboard events go to keyboard listeners, events of any other type to CUSTOM ones.
    return event->getType() == Event::Type::KEYBOARD ? EventListener::Type::KEYBOARD
                                                     : EventListener::Type::CUSTOM;
}

namespace {

// A node's ancestors from the scene down to the node itself; empty when it is not in the running
// scene or an ancestor is not running (its listeners then take no events).
std::vector<Node*> pathFromScene(Node* node, const Node* scene) {
    std::vector<Node*> path;
    for (Node* at = node; at; at = at->getParent()) {
        if (!at->isRunning()) return {};
        path.push_back(at);
    }
    // The path was built upwards, so its last element is the topmost ancestor, which must be the
    // scene itself.
    if (path.empty() || path.back() != scene) return {};
    std::reverse(path.begin(), path.end());
    return path;
}

// Whether a node is drawn before another: children with z < 0, then the node, then its other
// children, siblings in child order (z, then arrival).
bool drawnBefore(const std::vector<Node*>& a, const std::vector<Node*>& b) {
    // Both paths begin at the same scene, so at the first difference a[i] and b[i] are siblings,
    // unless one path has ended.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // For a = {scene, p} and b = {scene, p, c}, i is 2: with c at z -1 the result is false, as c
    // is drawn first; at z 0 it is true. Equal paths give false, as std::sort requires.
    if (i == a.size()) return i < b.size() && b[i]->getLocalZOrder() >= 0;  // a is b's ancestor
    if (i == b.size()) return a[i]->getLocalZOrder() < 0;                   // b is a's ancestor
    if (a[i]->getLocalZOrder() != b[i]->getLocalZOrder()) return a[i]->getLocalZOrder() < b[i]->getLocalZOrder();
    return a[i]->getOrderOfArrival() < b[i]->getOrderOfArrival();
}

}  // namespace

// The nodes with listeners in drawing order, found from the nodes up rather than by walking the
// whole scene: a key then costs the same however many nodes the screen holds.
void EventDispatcher::collectSceneGraphListeners(Node* scene, std::vector<EventListener*>& out) const {
    // Pairs each path with a pointer into _nodeListeners, which stays valid because the map is not
    // changed here.
    std::vector<std::pair<std::vector<Node*>, const std::vector<EventListener*>*>> nodes;
    nodes.reserve(_nodeListeners.size());
    for (const auto& entry : _nodeListeners) {
        std::vector<Node*> path = pathFromScene(const_cast<Node*>(entry.first), scene);
        if (!path.empty()) nodes.emplace_back(std::move(path), &entry.second);
    }
    std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return drawnBefore(a.first, b.first); });
    // If P with listeners p1, p2 is drawn before Q with q1, q2, out becomes p2, p1, q2, q1. The
    // caller reads it backwards: q1, q2, p1, p2, topmost node first.
    for (const auto& node : nodes) {
        // Reversed here so that after the final reversal a node's listeners keep their arrival order.
        for (auto it = node.second->rbegin(); it != node.second->rend(); ++it) out.push_back(*it);
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !_isEnabled || _listeners.empty())
        return;
    const EventListener::Type type = listenerTypeFor(event);

    std::vector<EventListener*> order;
    std::vector<EventListener*> before, after;
    for (EventListener* listener : _listeners) {
        if (!listener->_node) {
            (listener->_fixedPriority < 0 ? before : after).push_back(listener);
        }
    }
    // std::sort is not stable, so _arrival decides between equal priorities: as (priority,
    // arrival), the pairs (2, 7), (1, 9), (2, 3) sort to (1, 9), (2, 3), (2, 7).
    auto byPriority = [](EventListener* a, EventListener* b) {
        if (a->_fixedPriority != b->_fixedPriority)
            return a->_fixedPriority < b->_fixedPriority;
        return a->_arrival < b->_arrival;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    order.insert(order.end(), before.begin(), before.end());
    // Without a root function, or when it returns null, no node listeners are gathered.
    if (Node* scene = _root ? _root() : nullptr) {
        if (!_nodeListeners.empty()) {
            std::vector<EventListener*> graph;
            collectSceneGraphListeners(scene, graph);
            order.insert(order.end(), graph.rbegin(), graph.rend());
        }
    }
    order.insert(order.end(), after.begin(), after.end());

    // Hold every listener of the round: a callback may remove (and so release) any of them.
    Vector<EventListener*> held;
    held.reserve(order.size());
    for (EventListener* listener : order) held.pushBack(listener);

    // Restored after the loop, so that a listener dispatching the same event again does not leave
    // the outer delivery with a changed target.
    Node* previousTarget = event->getCurrentTarget();
    for (EventListener* listener : order) {
        // Read now and not when the order was built: an earlier callback may have removed or
        // disabled this listener.
        if (!listener->_isRegistered || !listener->_isEnabled || listener->getType() != type)
            continue;
        if (!listener->checkAvailable())
            continue;
        // The node was running when its path was collected, but an earlier callback may have ended
        // that.
        if (listener->_node && !listener->_node->isRunning())
            continue;
        // Null for a fixed-priority listener.
        event->setCurrentTarget(listener->_node);
        listener->onEvent(event);
        if (event->isStopped())
            break;
    }
    event->setCurrentTarget(previousTarget);
}

}  // namespace engine
