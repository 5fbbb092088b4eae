#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

// What the scene-graph visit hands to the drawing backend. Nodes know nothing of GL: each drawable
// node reports its kind (Node::getDrawKind) and exposes its drawing data through getters; the
// backend turns that into batched commands. With no renderer attached (logic tests), nothing draws.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws one node's own content with its node-to-world transform (children are visited separately).
    virtual void drawNode(Node* node, const Mat4& transform) = 0;

    // Called before the children of a node that clips them (Node::getChildClip() != None) are
    // visited; returns true when it opened a clip (scissor or stencil) that endChildren must close.
    virtual bool beginChildren(Node* node, const Mat4& transform) { return false; }
    virtual void endChildren(Node* node) {}

    // Called once the node's world transform is up to date, before its own drawing and its
    // children. True when the renderer drew the whole subtree by itself (repeating what it drew
    // for it last frame, nothing in it having changed): the visit then skips the subtree.
    // Otherwise the visit goes on and ends with endSubtree.
    virtual bool beginSubtree(Node* node) { return false; }
    virtual void endSubtree(Node* node) {}

    // Everything drawn between these shows at opacity / 255 of itself (nested groups multiply):
    // what a cross-fade draws its outgoing scene with.
    virtual void beginGroupOpacity(uint8_t opacity) {}
    virtual void endGroupOpacity() {}
};

}  // namespace engine
