#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/FixedText.h"

class MainData;
struct RecommendTile;
class OnSharedPreferenceChangeListener;
class TabWidget;
class TVPageView;

namespace engine {
class Label;
class Ref;
class Scene;
class Sprite;
namespace ui {
class Layout;
class PageView;
}  // namespace ui
}  // namespace engine

// The home screen: header (logo, network icon, clock), the tab bar and three pages of fixed tiles.
// Built once from the home data; stays at the bottom of the scene stack for the application's life.
class MainScene : public UILayer {
public:
    // Tile tags: what a click does.
    enum TileTag {
        kTagLive = 100,
        kTagPoll = 101,
        kTagHistory = 102,
        kTagSearch = 103,
        kTagFavourites = 104,
        kTagSettings = 105,
        kTagRecommend = 1001,
        kTagChannel = 1002,
        kTagRank = 1003,
    };
    // Child tags inside a tile.
    enum ChildTag { kTagTitle = 8, kTagDesc = 9, kTagFade = 10, kTagFrame = 11 };

    using FocusHandler = engine::ui::Widget::FocusChangeCallback;
    using ClickHandler = engine::ui::Widget::ccWidgetClickCallback;

    static engine::Scene* scene(MainData* data);
    static MainScene* create();
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();

    ~MainScene() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;
    bool dispatchKeyEvent(engine::EventKeyboard* event) override;

    void initData(MainData* data);

    engine::ui::Widget* addChildPage(engine::ui::Layout* page, const engine::Vec2& position,
                                     engine::ui::Widget* tile, const engine::Size& frameSize,
                                     const FocusHandler& focusListener, int tag,
                                     const ClickHandler& clickListener, engine::Ref* userObject);
    void addTabWigetItem(TabWidget* tabBar, const std::string& title, const engine::Vec2& position);
    void addSubTitle(engine::ui::Widget* tile, const std::string& title, const std::string& desc);
    void addRankTitle(engine::ui::Widget* tile, const std::string& name, const std::string& uptime);

    void onPageChange(engine::ui::PageView* sender, int index);
    void onNetworkSateChange(bool connected);
    void OnSharedPreferenceChange(const std::string& key);
    void updateTime();
    void updateLiveTitle();
    void updatePollTitle();
    void onTileClicked(engine::Ref* sender);

    // Focus looks of the tiles.
    static void onFrameFocus(engine::ui::Widget* tile, bool focused);
    static void onPosterFocus(engine::ui::Widget* tile, bool focused);

    TVPageView* getPageView() const { return pageView; }
    TabWidget* getTabWidget() const { return tabWidget; }
    engine::Sprite* getWifiIcon() const { return wifiIcon.get(); }
    engine::Label* getTimeLabel() const { return timeLabel.get(); }
    engine::Label* getLiveTitleLabel() const { return liveTitleLabel.get(); }
    engine::Label* getPollTitleLabel() const { return pollTitleLabel.get(); }
    engine::ui::Widget* getLiveTile() const { return liveTile.get(); }
    bool isExitPending() const { return exitPending; }

protected:
    friend class engine::Factory;
    MainScene();

private:
    void buildHeader();
    void buildRecommendPage(engine::ui::Layout* page, MainData* data);
    // The live or poll tile: its programme line follows the guide.
    void addProgrammeTile(engine::ui::Layout* page, const RecommendTile& spec, const FocusHandler& focus,
                          const ClickHandler& click, MainData* data);
    void buildChannelPage(engine::ui::Layout* page, MainData* data);
    void buildMinePage(engine::ui::Layout* page);

    TVPageView* pageView = nullptr;  // in the tree, not retained
    TabWidget* tabWidget = nullptr;  // in the tree, not retained
    // Held by the screen as well as by the tree: a refresh from a listener never reaches a freed node.
    engine::RefPtr<engine::Sprite> wifiIcon;
    engine::RefPtr<engine::Label> timeLabel;
    engine::RefPtr<engine::Label> pollTitleLabel;
    engine::RefPtr<engine::Label> liveTitleLabel;
    engine::RefPtr<engine::ui::Widget> liveTile;
    engine::RefPtr<OnSharedPreferenceChangeListener> prefListener;
    bool exitPending = false;
    bool firstEnter = true;
};

// One label per character (UTF-8 Chinese or ASCII), chained as children so the head carries the
// whole text; returns the head. Labels stop at the last character whose bottom stays within
// maxHeight below the head's top, and never exceed kMaxCharacterLabels: the text comes from the
// content service, and each label nests one level deeper.
constexpr size_t kMaxCharacterLabels = 1024;
engine::Label* horizontalSpacingANDverticalSpacing(const std::string& text, const std::string& fontName,
                                                   float fontSize, float horizontalSpacing,
                                                   float verticalSpacing, float lineWidth,
                                                   float maxHeight = 1e9f);
