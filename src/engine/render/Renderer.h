#pragma once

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
};

}  // namespace engine
