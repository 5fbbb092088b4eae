#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen's scene graph: full visible size, anchor (0.5, 0.5) ignored for position,
// so its origin is the screen's bottom-left corner.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    bool init() override;
    virtual bool initWithSize(const Size& size);

    Scene* getScene() const override { return const_cast<Scene*>(this); }
    // True for transition scenes, which drive their inner scenes' lifecycle themselves.
    virtual bool isTransition() const { return false; }
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Scene();
    ~Scene() override;
};

}  // namespace engine
