/*
 * Keeps a tree of nodes and walks it for lifecycle, colour and opacity, transforms and drawing.
 * Geometry setters record values and mark caches dirty; the local matrix, its inverse, the world
 * matrix and the child order are rebuilt when next needed. Displayed colour and opacity are
 * instead pushed down to the children at once. Lifecycle walks go over a snapshot of the children,
 * since callbacks may change the tree, while the visit walks the live list by index. Schedules and
 * actions live in shared managers with the node as target, and the node pauses, resumes and
 * removes them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/render/NodeGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Atomic, so the count stays exact when several threads change or read it.
std::atomic<size_t> liveNodes{0};

}  // namespace

uint64_t Node::sDrawRevisions = 0;

// The first number is 1, which leaves 0, the value of a new node, below every number handed out.
uint64_t Node::nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Node::Node() { ++liveNodes; }

size_t Node::liveCount() { return liveNodes.load(); }

Node::~Node() {
    --liveNodes;
    // Children outlive nothing of ours: detach them without running lifecycle callbacks.
    for (Node* child : _children) {
        // A child retained elsewhere outlives this node, and its parent pointer, which is not
        // retained, would dangle.
        child->_parent = nullptr;
    }
    _children.clear();
    ENGINE_SAFE_RELEASE_NULL(_userObject);
    // The managers know this node by its address, and the callback made in
    // scheduleUpdateWithPriority captures it. Those entries must go before the memory does.
    getScheduler()->unscheduleAllForTarget(this);
    getActionManager()->removeAllActionsFromTarget(this);
    getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() {
    return Factory::create<Node>();
}

bool Node::init() {
    return true;
}

// --- children ---

void Node::addChild(Node* child) {
    // A null child gets z-order 0 here so that the helper can log it; reading its z-order would
    // crash first.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    // With setTag false the tag argument is ignored, so the child keeps a tag it was given
    // earlier. The overload that takes a name does the same.
    addChildHelper(child, localZOrder, INVALID_TAG, "", false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// The addChild overloads meet here. The three checks come before the first change, so a refused
// child leaves both nodes as they were.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child) {
        log("Node::addChild: the child is null; nothing added");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: %s already has a parent; remove it from its parent first",
            child->getDescription().c_str());
        return;
    }
    // The walk starts at this node, so it also catches a node added to itself. A cycle would make
    // the loops that climb _parent, such as the one in markDrawDirty, run forever.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == child) {
            log("Node::addChild: %s is this node or one of its ancestors; a cycle cannot be drawn",
                child->getDescription().c_str());
            return;
        }
    }
    insertChild(child, localZOrder);
    if (setTag)
        child->setTag(tag);
    if (!name.empty())
        child->setName(name);
    // With the parent link in place, the dirty mark made in setParent climbs from the child
    // through this node to the root.
    child->setParent(this);
    // Always, so that a child moved here from a faded or tinted parent sheds that parent's look.
    child->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
    // Entering comes last, so callbacks find the child's tag, name, parent and displayed colour
    // already set. They may also remove the child or stop this node, hence the second check before
    // the transition is finished.
    if (_running) {
        child->onEnter();
        // Added after this node's transition finished: the child finishes at once. Added while a
        // transition is still running: it finishes with its parent.
        if (child->_parent == this && _running && _transitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

// Appends without sorting. The flag defers that to the next walk that needs the order, so adding
// many children in a row costs one sort.
void Node::insertChild(Node* child, int localZOrder) {
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
}

// Searches the list as it is stored, without sorting first. When several children share a tag,
// which one is found can therefore change once a pending sort has run.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child && child->_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // A child that was never named has an empty name, so an empty search would match an arbitrary
    // unnamed child.
    if (name.empty())
        return nullptr;
    for (Node* child : _children) {
        if (child && child->_name == name)
            return child;
    }
    return nullptr;
}

Vector<Node*>& Node::getChildren() {
    sortChildrenIfNeeded();
    return _children;
}

const Vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

// Const, so that the const getChildren can sort too; the list and the flag are mutable for this.
void Node::sortChildrenIfNeeded() const {
    if (!_reorderChildDirty)
        return;
    _reorderChildDirty = false;
    // Arrivals are unique, so (z, arrival) is a total order: the result is stable by construction.
    auto& raw = const_cast<std::vector<Node*>&>(_children.data());
    // Children given as (z 0, arrival 5), (z −1, arrival 7) and (z 0, arrival 3) end up with
    // arrivals in the order 7, 3, 5.
    std::sort(raw.begin(), raw.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder)
            return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
}

void Node::sortAllChildren() {
    sortChildrenIfNeeded();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this)
        return;
    _reorderChildDirty = true;
    // A new arrival is taken even for an unchanged z-order, which moves the child behind its
    // equals in the list, so it is drawn after them.
    child->_orderOfArrival = nextOrderOfArrival();
    child->_localZOrder = localZOrder;
    markDrawDirty();
}

void Node::setLocalZOrder(int localZOrder) {
    // The parent has to make the change, because its list must be marked for sorting. A node
    // without a parent is in no list and just stores the values.
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
        _orderOfArrival = nextOrderOfArrival();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty())
        return;
    // A negative index means the node is not a child of this one, and nothing happens.
    long index = _children.getIndex(child);
    if (index >= 0)
        detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::detachChild(Node* child, ssize_t /*index*/, bool doCleanup) {
    // Keep the child alive through its exit callbacks, which may look at it.
    child->retain();
    // A child the parent has not reached yet in its own onEnter has nothing to exit.
    if (child->isRunning()) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    // The callbacks may already have moved the child elsewhere.
    if (child->_parent == this) {
        child->setParent(nullptr);
        // Erased by pointer, since the callbacks may have changed the list and made the index
        // passed in stale.
        _children.eraseObject(child);
        // The parent link was cut first, so the mark made in setParent stopped at the child. This
        // node and its ancestors need their own.
        markDrawDirty();
    }
    child->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    Vector<Node*> children;
    // Taking the whole list out first lets callbacks add children to this node without disturbing
    // the loop. While those callbacks run, a child still has this node as its parent although
    // getChildren no longer lists it.
    children.swap(_children);
    if (!children.empty())
        markDrawDirty();
    for (Node* child : children) {
        if (child->isRunning()) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (doCleanup)
            child->cleanup();
        if (child->_parent == this)
            child->setParent(nullptr);
    }
    // Children re-added to this node by their callbacks stay.
}

// --- identity ---

void Node::setUserObject(Ref* userObject) {
    // Retain before release: when the same object is set again, releasing first could destroy it
    // before it is stored.
    ENGINE_SAFE_RETAIN(userObject);
    ENGINE_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// --- geometry ---

void Node::setPosition(const Vec2& position) {
    // An equal position returns early, so the cached matrices and the renderer's record of an
    // unchanged drawing stay usable.
    if (_position == position)
        return;
    _position = position;
    markPositionDirty();
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const {
    if (x)
        *x = _position.x;
    if (y)
        *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y) {
    setPosition(Vec2(_position.x, y));
}

void Node::setPositionZ(float z) {
    _positionZ = z;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (_anchorPoint == anchorPoint)
        return;
    _anchorPoint = anchorPoint;
    // Computed here and in setContentSize, because either factor may change. Anchor (0.5, 0.5) on
    // a 200 by 100 box gives (100, 50).
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize) {
    if (_contentSize == contentSize)
        return;
    _contentSize = contentSize;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotationZ_X = _rotationZ_Y = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationZ_X = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationZ_Y = degrees;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& rotation) {
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
}

// --- transforms ---

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty)
        return _transform;
    // Only the local matrix is renewed. _inverseDirty and _worldDirty are left as they are, so the
    // inverse and the next visit still notice the change.
    _transformDirty = false;

    float x = _position.x;
    float y = _position.y;
    // Adding the anchor offset cancels the −anchor shift below for an unscaled, unrotated node:
    // position 10 with anchor offset 100 becomes 110, and the left edge lands at 110 − 100 = 10.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    // 2-D part: clockwise rotation with separate skew angles for the x and y axes, then scale.
    float radiansX = -_rotationZ_X * kDegreesToRadians;
    float radiansY = -_rotationZ_Y * kDegreesToRadians;
    float cx = std::cos(radiansX), sx = std::sin(radiansX);
    float cy = std::cos(radiansY), sy = std::sin(radiansY);
    Mat4 local;
    // m[0] and m[1] are where the x axis goes, m[4] and m[5] where the y axis goes. At 90 degrees
    // and scale 1 the angle is −π/2, so x maps to (0, −1) and y to (1, 0), a clockwise quarter
    // turn.
    local.m[0] = cy * _scaleX;
    local.m[1] = sy * _scaleX;
    local.m[4] = -sx * _scaleY;
    local.m[5] = cx * _scaleY;

    if (_rotationX != 0 || _rotationY != 0) {
        local = Mat4::rotationX(_rotationX * kDegreesToRadians) *
                Mat4::rotationY(_rotationY * kDegreesToRadians) * local;
    }
    // Pre-translate by −anchor: the matrix turns and scales about the anchor point.
    float ax = -_anchorPointInPoints.x, ay = -_anchorPointInPoints.y;
    Mat4 result = local;
    // The last column is the matrix applied to −anchor, plus the position. With scale 2, anchor
    // offset 100 and x = 100 it is 2 × −100 + 100 = −100, so the anchor itself maps to 200 − 100 =
    // 100, the position.
    result.m[12] = local.m[0] * ax + local.m[4] * ay + x;
    result.m[13] = local.m[1] * ax + local.m[5] * ay + y;
    result.m[14] = local.m[2] * ax + local.m[6] * ay + _positionZ;
    _transform = result;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const {
    // Reading the local transform clears _transformDirty, so _inverseDirty is what still tells
    // that the inverse is out of date.
    if (_inverseDirty || _transformDirty) {
        const Mat4& t = getNodeToParentTransform();
        // A matrix that cannot be inverted, for example at scale 0, yields a default Mat4 instead.
        if (!t.inverse(_inverse))
            _inverse = Mat4();
        _inverseDirty = false;
    }
    return _inverse;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through this node's matrix first
    // and the root's last. The local matrices are used rather than _world, which is only as recent
    // as the last visit.
    for (const Node* p = _parent; p; p = p->_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Mat4 Node::getWorldToNodeTransform() const {
    Mat4 inverse;
    if (!getNodeToWorldTransform().inverse(inverse))
        return Mat4();
    return inverse;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // Solve for the point (u, v, 0) of the node's plane whose world x and y are the given ones: an
    // exact inverse of convertToWorldSpace even when a 3-D rotation tilts the plane.
    Mat4 t = getNodeToWorldTransform();
    const float* m = t.m;
    float a = m[0], b = m[4], c = m[1], d = m[5];
    float det = a * d - b * c;
    // This solves two equations for two unknowns. For a node with scale 2 at (10, 20) the
    // determinant is 4; world point (30, 40) gives px = py = 20, and 2 × 20 / 4 = 10 for both
    // coordinates.
    if (std::fabs(det) > 1e-12f) {
        float px = worldPoint.x - m[12];
        float py = worldPoint.y - m[13];
        return Vec2((d * px - b * py) / det, (a * py - c * px) / det);
    }
    // Edge-on plane: no unique answer; fall back to the full inverse.
    Mat4 inverse;
    if (!t.inverse(inverse))
        return Vec2::ZERO;
    return inverse.transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    // All four corners are needed, since a rotation changes which ones are outermost. A 100 by 50
    // box at the origin with anchor (0, 0), turned 90 degrees, spans x from 0 to 50 and y from
    // −100 to 0.
    Vec2 corners[4] = {Vec2(0, 0), Vec2(_contentSize.width, 0), Vec2(0, _contentSize.height),
                       Vec2(_contentSize.width, _contentSize.height)};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.transformPoint(corners[i]);
        // The first corner seeds the bounds; starting from 0 would stretch every box to include
        // the parent's origin.
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- colour and opacity ---

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // The parent counts only when it cascades; otherwise 255 leaves the node's own opacity
    // unchanged.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer division truncates: own opacity 200 under parent opacity 100 gives 20000 / 255 = 78.
    // The result is always made from _realOpacity, so repeated updates do not pile up rounding
    // losses.
    const auto displayed = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (displayed != _displayedOpacity)
        markDrawDirty();
    _displayedOpacity = displayed;
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled)
        return;
    _cascadeOpacityEnabled = enabled;
    // Switching the cascade off passes 255 down, which gives each child its own opacity back,
    // since x × 255 / 255 = x.
    uint8_t pass = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(pass);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

// Works like the opacity cascade, channel by channel, with white as the neutral parent colour: red
// 200 under red 128 gives 25600 / 255 = 100.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    const Color3B before = _displayedColor;
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    if (!(before == _displayedColor))
        markDrawDirty();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    Color3B pass = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(pass);
}

// --- lifecycle ---

namespace {

// Calls fn on each child that is still a child of parent when its turn comes; callbacks may add or
// remove children meanwhile.
template <typename Fn>
void forEachChildSafely(Node* parent, Vector<Node*>& children, Fn fn) {
    if (children.empty())
        return;
    // The loop runs over a copy, because adding or removing a child would invalidate iteration
    // over the live list. A child added during the walk is therefore not reached by it.
    Vector<Node*> snapshot(children);
    for (Node* child : snapshot) {
        if (child->getParent() == parent)
            fn(child);
    }
}

}  // namespace

void Node::onEnter() {
    if (_onEnterCallback)
        _onEnterCallback();
    _transitionFinished = false;
    // Set before the walk: a child added by a callback during it is missing from the snapshot, and
    // addChildHelper enters it only when this flag is already true. A child added by the callback
    // above is entered by the walk instead.
    _running = true;
    sortChildrenIfNeeded();
    forEachChildSafely(this, _children, [](Node* child) { child->onEnter(); });
    // A child's callback may have removed this node again before we got here.
    if (_running)
        resume();
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    if (_onEnterTransitionDidFinishCallback)
        _onEnterTransitionDidFinishCallback();
    forEachChildSafely(this, _children, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    // Children are told before this node's own callback, the reverse of
    // onEnterTransitionDidFinish.
    forEachChildSafely(this, _children, [](Node* child) { child->onExitTransitionDidStart(); });
    if (_onExitTransitionDidStartCallback)
        _onExitTransitionDidStartCallback();
}

void Node::onExit() {
    if (_onExitCallback)
        _onExitCallback();
    pause();
    // Cleared before the children exit, so a child that one of their callbacks adds here is not
    // entered into a node that is leaving.
    _running = false;
    forEachChildSafely(this, _children, [](Node* child) { child->onExit(); });
}

// Event listeners are not touched here; the destructor removes those.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSafely(this, _children, [](Node* child) { child->cleanup(); });
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    // The root answers for the whole tree. A plain Node as root returns null, which also ends the
    // recursion; getScene is virtual, so a subclass can answer otherwise.
    return node == this ? nullptr : node->getScene();
}

// --- drawing ---

const Mat4& Node::updateWorldTransform(const Mat4& parentTransform) {
    static uint64_t versions = 0;  // the visit runs on the main thread only
    if (!_worldDirty) {
        // Handed the parent's own cache: its version says whether it changed since we used it.
        if (_parent && &parentTransform == &_parent->_world) {
            // Comparing one version number replaces comparing sixteen floats.
            if (_parent->_worldVersion == _worldParentVersion)
                return _world;
        } else if (std::memcmp(parentTransform.m, _worldParent.m, sizeof(parentTransform.m)) == 0) {
            // Comparing bytes can only err towards recomputing: 0 and −0 are equal as numbers but
            // differ here.
            return _world;
        }
    }
    _worldDirty = false;
    _worldParent = parentTransform;
    // 0 records that the matrix was not the parent's cache. Versions start at 1, so the next visit
    // handed the cache of a visited parent recomputes instead of finding a false match.
    _worldParentVersion = _parent && &parentTransform == &_parent->_world ? _parent->_worldVersion : 0;
    _world = parentTransform * getNodeToParentTransform();
    // The new number is what tells the children, when they are visited in turn, that their own
    // world matrices are out of date.
    _worldVersion = ++versions;
    return _world;
}

NodeGeometry& Node::geometry() {
    // Made on first use, so a node for which no geometry is kept costs only a null pointer.
    if (!_geometry)
        _geometry = std::make_unique<NodeGeometry>();
    return *_geometry;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible)
        return;
    // Updated before beginSubtree, so the renderer sees the current world matrix and version when
    // it decides. When it returns true, the children and draw are skipped and endSubtree is not
    // called.
    const Mat4& transform = updateWorldTransform(parentTransform);
    if (renderer && renderer->beginSubtree(this))
        return;
    uint32_t flags = parentFlags;
    sortChildrenIfNeeded();

    // The clip opens before the first child and closes after the last, so this node's own draw
    // falls inside it too. endChildren is called only when beginChildren returned true.
    bool clip = renderer && _childClip != ChildClip::None ? renderer->beginChildren(this, transform) : false;
    // Index walk with a re-check, holding the child being visited: a subclass's visit or draw (a
    // layout pass, say) may remove children, the visited one included.
    size_t i = 0;
    // The index carries over into the second loop. With z-orders −2, −1, 0 and 3, this loop visits
    // two children and stops at i = 2, then the node draws itself, and the children at 0 and 3
    // follow on top.
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child->_localZOrder >= 0)
            break;
        child->retain();
        child->visit(renderer, transform, flags);
        child->release();
    }
    draw(renderer, transform, flags);
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        child->retain();
        child->visit(renderer, transform, flags);
        child->release();
    }
    if (clip)
        renderer->endChildren(this);
    if (renderer)
        renderer->endSubtree(this);
}

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    // A subclass that wants the renderer to draw it sets _drawKind in its constructor, as
    // LayerGradient does; a plain node only passes the visit on.
    if (renderer && _drawKind != DrawKind::None)
        renderer->drawNode(this, transform);
}

// --- scheduling ---

Scheduler* Node::getScheduler() const {
    return Runtime::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return ActionManager::getInstance();
}

EventDispatcher* Node::getEventDispatcher() const {
    return EventDispatcher::getInstance();
}

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The !_running argument starts the schedule paused on a node that has not entered yet;
    // resume(), called from onEnter, sets it going.
    getScheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    // The repeat count is the number of runs after the first, so 0 means a single run.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls the virtual update, so a subclass's override is what runs.
    getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !_running);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

// Affects this node only; on leaving, each child pauses itself in its own onExit.
void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: the action is null; nothing runs");
        return nullptr;
    }
    // Like a schedule, an action given to a node that is not running waits for onEnter.
    getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

std::string Node::getDescription() const {
    // A node without a tag shows as Node(-1), from INVALID_TAG.
    return "Node(" + std::to_string(_tag) + ")";
}

}  // namespace engine
