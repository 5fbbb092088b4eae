#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "model/DetailData.h"
#include "scenes/ContentScreen.h"
#include "ui/widgets/FixedText.h"

class DetailButton;
class DetailScrollView;
class DetailTab;
class EpisodeView;
class ImageLoader;
class LoadingUI;
namespace engine {
class Label;
class LayerColor;
class Ref;
class Scene;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
namespace ui {
class ImageView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// One video's detail page: the turned poster, title, an information panel, play / episodes /
// collect, and one page to the right a row of related videos that open further detail pages.
// Filled once from the content service's detail reply.
class DetailScene : public ContentScreen {
public:
    enum Tag {
        kTagDetailTab = 10,
        kTagRelateTab = 20,
        kTagPlay = 100,
        kTagEpisodes = 101,
        kTagCollect = 102,
    };

    // What the next screen built asks for. createScene writes them; a screen reads them once, when
    // it sends its request, so screens further down the stack keep their own video.
    static std::string _id;
    static int _cat;
    static std::string _fp;

    // Null only when the layer cannot be built.
    static engine::Scene* createScene(const std::string& id, int cat, const std::string& fp);
    static DetailScene* create();
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();

    ~DetailScene() override;
    bool init() override;
    // Builds the page with its placeholders and sends the request.
    void initView();
    void requestData();
    void onHttpRequestCompleted(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // Fills the page from the record: panel texts and their vertical chain, buttons, related row.
    void refreshContentLayout();

    void onDetailTabFocusChange(engine::ui::Widget* sender, bool gained);
    void onDetailButtonFocusChange(engine::ui::Widget* sender, bool gained);
    void onDetailRelateFocusChange(engine::ui::Widget* sender, bool gained);
    void onDetailButtonClick(engine::Ref* sender);
    void onDetailRelateClick(engine::Ref* sender);
    // Shows the episode overlay, for series and animation only.
    void openSelectEpisodeScene();

    void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    // While the overlay is shown, only back does anything: the first hides it, the next pops.
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // The video this screen asked for (the process-wide id when it was built).
    const std::string& getRequestedId() const { return mRequestedId; }
    DetailData* getDetailData() const { return mDetailData.get(); }
    engine::ui::Widget* getRoot() const { return mRoot; }
    DetailTab* getDetailTab() const { return mDetailTab; }
    DetailTab* getRelateTab() const { return mRelateTab; }
    engine::ui::Text* getTitleText() const { return mTitle; }
    DetailScrollView* getScrollView() const { return mScrollView; }
    engine::ui::ImageView* getPoster() const { return mPoster; }
    engine::LayerColor* getInfoPanel() const { return mInfoPanel; }
    engine::ui::Text* getEpisodeStateText() const { return mEpisodeState; }
    engine::ui::Text* getScoreText() const { return mScore; }
    engine::ui::Text* getCastCaption() const { return mCastCaption; }
    engine::Label* getCastLabel() const { return mCastLabel; }
    engine::ui::Text* getDirectorCaption() const { return mDirectorCaption; }
    engine::Label* getDirectorLabel() const { return mDirectorLabel; }
    engine::ui::Text* getAreaText() const { return mArea; }
    engine::Label* getSynopsisLabel() const { return mSynopsis; }
    DetailButton* getPlayButton() const { return mPlayButton; }
    DetailButton* getEpisodesButton() const { return mEpisodesButton; }
    DetailButton* getCollectButton() const { return mCollectButton; }
    EpisodeView* getEpisodeView() const { return mEpisodeView; }

    static constexpr float kScrollTime = 0.5f;
    // The content offset at which the first related cell sits at the screen's left edge.
    static constexpr float kRelateOffset = 1650;
    static constexpr float kRelateStep = 380;
    static constexpr float kRelateFirstX = 2000;
    static constexpr float kRelateY = 500;

protected:
    friend class engine::Factory;
    DetailScene() = default;

private:
    // The record's one owner from now on; the page is filled from it.
    void showDetail(engine::RefPtr<DetailData> data);
    void buildPanel();
    void buildButtons();
    void buildTabs();
    void layoutPanelTexts();
    void placeButtons();
    void buildRelateRow();
    void scrollHome();
    void scrollToRelate();

    // Owned; null until a reply has been parsed.
    engine::RefPtr<DetailData> mDetailData;
    ImageLoader* mImageLoader = nullptr;  // the shared loader, not owned
    // Everything below is in this screen's tree, which keeps it alive.
    LoadingUI* mLoadingUI = nullptr;
    DetailTab* mDetailTab = nullptr;
    DetailTab* mRelateTab = nullptr;
    engine::ui::Text* mTitle = nullptr;
    DetailScrollView* mScrollView = nullptr;
    engine::ui::ImageView* mPoster = nullptr;
    engine::LayerColor* mInfoPanel = nullptr;
    engine::ui::Text* mEpisodeState = nullptr;
    engine::ui::Text* mScore = nullptr;
    engine::ui::Text* mCastCaption = nullptr;
    engine::Label* mCastLabel = nullptr;
    engine::ui::Text* mDirectorCaption = nullptr;
    engine::Label* mDirectorLabel = nullptr;
    engine::ui::Text* mArea = nullptr;
    engine::Label* mSynopsis = nullptr;
    DetailButton* mPlayButton = nullptr;
    DetailButton* mEpisodesButton = nullptr;
    DetailButton* mCollectButton = nullptr;
    EpisodeView* mEpisodeView = nullptr;

    engine::ui::Widget* mRoot = nullptr;
    std::string mRequestedId;
};
