#pragma once

#include "ui/focus/UILayer.h"

namespace engine {
class Scene;
}

// Stand-in for the screen of a topic: shows its title and number and closes on back.
// FIXME: the real screen fetches its row of posters from the content service.
class TopicScene : public UILayer {
public:
    static engine::Scene* createScene(int id);
    static TopicScene* create(int id);
    bool init() override;

    int getId() const { return _id; }

protected:
    explicit TopicScene(int id) : _id(id) {}
    ~TopicScene() override = default;

private:
    int _id;
};
