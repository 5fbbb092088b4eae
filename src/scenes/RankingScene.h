#pragma once

#include "ui/focus/UILayer.h"

namespace engine {
class Scene;
}

// Stand-in for the screen of a ranking: shows its title and number and closes on back.
// FIXME: the real screen fetches its row of posters from the content service.
class RankingScene : public UILayer {
public:
    static engine::Scene* createScene(int id);
    static RankingScene* create(int id);
    bool init() override;

    int getId() const { return _id; }

protected:
    explicit RankingScene(int id) : _id(id) {}
    ~RankingScene() override = default;

private:
    int _id;
};
