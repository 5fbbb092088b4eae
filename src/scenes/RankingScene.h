#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "scenes/PosterRowScreen.h"
#include "ui/widgets/FixedText.h"

class ImageLoader;
class RankData;
namespace engine {
class Scene;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

// The ranking number the next ranking screen shows; written by createScene.
extern int rankID;

// One ranking as a row of numbered poster cells, followed by a tile that enters the ranking's
// channel. Entries open the host's detail page, the tile the host's channel list.
class RankingScene : public PosterRowScreen {
public:
    // The channel tile's tag; entries are tagged by position, so a ranking shows at most this many.
    static constexpr int kChannelTileTag = 100;
    static constexpr int kMaxEntries = kChannelTileTag;
    static constexpr float kRequestDelay = 0.8f;

    static engine::Scene* createScene(int id);
    static RankingScene* create();
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();
    bool init() override;

    void requestData();
    void onHttpRequestCompleted(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void onRankingFocusChange(engine::ui::Widget* sender, bool gained);
    void onClick(engine::Ref* sender, const std::string& idText, int category);

    // The ranking this screen was made for.
    int getId() const { return _id; }

protected:
    friend class engine::Factory;
    RankingScene();
    ~RankingScene() override = default;

    void sendRequest() override { requestData(); }
    void onCellClick(engine::Ref* sender, const std::string& idText, int category) override {
        onClick(sender, idText, category);
    }
    void onCellFocus(engine::ui::Widget* sender, bool gained) override { onRankingFocusChange(sender, gained); }

private:
    void showRanking(const RankData& data);

    ImageLoader* _imageLoader = nullptr;  // shared; the cells use it
    int _id;
};
