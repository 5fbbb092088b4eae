#pragma once

#include "scenes/ContentScreen.h"

namespace engine {
class Scene;
}

// The filter screen of a channel.
// FIXME: a placeholder that shows its channel and category and closes on back; the rows of
// criteria and the result list come with the filter screen itself.
class SelectScene : public ContentScreen {
public:
    static engine::Scene* createScene(int channelId, int category);
    static SelectScene* create(int channelId, int category);
    bool init() override;

    int getChannelId() const { return channelId; }
    int getCategory() const { return category; }

protected:
    SelectScene(int channel, int cat) : channelId(channel), category(cat) {}
    ~SelectScene() override = default;

private:
    int channelId;
    int category;
};
