#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where the stencil node draws (or only where it does not, inverted).
// The stencil is not a child: it is retained, shares the clipping node's lifecycle (so its
// actions run) and is positioned in the clipping node's space. With an alpha threshold below 1,
// only stencil pixels whose alpha exceeds the threshold count.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    virtual void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    ClippingNode();
    ~ClippingNode() override;

    Node* _stencil = nullptr;  // retained
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
