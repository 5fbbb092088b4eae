#pragma once

#include <string>

#include "scenes/PosterRowScreen.h"
#include "ui/widgets/FixedText.h"

class TopicData;
namespace engine {
class Scene;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

// The topic number the next topic screen shows; written by createScene.
extern int tagID;

// One topic (a curated collection) as a row of sliding poster cells under its title. Cells open the
// host's detail page.
class TopicScene : public PosterRowScreen {
public:
    static engine::Scene* createScene(int id);
    static TopicScene* create();
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();
    bool init() override;

    void requestData(int number);
    void onHttpRequestCompleted(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void onTopicFocusChange(engine::ui::Widget* sender, bool gained);
    void onClick(engine::Ref* sender, const std::string& idText, int category);

    // The topic this screen was made for.
    int getId() const { return _id; }

protected:
    friend class engine::Factory;
    TopicScene();
    ~TopicScene() override = default;

    void sendRequest() override { requestData(tagID); }
    void onCellClick(engine::Ref* sender, const std::string& idText, int category) override {
        onClick(sender, idText, category);
    }
    void onCellFocus(engine::ui::Widget* sender, bool gained) override { onTopicFocusChange(sender, gained); }

private:
    void showTopic(const TopicData& data);

    int _id;
};
