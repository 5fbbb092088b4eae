/*
 * Passes the lifecycle calls on to a stencil node that is not in the child list, so it enters,
 * exits and is cleaned up with its owner. On entry the node goes first and the stencil second;
 * exit and cleanup run the other way round. setStencil keeps the calls paired when the stencil is
 * swapped while the node is running.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/base/Factory.h"

namespace engine {

ClippingNode::ClippingNode() {
    _drawKind = DrawKind::ClippingNode;
    _childClip = ChildClip::ClippingNode;
    // Its stencil is drawn but is not a child: changes to it never reach this node.
    _canRetainDrawing = false;
}

ClippingNode::~ClippingNode() {
    if (_stencil) {
        _stencil->release();
        _stencil = nullptr;
    }
}

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return Factory::create<ClippingNode>([stencil](ClippingNode* node) { return node->init(stencil); });
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil)
        return;
    Node* old = _stencil;
    if (old && _running) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    ENGINE_SAFE_RETAIN(stencil);
    _stencil = stencil;
    // Before the node runs, no enter calls are made here; onEnter passes them on later.
    if (_stencil && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
    // Released last: destroying the old stencil could otherwise drop the final reference to the
    // new one before it was retained.
    ENGINE_SAFE_RELEASE(old);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil)
        _stencil->cleanup();
    Node::cleanup();
}

std::string ClippingNode::getDescription() const {
    return "ClippingNode(" + std::to_string(_tag) + ")";
}

}  // namespace engine
