/*
 * Implements a container widget that sets its children in a row or column, draws an optional
 * background and tracks which branch below it holds the key focus. mFocusedWidget is the next link
 * on the path to the focused widget: key events and findFocus follow it down, while
 * requestChildFocus and clearChildFocus report changes up through the parent containers.
 * Background nodes live in a second list, _protectedChildren, which this code itself retains,
 * sorts, enters, exits and draws. Changes to children, size or layout type request a layout, and
 * visit runs a pending one before it draws.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RetainScope.h"
#include "engine/core/EventKeyboard.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

// Background nodes sit behind every child and every other internal child.
constexpr int kBackGroundColorZ = -2;
// One above the colour, so the picture covers it. Both values are below zero, which puts the
// background in the first pass of visit.
constexpr int kBackGroundImageZ = -1;

// Guards the loops that repair the focus path against listeners that keep moving the focus.
constexpr int kMaxFocusRepairs = 8;

}  // namespace

Layout* Layout::create() {
    return Factory::create<Layout>();
}

Layout::Layout() { setAnchorPoint(Vec2(0.0f, 0.0f)); }

// Gives back the references taken in addProtectedChild. The parent link is cut first, because a
// child that someone else still retains would otherwise point at a destroyed container.
Layout::~Layout() {
    for (Node* child : _protectedChildren) {
        child->setParent(nullptr);
        child->release();
    }
    _protectedChildren.clear();
}

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    return true;
}

std::string Layout::getDescription() const { return "Layout(" + std::to_string(getTag()) + ")"; }

// ---------------------------------------------------------------------------------------------
// Container focus

bool Layout::dispatchKeyEvent(EventKeyboard* event) {
    logTrace("Layout::dispatchKeyEvent tag %d", getTag());
    // A focused container handles the key itself. Otherwise the key goes one link down the path,
    // and without a path the answer is false.
    if (_focused) return Widget::dispatchKeyEvent(event);
    if (mFocusedWidget) {
        // A key handler may remove this branch, so it is held until its dispatch has returned.
        RetainScope keep(mFocusedWidget);
        return mFocusedWidget->dispatchKeyEvent(event);
    }
    return false;
}

Widget* Layout::findFocus() {
    if (_focused) return this;
    if (mFocusedWidget) return mFocusedWidget->findFocus();
    return nullptr;
}

bool Layout::requestFocus(FocusDirection direction, const Rect& previouslyFocusedRect) {
    if (isTraceLogging()) logTrace("Layout::requestFocus %s", getDescription().c_str());
    // The container tries to take the focus itself first; its descendants are asked only when it
    // does not.
    if (Widget::requestFocus(direction, previouslyFocusedRect)) return true;
    return onRequestFocusInDescendants(direction, previouslyFocusedRect);
}

bool Layout::onRequestFocusInDescendants(FocusDirection direction, const Rect& previouslyFocusedRect) {
    logTrace("Layout::onRequestFocusInDescendants tag %d", getTag());
    RetainScope keep(this);
    // Snapshots: a focus listener may add or remove children while we walk.
    {
        Vector<Node*> children(getChildren());
        for (Node* child : children) {
            auto* widget = dynamic_cast<Widget*>(child);
            if (widget && widget->requestFocus(direction, previouslyFocusedRect)) return true;
        }
    }
    sortProtectedChildren();
    std::vector<Node*> internals(_protectedChildren);
    // A std::vector holds bare pointers, so the nodes are retained by hand. The loop below sets a
    // flag instead of returning early, so that the releases after it are always reached.
    for (Node* child : internals) child->retain();
    bool taken = false;
    for (Node* child : internals) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!taken && widget && widget->requestFocus(direction, previouslyFocusedRect)) taken = true;
    }
    for (Node* child : internals) child->release();
    return taken;
}

void Layout::requestChildFocus(Widget* child, Widget* focused) {
    logTrace("Layout::requestChildFocus tag %d child %d focused %d current %d (%s)", getTag(),
             child ? child->getTag() : -1, focused ? focused->getTag() : -1,
             mFocusedWidget ? mFocusedWidget->getTag() : -1, mFocusedWidget == child ? "same" : "differs");
    RetainScope keep(this);
    // Ends when child is already linked, when there is no old branch, or when the old branch has
    // let go. Passes 0 to 7 may each call unFocus; pass 8 overwrites the link without asking
    // again.
    for (int repair = 0;; ++repair) {
        Widget* old = mFocusedWidget;
        if (old == child) break;
        if (!old || repair == kMaxFocusRepairs) {
            mFocusedWidget = child;
            break;
        }
        // Unfocusing runs the old branch's listeners, which may send the focus somewhere again: point
        // at the new child only once the old branch has really let go.
        RetainScope keepOld(old);
        old->unFocus();
        // Both conditions matter: a listener may have linked another branch, or focused something
        // else inside the old one. In either case the loop starts again with whatever is linked
        // now.
        if (mFocusedWidget == old && !old->findFocus()) {
            mFocusedWidget = child;
            break;
        }
    }
    // The qualified call drops only the container's own focus. Layout::unFocus would follow the
    // new link and unfocus the child that has just been linked.
    Widget::unFocus();
    if (Layout* parent = getParentLayout()) parent->requestChildFocus(this, focused);
}

// The link is dropped whatever child is, here and in the containers above. repairFocusAfterRemoval
// therefore compares the link before it calls this.
void Layout::clearChildFocus(Widget* child) {
    logTrace("Layout::clearChildFocus tag %d child %d", getTag(), child ? child->getTag() : -1);
    mFocusedWidget = nullptr;
    if (Layout* parent = getParentLayout()) parent->clearChildFocus(this);
}

void Layout::handleFocusGainInternal(FocusDirection direction, const Rect& previouslyFocusedRect) {
    logTrace("Layout::handleFocusGainInternal tag %d", getTag());
    // The container is about to hold the focus itself, so the branch below must let go first. The
    // link is cleared only if the listeners left it as it was.
    if (Widget* old = mFocusedWidget) {
        RetainScope keep(old);
        old->unFocus();
        if (mFocusedWidget == old) mFocusedWidget = nullptr;
    }
    Widget::handleFocusGainInternal(direction, previouslyFocusedRect);
}

// With a link set, the focus lies below, so the call goes down the path and the base version is
// not run for this container. A link that listeners changed meanwhile is kept.
void Layout::unFocus() {
    if (Widget* old = mFocusedWidget) {
        RetainScope keep(old);
        old->unFocus();
        if (mFocusedWidget == old) mFocusedWidget = nullptr;
        return;
    }
    Widget::unFocus();
}

void Layout::clearFocus() {
    if (Widget* old = mFocusedWidget) {
        RetainScope keep(old);
        // Unlike in unFocus, the link is cleared before the branch is told. Nothing here writes to
        // it afterwards, so a path that a listener sets during the call survives.
        mFocusedWidget = nullptr;
        old->clearFocus();
        return;
    }
    Widget::clearFocus();
}

void Layout::addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) {
    // A focus-enabled container is one target: its children are reached only by explicit requests.
    if (_focusEnabled) {
        Widget::addFocusables(views, direction, mode);
        return;
    }
    // An invisible widget is skipped together with everything below it. Ordinary children are
    // collected before internal ones, so the order of views is not the drawing order.
    for (Node* child : getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isVisible()) widget->addFocusables(views, direction, mode);
    }
    if (_protectedChildren.empty()) return;
    sortProtectedChildren();
    for (Node* child : _protectedChildren) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isVisible()) widget->addFocusables(views, direction, mode);
    }
}

// Call this after the removed branch has been unfocused and detached, so that the new request
// cannot land in it. A null link counts as stale too, which clears the containers above as well.
void Layout::repairFocusAfterRemoval(Widget* removed) {
    // The removed branch may have handed the path on while unfocusing; only our own stale link is cleared.
    if (mFocusedWidget == removed || mFocusedWidget == nullptr) {
        clearChildFocus(removed);
        rootViewRequestFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// Children

void Layout::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : -1); }

void Layout::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->getTag() : -1); }

// The shorter overloads without a name end here, with the child's own z-order and tag filled in
// where the caller gave none.
void Layout::addChild(Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    requestDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    requestDoLayout();
}

void Layout::removeChild(Node* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    // removeFromParent on an internal child ends here too.
    if (std::find(_protectedChildren.begin(), _protectedChildren.end(), child) != _protectedChildren.end()) {
        removeProtectedChild(child, cleanup);
        return;
    }
    // Detaching the child and running unfocus listeners can each drop the last reference, yet both
    // objects are still used below.
    RetainScope keepSelf(this);
    RetainScope keepChild(child);
    auto* widget = dynamic_cast<Widget*>(child);
    const bool focusedBranch = widget && widget == mFocusedWidget;
    // Unfocused while still attached, so its listeners run with the parent links in place.
    if (focusedBranch) widget->unFocus();
    Widget::removeChild(child, cleanup);
    if (focusedBranch) repairFocusAfterRemoval(widget);
    requestDoLayout();
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    RetainScope keepSelf(this);
    Widget* focusedBranch = mFocusedWidget;
    // The pointer is null when nothing below has the focus, so RetainScope has to accept null.
    // Otherwise it keeps the branch alive for the repair after the removal.
    RetainScope keepBranch(focusedBranch);
    if (focusedBranch) focusedBranch->unFocus();
    Widget::removeAllChildrenWithCleanup(cleanup);
    if (focusedBranch) repairFocusAfterRemoval(focusedBranch);
    requestDoLayout();
}

// ---------------------------------------------------------------------------------------------
// Protected children

void Layout::addProtectedChild(Node* child) {
    if (child) addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addProtectedChild(Node* child, int localZOrder) {
    if (child) addProtectedChild(child, localZOrder, child->getTag());
}

void Layout::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (!child || child->getParent()) return;  // a node has one parent
    // This reference is given back by removeProtectedChild or by the destructor.
    child->retain();
    _protectedChildren.push_back(child);
    // setLocalZOrder gives the node a fresh arrival, which orders ties.
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    _protectedChildrenDirty = true;
    // When the container is already running, its own onEnter has passed, so the new node is
    // entered here. Otherwise Layout::onEnter reaches it later.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Layout::getProtectedChildByTag(int tag) const {
    // Asking for INVALID_TAG gives null even if a node carries that tag. For other tags the first
    // match in the list's current order wins, and that order may be unsorted.
    if (tag == Node::INVALID_TAG) return nullptr;
    for (Node* child : _protectedChildren) {
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

void Layout::removeProtectedChild(Node* child, bool cleanup) {
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it == _protectedChildren.end()) return;
    RetainScope keepSelf(this);
    auto* widget = dynamic_cast<Widget*>(child);
    const bool focusedBranch = widget && widget == mFocusedWidget;
    if (focusedBranch) widget->unFocus();
    // The unfocus listeners may have changed the list.
    it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it == _protectedChildren.end()) return;
    // The node leaves the list before its exit callbacks run, so they already see a list without
    // it. Its parent link stays until they and the cleanup are done.
    _protectedChildren.erase(it);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    markDrawDirty();
    if (focusedBranch) repairFocusAfterRemoval(widget);
    // These pointers hold no reference of their own. Clearing them here covers a background node
    // removed by any route, including removeChild, before the release below may destroy it.
    if (child == _colorRender) _colorRender = nullptr;
    if (child == _gradientRender) _gradientRender = nullptr;
    if (child == _backGroundImage) _backGroundImage = nullptr;
    child->release();
}

void Layout::removeAllProtectedChildren() {
    // Works on a copy because each removal changes the list. removeProtectedChild looks the
    // pointer up before using it, so a node that a listener has already removed is passed over.
    std::vector<Node*> children(_protectedChildren);
    for (Node* child : children) removeProtectedChild(child, true);
}

const std::vector<Node*>& Layout::getProtectedChildren() const {
    sortProtectedChildren();
    return _protectedChildren;
}

// Lowest z-order first and, among equals, earliest arrival: (z 0, arrival 5), (-1, 7), (0, 3)
// become (-1, 7), (0, 3), (0, 5). visit relies on this order to split the list at zero.
void Layout::sortProtectedChildren() const {
    if (!_protectedChildrenDirty) return;
    std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    _protectedChildrenDirty = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing and lifecycle

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (_doLayoutDirty) {
        // Cleared before the layout runs, so a request made during doLayout stays pending for the
        // next visit instead of being lost.
        _doLayoutDirty = false;
        doLayout();
    }
    if (_protectedChildren.empty()) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The node's visit with the internal children interleaved by z-order: internal z < 0, children
    // z < 0, own drawing, internal z >= 0, children z >= 0; all inside the container's clip.
    const Mat4& transform = updateWorldTransform(parentTransform);
    // When beginSubtree returns true, the children, the own drawing and endSubtree are all skipped
    // for this visit.
    if (renderer && renderer->beginSubtree(this)) return;
    sortChildrenIfNeeded();
    // z-orders of internal children may change without telling us; sorting a handful is cheap.
    _protectedChildrenDirty = true;
    sortProtectedChildren();
    // Remembers whether beginChildren returned true, because endChildren is called only in that
    // case.
    const bool clip = renderer && _childClip != ChildClip::None ? renderer->beginChildren(this, transform) : false;
    size_t p = 0;
    // Both indexes carry on from the negative pass to the second one, so nothing is drawn twice.
    // Internal z-orders -2, -1, 1 and children -5, 0, 3 are visited as internal -2, -1, child -5,
    // own drawing, internal 1, children 0, 3.
    for (; p < _protectedChildren.size() && _protectedChildren[p]->getLocalZOrder() < 0; ++p) {
        _protectedChildren[p]->visit(renderer, transform, parentFlags);
    }
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0) break;
        child->visit(renderer, transform, parentFlags);
    }
    draw(renderer, transform, parentFlags);
    for (; p < _protectedChildren.size(); ++p) _protectedChildren[p]->visit(renderer, transform, parentFlags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, transform, parentFlags);
    if (clip) renderer->endChildren(this);
    if (renderer) renderer->endSubtree(this);
}

void Layout::onEnter() {
    Widget::onEnter();
    // The copy lets a callback add or remove internal children without upsetting the loop. On
    // entry the base class goes first and the internal children follow.
    std::vector<Node*> children(_protectedChildren);
    for (Node* child : children) child->onEnter();
}

void Layout::onEnterTransitionDidFinish() {
    Widget::onEnterTransitionDidFinish();
    std::vector<Node*> children(_protectedChildren);
    for (Node* child : children) child->onEnterTransitionDidFinish();
}

void Layout::onExitTransitionDidStart() {
    // Leaving reverses the order of entering: internal children first, then the base class.
    std::vector<Node*> children(_protectedChildren);
    for (Node* child : children) child->onExitTransitionDidStart();
    Widget::onExitTransitionDidStart();
}

void Layout::onExit() {
    std::vector<Node*> children(_protectedChildren);
    for (Node* child : children) child->onExit();
    Widget::onExit();
}

void Layout::cleanup() {
    Widget::cleanup();
    for (Node* child : _protectedChildren) child->cleanup();
}

// ---------------------------------------------------------------------------------------------
// Clipping and layout

void Layout::setClippingEnabled(bool enabled) {
    _clippingEnabled = enabled;
    updateChildClip();
    markDrawDirty();
}

void Layout::setClippingType(ClippingType type) {
    _clippingType = type;
    updateChildClip();
    markDrawDirty();
}

// The renderer reads the clip from the tag alone, so it never needs to know a Layout.
void Layout::updateChildClip() {
    // Disabled clipping wins over the type, so a type set earlier takes effect once clipping is
    // enabled.
    if (!_clippingEnabled) {
        _childClip = ChildClip::None;
    } else {
        _childClip = _clippingType == ClippingType::STENCIL ? ChildClip::StencilBox : ChildClip::Box;
    }
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    requestDoLayout();
}

void Layout::forceDoLayout() {
    // Cancels a pending request, since its work is done right now and the next visit need not
    // repeat it.
    _doLayoutDirty = false;
    doLayout();
}

void Layout::doLayout() {
    switch (_layoutType) {
        // Absolute children keep the positions they were given.
        case Type::ABSOLUTE: break;
        case Type::HORIZONTAL: doLinearLayout(true); break;
        case Type::VERTICAL: doLinearLayout(false); break;
    }
}

void Layout::doLinearLayout(bool horizontal) {
    using Gravity = LinearLayoutParameter::LinearGravity;
    const Size layoutSize = getContentSize();
    // The y axis points up, so a column starts at the full height and the cursor moves down
    // towards zero, while a row starts at zero and moves right.
    float cursor = horizontal ? 0.0f : layoutSize.height;  // left boundary, or top boundary
    // Children are placed in list order. Nodes that are not widgets are passed over, but an
    // invisible widget still takes up its space.
    for (Node* node : getChildren()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        Margin margin;
        Gravity gravity = Gravity::NONE;
        if (auto* parameter = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter())) {
            margin = parameter->getMargin();
            gravity = parameter->getGravity();
        } else if (LayoutParameter* parameter = child->getLayoutParameter()) {
            margin = parameter->getMargin();
        }
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float x, y;
        if (horizontal) {
            // Positions refer to the anchor point. With the cursor at 0, left margin 10, width 100
            // and anchor 0.5, x is 60; with a right margin of 5 the cursor then moves to 60 + 50 +
            // 5 = 115.
            x = cursor + margin.left + ap.x * cs.width;
            switch (gravity) {
                case Gravity::BOTTOM: y = ap.y * cs.height + margin.bottom; break;
                case Gravity::CENTER_VERTICAL:
                    // In a height of 200, a child 40 high with anchor 0 gets y = 100 - 20 = 80 and
                    // spans 80 to 120. The bottom margin then pushes it up and the top margin
                    // pushes it down.
                    y = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y) + margin.bottom - margin.top;
                    break;
                // Top alignment, also used for NONE and for gravities that only mean something in
                // a column.
                default: y = layoutSize.height - (1.0f - ap.y) * cs.height - margin.top; break;
            }
            cursor = x + (1.0f - ap.x) * cs.width + margin.right;
        } else {
            // From a cursor at 300, top margin 10, height 50 and anchor 0.5 give y = 265; with a
            // bottom margin of 5 the next cursor is 265 - 25 - 5 = 235.
            y = cursor - margin.top - (1.0f - ap.y) * cs.height;
            switch (gravity) {
                case Gravity::RIGHT: x = layoutSize.width - (1.0f - ap.x) * cs.width - margin.right; break;
                case Gravity::CENTER_HORIZONTAL:
                    x = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x) + margin.left - margin.right;
                    break;
                default: x = ap.x * cs.width + margin.left; break;
            }
            cursor = y - ap.y * cs.height - margin.bottom;
        }
        child->setPosition(x, y);
    }
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    // The layout pass does not touch the background, so it is resized here at once, while the
    // children wait for the requested layout.
    updateBackGroundLayout();
    requestDoLayout();
}

// ---------------------------------------------------------------------------------------------
// Background

void Layout::updateBackGroundLayout() {
    const Size size = getContentSize();
    if (_colorRender) _colorRender->setContentSize(size);
    if (_gradientRender) _gradientRender->setContentSize(size);
    updateBackGroundImageLayout();
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (_colorType == type) return;
    removeBackGroundColorNode();
    // Must be set before the next call, which chooses the node to build from _colorType.
    _colorType = type;
    addBackGroundColorNode();
}

void Layout::addBackGroundColorNode() {
    const Size size = getContentSize();
    switch (_colorType) {
        case BackGroundColorType::NONE: break;
        case BackGroundColorType::SOLID:
            _colorRender = LayerColor::create(Color4B(_color, _opacity), size.width, size.height);
            // With the anchor ignored, the position names the bottom-left corner, so zero lines
            // the layer up with the container.
            _colorRender->setIgnoreAnchorPointForPosition(true);
            _colorRender->setPosition(Vec2::ZERO);
            addProtectedChild(_colorRender, kBackGroundColorZ, -1);
            break;
        case BackGroundColorType::GRADIENT:
            _gradientRender = LayerGradient::create(Color4B(_startColor, _opacity), Color4B(_endColor, _opacity),
                                                    _alongVector);
            _gradientRender->setContentSize(size);
            _gradientRender->setIgnoreAnchorPointForPosition(true);
            _gradientRender->setPosition(Vec2::ZERO);
            addProtectedChild(_gradientRender, kBackGroundColorZ, -1);
            break;
    }
}

void Layout::removeBackGroundColorNode() {
    if (_colorRender) removeProtectedChild(_colorRender, true);
    if (_gradientRender) removeProtectedChild(_gradientRender, true);
    // removeProtectedChild returns early for a node no longer in the list, so the pointers are
    // cleared here for that case too.
    _colorRender = nullptr;
    _gradientRender = nullptr;
}

Node* Layout::getBackGroundColorNode() const {
    if (_colorRender) return _colorRender;
    return _gradientRender;
}

void Layout::setBackGroundColor(const Color3B& color) {
    // Kept even without a colour node; addBackGroundColorNode builds a later one from the stored
    // value. The solid colour is separate from the gradient's two colours.
    _color = color;
    if (_colorRender) _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _startColor = startColor;
    _endColor = endColor;
    if (_gradientRender) {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    // One opacity serves the solid colour and both ends of the gradient.
    _opacity = opacity;
    if (_colorRender) _colorRender->setOpacity(opacity);
    if (_gradientRender) {
        _gradientRender->setStartOpacity(opacity);
        _gradientRender->setEndOpacity(opacity);
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender) _gradientRender->setVector(vector);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) {
        removeBackGroundImage();
        return;
    }
    // Setting the picture already shown changes nothing. After a failed load the pointer is null,
    // so the same name is tried again on the next call.
    if (_backGroundImage && _backGroundImageFileName == fileName && _bgImageTexType == texType) return;
    if (_backGroundImage) removeProtectedChild(_backGroundImage, true);
    _backGroundImage = texType == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(fileName)
                                                        : Scale9Sprite::create(fileName);
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    if (!_backGroundImage) {
        log("Layout: background picture \"%s\" could not be loaded", fileName.c_str());
        return;
    }
    addProtectedChild(_backGroundImage, kBackGroundImageZ, -1);
    updateBackGroundImageLayout();
}

void Layout::removeBackGroundImage() {
    if (_backGroundImage) removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
    _backGroundImageFileName.clear();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _backGroundScale9Enabled = enabled;
    updateBackGroundImageLayout();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    // Without nine-slice the insets are only stored; updateBackGroundImageLayout applies them once
    // it is enabled.
    if (_backGroundImage && _backGroundScale9Enabled) _backGroundImage->setCapInsets(capInsets);
}

void Layout::updateBackGroundImageLayout() {
    const Size size = getContentSize();
    if (!_backGroundImage) return;
    // Centred; stretched over the whole container only as a nine-slice picture.
    _backGroundImage->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _backGroundImage->setPosition(size.width / 2.0f, size.height / 2.0f);
    _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
    if (_backGroundScale9Enabled) {
        _backGroundImage->setCapInsets(_backGroundImageCapInsets);
        _backGroundImage->setContentSize(size);
    } else {
        // Restores the picture's own size, which may differ from the container's and would
        // otherwise stay stretched after nine-slice is switched off.
        _backGroundImage->setContentSize(_backGroundImage->getOriginalSize());
    }
}


}  // namespace ui
}  // namespace engine
