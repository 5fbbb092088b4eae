#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
struct NodeGeometry;
class Renderer;
class Scene;
class Scheduler;

// What a node draws, for the renderer's switch. Classes outside the engine core may append.
enum class DrawKind { None, Sprite, Label, DrawNode, LayerColor, LayerGradient, Scale9Sprite, ClippingNode };

// Whether a node clips its children, for the renderer's beginChildren: a tag kept by the node, so
// the visit never has to ask a node's class. A box clips to the node's own rectangle (a scissor);
// a stencil box the same, by stencil when the box is turned.
enum class ChildClip : uint8_t { None, ClippingNode, Box, StencilBox };

// The scene-graph node.
//
// Child order: ascending local z-order, ties by order of arrival. Adding a child and every call of
// setLocalZOrder (even with the z-order it already has) give the child a new, later arrival. The
// children are sorted lazily (on getChildren, visit, and the lifecycle walks), so getChildren()
// always returns the child order.
//
// Transform: nodeToParent = T(position [+ anchorInPoints when the anchor is ignored for position])
//   × R3D(rotationX, rotationY) × R2D(rotationSkewX, rotationSkewY) × S(scaleX, scaleY)
//   × T(−anchorInPoints), anchorInPoints = anchor × content size. Angles are degrees, clockwise for
// the 2-D rotation (rotation = both skew angles); the 3-D angles turn about the x and y axes.
//
// Schedules and actions of a node are paused while it is not running (outside onEnter…onExit) and
// end with cleanup() or the node's destruction.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- children ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // In child order.
    virtual Vector<Node*>& getChildren();
    virtual const Vector<Node*>& getChildren() const;
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    virtual void setParent(Node* parent) {
        _parent = parent;
        _worldDirty = true;
        markDrawDirty();
    }
    virtual Node* getParent() const { return _parent; }
    // cleanup stops the child's actions and schedules (and those of its descendants).
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children into child order now (done lazily otherwise).
    virtual void sortAllChildren();

    // --- identity ---
    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual void* getUserData() const { return _userData; }
    // Retained until replaced or the node dies.
    virtual void setUserObject(Ref* userObject);
    virtual Ref* getUserObject() const { return _userObject; }

    // --- z-order ---
    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return _positionZ; }
    // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content box.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    // When true, position places the bottom-left corner instead of the anchor point (rotation and
    // scale still turn about the anchor).
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    // scaleX; meaningful when scaleX == scaleY.
    virtual float getScale() const { return _scaleX; }
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);
    // rotationSkewX; meaningful when both skew angles agree.
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual void setRotationSkewY(float degrees);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    // (about x, about y, about z); z sets the 2-D rotation.
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }

    virtual void setVisible(bool visible) {
        if (_visible == visible)
            return;
        _visible = visible;
        markDrawDirty();
    }
    virtual bool isVisible() const { return _visible; }

    // --- transforms ---
    virtual const Mat4& getNodeToParentTransform() const;
    virtual Mat4 getParentToNodeTransform() const;
    // Up to the root of the tree the node is in (the scene when it is in one).
    virtual Mat4 getNodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    // Point conversions between this node's space (origin at its bottom-left) and the world.
    // convertToNodeSpace is the exact inverse of convertToWorldSpace for points of the node's
    // plane, also under 3-D rotation: it finds the node point that projects onto the world point.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // Relative to the anchor point instead of the bottom-left.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content box in the parent's space (axis-aligned bounds of the transformed box).
    virtual Rect getBoundingBox() const;

    // --- colour and opacity ---
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    // Own opacity × the displayed opacity of a cascading parent / 255.
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // --- lifecycle ---
    // onEnter / onExit run the callbacks set here every time.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    void setOnExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }
    virtual bool isRunning() const { return _running; }
    // Between onEnterTransitionDidFinish and the next onEnter.
    bool isTransitionFinished() const { return _transitionFinished; }
    // Stops this node's actions and schedules, and those of its descendants.
    virtual void cleanup();
    // The scene the node is in, or null.
    virtual Scene* getScene() const;

    // --- drawing ---
    // Skips invisible nodes; children with z < 0, then draw, then the others.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Hands the node to the renderer when it draws something (getDrawKind() != None).
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    DrawKind getDrawKind() const { return _drawKind; }
    ChildClip getChildClip() const { return _childClip; }
    // The node-to-world transform the last visit used (identity before the first visit).
    const Mat4& getVisitedWorldTransform() const { return _world; }
    // Bumped whenever the visit recomputes the world transform; a renderer may key cached
    // geometry on it. Unique across all nodes.
    uint64_t getWorldVersion() const { return _worldVersion; }
    // What the renderer kept of this node's drawing (null until it keeps something).
    NodeGeometry* getGeometry() const { return _geometry.get(); }
    NodeGeometry& geometry();
    // Something this node draws, or the drawing of a descendant, changed: a renderer that repeats
    // an unchanged subtree's drawing from the last frame must not repeat this one's or any
    // ancestor's. Every setter that changes what a node draws calls it.
    void markDrawDirty() {
        const uint64_t revision = ++sDrawRevisions;
        for (Node* node = this; node; node = node->_parent) node->_subtreeRevision = revision;
    }
    // Changes whenever markDrawDirty reached this node (from it or a descendant).
    uint64_t getSubtreeRevision() const { return _subtreeRevision; }
    // What a renderer drew for this subtree in its last frame (its own bookkeeping).
    struct RetainedDrawing {
        const void* owner = nullptr;
        uint64_t frame = 0;  // the renderer's number of the frame log the ops are in
        uint64_t revision = 0;
        uint64_t worldVersion = 0;
        uint32_t firstOp = 0;
        uint32_t endOp = 0;
        unsigned char context[40] = {};
        // For repeating it moved: the world transform the ops were made for, and what the
        // renderer's culling found out of view and in view then (its own summary, in pixels).
        float world[16] = {};
        float culled[4] = {0, 0, 0, 0};
        float shown[4] = {0, 0, 0, 0};
        uint8_t flags = 0;
        uint8_t moves = 0;  // repeats moved since the subtree was last visited
    };
    RetainedDrawing& retainedDrawing() { return _retained; }
    // Whether a renderer may repeat this subtree's drawing: not for nodes that draw what is not
    // in their subtree (a clipping node's stencil, a transition's scenes).
    bool canRetainDrawing() const { return _canRetainDrawing; }

    // --- scheduling ---
    using ScheduleCallback = std::function<void(float)>;
    // Every frame.
    void schedule(const ScheduleCallback& callback, const std::string& key);
    // Every `interval` seconds (0 = every frame).
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    // repeat = number of extra runs after the first (Scheduler::REPEAT_FOREVER for no end).
    void schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    // Once, `delay` seconds from now.
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pause/resume this node's schedules and actions (done by onEnter/onExit).
    virtual void pause();
    virtual void resume();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    ssize_t getNumberOfRunningActions() const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Short text for logs and failure messages.
    virtual std::string getDescription() const;

    // Nodes constructed and not yet destroyed, in the whole process: what a soak watches for leaks.
    static size_t liveCount();

protected:
    friend class engine::Factory;
    Node();
    ~Node() override;

    // Child order, sorted when dirty.
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int localZOrder);
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void markTransformDirty() {
        _transformDirty = true;
        _inverseDirty = true;
        _worldDirty = true;
        markDrawDirty();
    }
    // Moved within its parent: what it draws in its own space is as it was (a renderer tells the
    // new place by the world version), so only the subtrees around it count as changed.
    void markPositionDirty() {
        _transformDirty = true;
        _inverseDirty = true;
        _worldDirty = true;
        if (_parent) _parent->markDrawDirty();
    }
    // This node's world transform under `parentTransform`, recomputed only when it or its parent's
    // changed since the last visit. The visit hands children the reference returned here, which
    // lets them tell their parent's cached world apart from any other transform.
    const Mat4& updateWorldTransform(const Mat4& parentTransform);

    static uint64_t nextOrderOfArrival();

    Node* _parent = nullptr;  // not retained
    mutable Vector<Node*> _children;
    mutable bool _reorderChildDirty = false;
    // What every visit reads, together, so that visiting a node touches few cache lines.
    bool _visible = true;
    bool _worldDirty = true;
    bool _canRetainDrawing = true;
    ChildClip _childClip = ChildClip::None;
    DrawKind _drawKind = DrawKind::None;
    int _localZOrder = 0;
    uint64_t _worldVersion = 0;
    uint64_t _worldParentVersion = 0;  // the parent's world version `_world` was made from
    uint64_t _subtreeRevision = 0;
    RetainedDrawing _retained;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;  // retained

    uint64_t _orderOfArrival = 0;

    Vec2 _position;
    float _positionZ = 0;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1, _scaleY = 1;
    float _rotationX = 0, _rotationY = 0;
    float _rotationZ_X = 0, _rotationZ_Y = 0;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty = true;
    // The world cache of the visit. `_worldDirty` is separate from `_transformDirty`, which any
    // getter of the local transform clears.
    Mat4 _world;
    Mat4 _worldParent;                 // the parent transform `_world` was made from

    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    bool _running = false;
    bool _transitionFinished = false;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    std::unique_ptr<NodeGeometry> _geometry;

private:
    static uint64_t sDrawRevisions;  // main thread only, like the visit
};

}  // namespace engine
