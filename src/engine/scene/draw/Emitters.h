#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class DrawContext;
class Node;
class Renderer;

// One emitter per kind of node that draws (Node::getDrawKind): each turns its node's drawing data
// into quads for the frame, keeping them with the node where the next frame may take them back.
void emitSprite(DrawContext& context, Node* node, const Mat4& transform);
void emitScale9(DrawContext& context, Node* node, const Mat4& transform);
void emitLabel(DrawContext& context, Node* node, const Mat4& transform);
void emitDrawNode(DrawContext& context, Node* node, const Mat4& transform);
void emitLayerColor(DrawContext& context, Node* node, const Mat4& transform);
void emitLayerGradient(DrawContext& context, Node* node, const Mat4& transform);
// Opens the clip of a node that clips its children (Node::getChildClip); true when one was opened
// (DrawContext::closeClip closes it). A clipping node's stencil is visited with `visitor`.
bool emitClip(DrawContext& context, Renderer& visitor, Node* node, const Mat4& transform);

}  // namespace engine
