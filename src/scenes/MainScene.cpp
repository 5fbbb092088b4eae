/*
 * Builds and runs the home screen: a header, a tab bar and a paged view of recommendations,
 * channels and personal shortcuts. MainScene::scene creates the layer and then calls initData,
 * which fills the pages by joining constant tile tables to the lists in MainData through 1-based
 * slot numbers. addChildPage gives a tile its tag, record, focus frame and click handler, and
 * onTileClicked later picks the destination from that tag and its arguments from the record. The
 * constructor registers the network and preference listeners before any icon or label exists, so
 * the methods they call check their members for null.
 */
#include "scenes/MainScene.h"

#include <algorithm>
#include <cstdint>

#include "bridge/ConnectivityManager.h"
#include "bridge/ImageLoader.h"
#include "bridge/JumpJni.h"
#include "bridge/OnSharedPreferenceChangeListener.h"
#include "bridge/SharedPreferences.h"
#include "bridge/Statistics.h"
#include "bridge/Toast.h"
#include "engine/action/ScaleTo.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Vector.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "model/MainData.h"
#include "scenes/DetailLink.h"
#include "scenes/RankingScene.h"
#include "scenes/SceneFactory.h"
#include "scenes/Settings.h"
#include "scenes/TimeUtil.h"
#include "scenes/TopicScene.h"
#include "ui/widgets/PageLayout.h"
#include "ui/widgets/ScreenUnits.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TVPageView.h"
#include "ui/widgets/TabHost.h"
#include "ui/widgets/TabWidget.h"
#include "ui/widgets/TitleTab.h"

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::Widget;

// What goes into one tile of the first page besides its picture.
enum class RecommendKind { Live, Poll, History, Search, Recommend, Rank };

// One row of the first page's layout table. The row fixes where a tile stands, and the slot
// decides which record fills it, so the order on screen need not follow the order of the list.
struct RecommendTile {
    RecommendKind kind;
    int slot;  // 1-based entry of the recommendation or ranking list; 0 for fixed tiles
    // x and y are the tile's centre in page coordinates: a tile 300 high at y 454 covers 304 to
    // 604, and the one below it at y 150 covers 0 to 300, which leaves a gap of 4.
    float width, height, x, y;
    const char* picture;  // placeholder frame; null for the plain boxes
    // Asks for the fade, title and description that addSubTitle adds. posterFocus picks the focus
    // handler separately, and the ranking rows use it without a subtitle.
    bool subTitle;
    bool posterFocus;
};

namespace {

constexpr Widget::TextureResType kFrame = Widget::TextureResType::PLIST;
constexpr float kPageHeight = 604;
constexpr float kFrameMargin = 182;  // 91 on each side of a tile
constexpr float kFocusTime = 0.2f;
constexpr float kFocusScale = 1.1f;
constexpr int kScaleActionTag = 0x5ca1e;  // so a fast focus change replaces the running scale
constexpr float kPageScrollTime = 0.33f;
constexpr float kClockPeriod = 60.0f;
constexpr float kFirstFocusDelay = 0.08f;
constexpr float kExitWindow = 2.0f;
constexpr float kNativeFadeTime = 0.3f;
constexpr float kTopicFadeTime = 0.2f;
constexpr const char* kPageName = "MainScene";

const Color3B kBoxColor(82, 76, 71);

// The bridge has one listener: the screen that set it last. A screen destroyed after its
// replacement was built must not take the newer screen's listener away.
const MainScene* networkListenerOwner = nullptr;

// Slots are not in left-to-right order: 6 and 7 stand before 4 and 5. A slot beyond the end of its
// list leaves its place empty, because the other tiles keep their fixed positions.
constexpr RecommendTile kRecommendPage[] = {
    {RecommendKind::Live, 0, 420, 300, 390, 454, "main_live_bg.png", false, false},
    {RecommendKind::Poll, 0, 420, 300, 390, 150, "main_video_bg.png", false, false},
    {RecommendKind::History, 0, 300, 300, 780, 454, nullptr, false, false},
    {RecommendKind::Search, 0, 300, 300, 780, 150, nullptr, false, false},
    {RecommendKind::Recommend, 1, 435, 604, 1151, 302, "loadimg_435_604.png", true, true},
    {RecommendKind::Recommend, 2, 435, 406, 1590, 402, "loadimg_435_406.png", true, true},
    {RecommendKind::Recommend, 3, 435, 194, 1590, 97, "loadimg_435_194.png", true, true},
    {RecommendKind::Rank, 1, 180, 604, 1902, 302, "loadimg_210_704.jpg", false, true},
    {RecommendKind::Rank, 2, 180, 604, 2086, 302, "loadimg_210_704.jpg", false, true},
    {RecommendKind::Rank, 3, 180, 604, 2270, 302, "loadimg_210_704.jpg", false, true},
    {RecommendKind::Recommend, 6, 435, 604, 2581, 302, "loadimg_435_604.png", true, true},
    {RecommendKind::Recommend, 7, 435, 604, 3020, 302, "loadimg_435_604.png", true, true},
    {RecommendKind::Recommend, 4, 420, 300, 3452, 454, "loadimg_420_300.png", false, false},
    {RecommendKind::Recommend, 5, 420, 300, 3452, 150, "loadimg_420_300.png", false, false},
    {RecommendKind::Recommend, 8, 435, 406, 3883, 402, "loadimg_435_406.png", true, true},
    {RecommendKind::Recommend, 9, 435, 194, 3883, 97, "loadimg_435_194.png", true, true},
};

// iconX and iconY are in the tile's own coordinates, from its bottom-left corner, so 217.5 is the
// middle of a 435 wide tile.
struct ChannelTile {
    float width, height, x, y;
    const char* placeholder;
    float iconX, iconY;
};

// Channel n is entry n of the list (row n − 1).
constexpr ChannelTile kChannelPage[] = {
    {435, 604, 397, 302, "loadimg_435_604.png", 217.5f, 322},
    {435, 604, 836, 302, "loadimg_435_604.png", 217.5f, 322},
    {435, 300, 1275, 454, "loadimg_435_300.png", 217.5f, 150},
    {435, 300, 1275, 150, "loadimg_435_300.png", 217.5f, 150},
    {300, 300, 1647, 454, "loadimg_300_300.png", 150, 150},
    {300, 300, 1647, 150, "loadimg_300_300.png", 150, 150},
    {300, 300, 1951, 454, "loadimg_300_300.png", 150, 150},
    {300, 300, 1951, 150, "loadimg_300_300.png", 150, 150},
    {300, 300, 2255, 454, "loadimg_300_300.png", 150, 150},
    {300, 300, 2255, 150, "loadimg_300_300.png", 150, 150},
    {300, 300, 2559, 454, "loadimg_300_300.png", 150, 150},
    {300, 300, 2559, 150, "loadimg_300_300.png", 150, 150},
};

// The tag is the whole behaviour of such a tile: it carries no record, and onTileClicked picks the
// destination from the tag.
struct MineTile {
    int tag;
    float x, y;
    const char* picture;
};

// Centres 404 apart with a width of 400 leave a gap of 4 between neighbours. The first tile's left
// edge is at 380 − 200 = 180.
constexpr float kMineWidth = 400;
constexpr MineTile kMinePage[] = {
    {MainScene::kTagFavourites, 380, 302, "b_3_1.png"},
    {MainScene::kTagHistory, 784, 302, "b_3_2.png"},
    {MainScene::kTagSettings, 1188, 302, "b_3_3.png"},
};

// tabX is relative to the tab bar, which stands at x 218, so the second tab is placed at 218 + 185
// = 403. The width is that of the whole page, which may exceed the 1920 wide view and then
// scrolls.
struct PageSpec {
    const char* title;
    float tabX;
    float width;
};

// A row's index is both the tab index and the page index, so the order here must match the build
// calls at the end of initData. The first page's last tile ends at 3883 + 217.5 = 4100.5, and the
// width of 4281 leaves about 180 free after it, like the margin before the first tile.
constexpr PageSpec kPages[] = {
    {"推荐", 0, 4281},
    {"分类", 185, 2893},
    {"我的", 370, 1920},
};

// Both pictures are frame names from the sprite sheets. The tag is one that onTileClicked already
// handles, so these buttons need no click code of their own.
struct SmallButton {
    const char* normal;
    const char* pressed;
    float x, y;
    int tag;
};

constexpr SmallButton kSmallButtons[] = {
    {"main_ic_small_history.png", "main_ic_small_history_focused.png", 196, 110, MainScene::kTagHistory},
    {"main_ic_small_search.png", "main_ic_small_search_focused.png", 275, 110, MainScene::kTagSearch},
};

// Returns null when the placeholder cannot be made into an image; addChildPage, addSubTitle and
// addRankTitle accept that null and do nothing with it.
ImageView* pictureTile(const char* placeholder, float width, float height) {
    ImageView* tile = ImageView::create(placeholder, kFrame);
    if (!tile) return nullptr;
    // Stops the widget from taking its size from the picture. Without this the loaded cover, and
    // not the layout table, would decide how large the tile is.
    tile->ignoreContentAdaptWithSize(false);
    tile->setContentSize(Size(width, height));
    return tile;
}

// The empty font name asks for the system's default face.
Label* systemLabel(const std::string& text, float fontSize) {
    return Label::createWithSystemFont(text, "", fontSize);
}

// Live / poll: the picture, the channel's name and a line for the programme on now.
ImageView* programmeTile(const RecommendTile& spec, Label*& programme) {
    ImageView* tile = pictureTile(spec.picture, spec.width, spec.height);
    // The caller's programme pointer is left untouched on this path, so it must be initialised to
    // null before the call.
    if (!tile) return nullptr;
    Label* title = systemLabel(spec.kind == RecommendKind::Live ? "柯洛直播" : "柯洛频道", 40);
    title->setAnchorPoint(Vec2(0, 0.5f));
    title->setPosition(Vec2(168, 162));
    tile->addChild(title);
    // The fixed 250 × 70 box hangs from its top-left corner at (168, 130). It covers x 168 to 418
    // and y 60 to 130, inside the 420 wide tile, whatever the length of the programme's name.
    programme = Label::createWithSystemFont("", "", 21, Size(250, 70));
    programme->setAnchorPoint(Vec2(0, 1));
    programme->setPosition(Vec2(168, 130));
    tile->addChild(programme);
    return tile;
}

// History / search: a plain box with an icon and a name.
Layout* shortcutTile(const RecommendTile& spec) {
    const bool history = spec.kind == RecommendKind::History;
    Layout* tile = Layout::create();
    tile->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    tile->setBackGroundColor(kBoxColor);
    // The layout table gives centres, so the anchor of this box is set to the middle to match.
    tile->setAnchorPoint(Vec2(0.5f, 0.5f));
    tile->setContentSize(Size(spec.width, spec.height));
    Sprite* icon = Sprite::createWithSpriteFrameName(history ? "main_ic_history.png" : "main_ic_search.png");
    // An empty sprite stands in when the frame is missing, so the calls below need no null check
    // and the tile still works without its icon.
    if (!icon) icon = Sprite::create();
    icon->setPosition(Vec2(150, 181));
    tile->addChild(icon);
    Label* label = systemLabel(history ? "最近观看" : "搜索", 40);
    label->setTextColor(Color4B(245, 99, 65, 255));
    label->setPosition(Vec2(150, 107));
    tile->addChild(label);
    return tile;
}

// The record of a list entry by 1-based slot, or null when the list is shorter.
template <typename T>
T* entryAt(const engine::Vector<T*>& list, int slot) {
    // Slot 1 is index 0, and with five entries slot 6 gives null. Testing for less than 1 first
    // also keeps slot 0, used by the fixed tiles, from wrapping to a huge index in the
    // subtraction.
    if (slot < 1 || static_cast<size_t>(slot) > list.size()) return nullptr;
    return list.at(static_cast<size_t>(slot - 1));
}

// Writes 1, 2, 3 and so on into the records themselves. onTileClicked reads the number back for
// its statistics event, so the record in slot 6 reports "recommend6".
template <typename T>
void numberSlots(const engine::Vector<T*>& list) {
    int n = 0;
    for (T* entry : list) entry->setPosition(++n);
}

// When the next screen is null the current one simply stays on top, so callers can pass the result
// of a createScene call unchecked.
void pushFaded(float duration, engine::Scene* next) {
    if (!next) {
        engine::log("MainScene: the screen to open could not be built");
        return;
    }
    engine::Director::getInstance()->pushScene(engine::TransitionCrossFade::create(duration, next));
}

// The target is absolute, 1.1 or 1.0, so a new action can take over from whatever scale the
// stopped one had reached. If both kept running, they would write the same scale in turn and the
// tile would flicker.
void runScale(Widget* tile, bool focused) {
    tile->stopActionByTag(kScaleActionTag);
    engine::Action* scale = engine::ScaleTo::create(kFocusTime, focused ? kFocusScale : 1.0f);
    scale->setTag(kScaleActionTag);
    tile->runAction(scale);
}

}  // namespace

// Accepts null data: the page then holds just its fixed tiles. initData adds children and resets
// members, so it is meant to run once per layer, straight after create.
engine::Scene* MainScene::scene(MainData* data) {
    MainScene* layer = MainScene::create();
    // Without its layer the home screen is still a scene to run: an empty one.
    if (!layer) return engine::Scene::create();
    layer->initData(data);
    return sceneHolding(layer);
}

MainScene* MainScene::create() {
    return engine::Factory::create<MainScene>();
}

// Both callbacks capture this, so the destructor has to detach them. They can fire before initData
// has built the header or the tiles, which is why onNetworkSateChange and the update methods test
// their members.
MainScene::MainScene() {
    networkListenerOwner = this;
    ConnectivityManager::getInstance()->setOnNetworkStateChangeListener(
        [this](bool connected) { onNetworkSateChange(connected); });
    prefListener.reset(OnSharedPreferenceChangeListener::create());
    // Set before the listener is registered, so that the registry does not hold one without a
    // callback.
    prefListener->setCallback([this](const std::string& key) { OnSharedPreferenceChange(key); });
    SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(prefListener.get());
}

MainScene::~MainScene() {
    if (networkListenerOwner == this) {
        ConnectivityManager::getInstance()->setOnNetworkStateChangeListener(nullptr);
        networkListenerOwner = nullptr;
    }
    if (prefListener) {
        // The registry may outlive this screen; the callback must not reach it any more.
        prefListener->setCallback(nullptr);
        SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(prefListener.get());
    }
}

bool MainScene::init() {
    if (!UILayer::init()) return false;
    // These callbacks run when the screen is entered and left, not when it is built. They capture
    // nothing, so they do not depend on the state of the layer.
    setOnEnterCallback([] {
        Statistics::onPageStart(kPageName);
        Statistics::onEvent("enterhome");
    });
    setOnExitCallback([] { Statistics::onPageEnd(kPageName); });
    return true;
}

void MainScene::initData(MainData* data) {
    if (!data) engine::log("MainScene: no home data; only the fixed tiles are built");
    buildHeader();

    auto* director = engine::Director::getInstance();
    TabHost* tabHost = TabHost::create();
    tabHost->setContentSize(director->getWinSize());
    tabHost->setLayoutType(Layout::Type::ABSOLUTE);
    tabHost->setPosition(Vec2(0, 0));
    addChild(tabHost);

    tabWidget = TabWidget::create();
    // pageView is still null when setCurrentTab(0) runs further down, hence the test. This
    // listener and onPageChange mirror each other, which works because tabs and pages share one
    // numbering.
    tabWidget->setOnTabChangeListener([this](TabWidget*, int index) {
        if (pageView) pageView->scrollToPage(index, kPageScrollTime);
    });
    // This tag and the one given to pageView below mark the two parts of the TabHost; keep both
    // when changing how either is built.
    tabWidget->setTag(TabHost::kTabWidgetTag);
    tabWidget->setPosition(Vec2(218, 936));
    tabHost->addChild(tabWidget);
    for (const PageSpec& spec : kPages) addTabWigetItem(tabWidget, spec.title, Vec2(spec.tabX, 0));
    tabWidget->setCurrentTab(0);

    // The buttons belong to the tab host and not to a page, so they stay in place while the pages
    // scroll.
    for (const SmallButton& spec : kSmallButtons) {
        engine::ui::Button* button = engine::ui::Button::create(spec.normal, spec.pressed, "", kFrame);
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(40, 80));
        button->setPosition(Vec2(spec.x, spec.y));
        button->setTag(spec.tag);
        button->addClickEventListener([this](engine::Ref* sender) { onTileClicked(sender); });
        tabHost->addChild(button);
    }

    pageView = TVPageView::create(Size(1920, kPageHeight));
    pageView->setPosition(Vec2(0, 216));
    pageView->setTag(TabHost::kContentTag);
    pageView->setFadingEdgeLength(89);
    tabHost->addChild(pageView);
    pageView->setOnPageChangeListener(
        [this](engine::ui::PageView* sender, int index) { onPageChange(sender, index); });

    // The array, the loop and the three build calls below assume three pages, while the tabs
    // follow the length of kPages. Adding a page means changing all of them together.
    Layout* pages[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        PageLayout* page = PageLayout::create(Size(kPages[i].width, kPageHeight));
        page->setLayoutType(Layout::Type::ABSOLUTE);
        pageView->addPage(page);
        pages[i] = page;
    }
    buildRecommendPage(pages[0], data);
    buildChannelPage(pages[1], data);
    buildMinePage(pages[2]);
}

// Called before the tab host is added, so the background lies beneath the tabs and pages.
void MainScene::buildHeader() {
    auto* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();

    Sprite* background = Sprite::createWithSpriteFrameName("main_bg.png");
    if (!background) background = Sprite::create();
    background->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    background->setScale(1.5f);
    addChild(background);

    Sprite* logo = Sprite::createWithSpriteFrameName("main_logo.png");
    if (!logo) logo = Sprite::create();
    logo->setPosition(Vec2(111, 1038));
    addChild(logo);

    // The listener reports changes only, so the first picture comes from asking for the current
    // state.
    const bool connected = ConnectivityManager::getInstance()->isConnected();
    wifiIcon.reset(Sprite::createWithSpriteFrameName(connected ? "main_wifi.png" : "main_wifi_not_connected.png"));
    if (!wifiIcon) wifiIcon.reset(Sprite::create());
    wifiIcon->setPosition(Vec2(1865, 1045));
    addChild(wifiIcon.get());

    timeLabel.reset(systemLabel("", 28));
    timeLabel->setTextColor(Color4B::WHITE);
    timeLabel->setPosition(Vec2(1788, 1045));
    addChild(timeLabel.get());
    // The first scheduled call comes a full 60 second period later; without this one the clock
    // would stay blank until then.
    updateTime();
    schedule([this](float) { updateTime(); }, kClockPeriod, "updateTime");

    // One physical pixel high in design units, so the line stays thin on any screen size. At y 866
    // it lies between the top of the pages, 216 + 604 = 820, and the tab bar at 936.
    engine::LayerColor* separator = engine::LayerColor::create(Color4B(255, 255, 255, 50), 1920, onePhysicalPixel());
    separator->setPosition(Vec2(0, 866));
    addChild(separator);
}

void MainScene::buildRecommendPage(Layout* page, MainData* data) {
    // Left empty when there is no data. entryAt then returns null for the record tiles, and just
    // the live, poll, history and search tiles are built.
    engine::Vector<Recommend*> recommends;
    engine::Vector<Rank*> ranks;
    if (data) {
        recommends = data->getRecommend();
        ranks = data->getRank();
    }
    numberSlots(recommends);
    numberSlots(ranks);
    const ClickHandler click = [this](engine::Ref* sender) { onTileClicked(sender); };

    for (const RecommendTile& spec : kRecommendPage) {
        // A 435 × 604 tile gets a 617 × 786 frame, which addChildPage centres on it so that the
        // border lies outside the picture.
        const Size frameSize(spec.width + kFrameMargin, spec.height + kFrameMargin);
        const FocusHandler& focus = spec.posterFocus ? FocusHandler(&MainScene::onPosterFocus)
                                                     : FocusHandler(&MainScene::onFrameFocus);
        const Vec2 position(spec.x, spec.y);
        switch (spec.kind) {
            case RecommendKind::Live:
            case RecommendKind::Poll:
                addProgrammeTile(page, spec, focus, click, data);
                break;
            case RecommendKind::History:
            case RecommendKind::Search:
                addChildPage(page, position, shortcutTile(spec), frameSize, focus,
                             spec.kind == RecommendKind::History ? kTagHistory : kTagSearch, click, nullptr);
                break;
            case RecommendKind::Recommend:
                if (Recommend* record = entryAt(recommends, spec.slot)) {
                    ImageView* tile = pictureTile(spec.picture, spec.width, spec.height);
                    // The placeholder shows until the cover is loaded. The tile keeps its table
                    // size, so the arrival of the cover does not move anything.
                    ImageLoader::getInstance()->display(tile, record->getCover());
                    addChildPage(page, position, tile, frameSize, focus, kTagRecommend, click, record);
                    // Added after addChildPage, so the fade and the texts are drawn above the
                    // focus frame's part that overlaps the tile.
                    if (spec.subTitle) addSubTitle(tile, record->getTitle(), record->getDesc());
                }
                break;
            case RecommendKind::Rank:
                if (Rank* record = entryAt(ranks, spec.slot)) {
                    ImageView* tile = pictureTile(spec.picture, spec.width, spec.height);
                    ImageLoader::getInstance()->display(tile, record->getCover());
                    addChildPage(page, position, tile, frameSize, focus, kTagRank, click, record);
                    addRankTitle(tile, record->getName(), record->getUptime());
                }
                break;
        }
    }
}

void MainScene::addProgrammeTile(Layout* page, const RecommendTile& spec, const FocusHandler& focus,
                                 const ClickHandler& click, MainData* data) {
    const bool live = spec.kind == RecommendKind::Live;
    Label* programme = nullptr;
    ImageView* tile = programmeTile(spec, programme);
    if (!tile) return;
    // The label has to be stored before the update call, because updateLiveTitle and
    // updatePollTitle write to the member and not to a parameter.
    if (live) {
        liveTitleLabel.reset(programme);
        updateLiveTitle();
    } else {
        pollTitleLabel.reset(programme);
        updatePollTitle();
    }
    addChildPage(page, Vec2(spec.x, spec.y), tile, Size(spec.width + kFrameMargin, spec.height + kFrameMargin), focus,
                 live ? kTagLive : kTagPoll, click, nullptr);
    if (!live) return;
    const bool on = data && data->getLiveSwitch() == 1;
    // The switch is kept as the pointer value itself, 1 or null, and not as an address;
    // onTileClicked tests it for null and must not dereference it. Without data the live tile
    // counts as switched off.
    tile->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(on ? 1 : 0)));
    // Kept because the live tile receives the focus after the first entry and again when back
    // returns to the first page.
    liveTile.reset(tile);
}

void MainScene::buildChannelPage(Layout* page, MainData* data) {
    engine::Vector<Channel*> channels;
    if (data) channels = data->getChannels();
    numberSlots(channels);
    const ClickHandler click = [this](engine::Ref* sender) { onTileClicked(sender); };
    int slot = 0;
    for (const ChannelTile& spec : kChannelPage) {
        // The slot advances for each row, also for those skipped below. With five channels the
        // first five places are filled and the remaining seven stay empty.
        Channel* record = entryAt(channels, ++slot);
        if (!record) continue;
        ImageView* tile = pictureTile(spec.placeholder, spec.width, spec.height);
        ImageLoader::getInstance()->display(tile, record->getBackground());
        // Starts empty and takes its picture when the loader delivers it; until then the tile
        // shows only its background.
        Sprite* icon = Sprite::create();
        icon->setPosition(Vec2(spec.iconX, spec.iconY));
        tile->addChild(icon);
        ImageLoader::getInstance()->display(icon, record->getIcon());
        addChildPage(page, Vec2(spec.x, spec.y), tile, Size(spec.width + kFrameMargin, spec.height + kFrameMargin),
                     &MainScene::onFrameFocus, kTagChannel, click, record);
    }
}

void MainScene::buildMinePage(Layout* page) {
    const ClickHandler click = [this](engine::Ref* sender) { onTileClicked(sender); };
    for (const MineTile& spec : kMinePage) {
        ImageView* tile = pictureTile(spec.picture, kMineWidth, kPageHeight);
        addChildPage(page, Vec2(spec.x, spec.y), tile, Size(kMineWidth + kFrameMargin, kPageHeight + kFrameMargin),
                     &MainScene::onFrameFocus, spec.tag, click, nullptr);
    }
}

// Makes a widget into a focusable, clickable tile and puts it on the page. The focus handlers rely
// on the frame child added here, and onTileClicked on the tag and user object. With a null page or
// tile nothing is built and the tile is returned as it came.
Widget* MainScene::addChildPage(Layout* page, const Vec2& position, Widget* tile, const Size& frameSize,
                                const FocusHandler& focusListener, int tag, const ClickHandler& clickListener,
                                engine::Ref* userObject) {
    if (!page || !tile) return tile;
    // Has no texture yet: onFrameFocus loads one at the first focus change, so a tile not yet
    // focused shows no border.
    ImageView* frame = ImageView::create();
    frame->setTag(kTagFrame);
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setScale9Enabled(true);
    // Only the 116 × 116 middle is stretched. The outer 93 units keep their size, so one border
    // picture fits tiles of different shapes without distorted corners.
    frame->setCapInsets(engine::Rect(93, 93, 116, 116));
    frame->setContentSize(frameSize);

    tile->setFocusEnabled(true);
    tile->setTag(tag);
    tile->setOnFocusChangeListener(focusListener);
    if (userObject) tile->setUserObject(userObject);
    tile->addClickEventListener(clickListener);

    page->addChild(tile);
    const Size& size = tile->getContentSize();
    // In the tile's own coordinates, not the page's. As a child of the tile the frame also follows
    // the scaling done by runScale.
    frame->setPosition(Vec2(size.width / 2, size.height / 2));
    tile->setPosition(position);
    tile->addChild(frame);
    return tile;
}

void MainScene::addTabWigetItem(TabWidget* tabBar, const std::string& title, const Vec2& position) {
    if (!tabBar) return;
    if (SelectedButton* tab = TitleTab::create(title, position)) tabBar->addChild(tab);
}

// Lays the texts over the bottom of a picture for onPosterFocus, which finds the three children by
// their tags. Those tags and the resting position of the title must agree with that method.
void MainScene::addSubTitle(Widget* tile, const std::string& title, const std::string& desc) {
    if (!tile) return;
    Sprite* fade = Sprite::createWithSpriteFrameName("main_item_fade.png");
    if (!fade) fade = Sprite::create();
    fade->setAnchorPoint(Vec2(0, 0));
    fade->setPosition(Vec2(0, 0));
    fade->setTag(kTagFade);

    Label* titleLabel = systemLabel(title, 36);
    titleLabel->setTag(kTagTitle);
    titleLabel->setAnchorPoint(Vec2(0, 0));
    titleLabel->setPosition(Vec2(20.5f, 12));

    Label* descLabel = systemLabel(desc, 26);
    descLabel->setTag(kTagDesc);
    descLabel->setOpacity(200);
    descLabel->setAnchorPoint(Vec2(0, 0));
    descLabel->setPosition(Vec2(20.5f, 5));
    // Hidden until the tile has focus: at rest the title at y 12 occupies the same strip as this
    // line at y 5.
    descLabel->setVisible(false);

    tile->addChild(fade);
    tile->addChild(titleLabel);
    tile->addChild(descLabel);
}

void MainScene::addRankTitle(Widget* tile, const std::string& name, const std::string& /*uptime*/) {
    if (!tile) return;
    // The head's top sits kRankTitleTop above the tile's bottom: what runs further down is not laid out.
    constexpr float kRankTitleTop = 550;
    Label* head = horizontalSpacingANDverticalSpacing(name, "Helvetica", 48, 0, -10, 50, kRankTitleTop);
    head->setTextColor(Color4B::WHITE);
    head->setAnchorPoint(Vec2(0.5f, 1));
    // 90 is the middle of the 180 wide ranking tile. The anchor at the top edge pins the first
    // character, since the head's own size does not include the labels nested in it.
    head->setPosition(Vec2(90, kRankTitleTop));
    tile->addChild(head);
}

namespace {

// The next character of a UTF-8 Chinese or ASCII text at i, and i moved past it.
std::string nextCharacter(const std::string& text, size_t& i) {
    // Bytes below 0x80 are ASCII and count one; others start a three-byte Chinese character. For
    // "推a" i goes from 0 to 3 and then 4. The caller must make sure that i is below text.size().
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // A cut-off last character keeps the bytes that are there rather than reading past the end.
    const size_t length = lead < 0x80 ? 1 : std::min<size_t>(3, text.size() - i);
    std::string character = text.substr(i, length);
    i += length;
    return character;
}

}  // namespace

// Lays out text as one label per character, each nested in the one before, and returns the first
// as the handle for them all. Positions are therefore relative to the previous label, while the
// depths are tracked separately from the head's top to apply maxHeight.
Label* horizontalSpacingANDverticalSpacing(const std::string& text, const std::string& fontName, float fontSize,
                                           float horizontalSpacing, float verticalSpacing, float lineWidth,
                                           float maxHeight) {
    auto makeLabel = [&](const std::string& character) {
        return Label::createWithSystemFont(character, fontName, fontSize, Size::ZERO, engine::TextHAlignment::CENTER,
                                           engine::TextVAlignment::TOP);
    };
    size_t i = 0;
    // Empty text still yields a label, so the caller gets a head to style and place; the loop
    // below then does not run.
    Label* head = makeLabel(text.empty() ? std::string() : nextCharacter(text, i));
    float runningWidth = head->getContentSize().width;
    Label* previous = head;
    Label* lineHead = head;
    // Depths below the head's top of the previous label's centre and bottom: labels are created
    // only while they fit, so no text length reaches the nesting or the cost of a long chain.
    float previousCentre = head->getContentSize().height * 0.5f;
    float previousBottom = head->getContentSize().height;
    // Counting starts at 1 because the head is already a label, so the limit covers the whole
    // chain.
    for (size_t count = 1; i < text.size() && count < kMaxCharacterLabels; ++count) {
        Label* label = makeLabel(nextCharacter(text, i));
        const Size& size = label->getContentSize();
        label->setAnchorPoint(Vec2(0, 0.5f));
        runningWidth += size.width;
        float centre = previousCentre;
        // Two labels 24 wide add up to 48, below a line width of 50, so the second stays beside
        // the first. Two labels 48 wide add up to 96, and the second opens a new line.
        if (runningWidth < lineWidth) {
            label->setPosition(Vec2(previous->getContentSize().width + horizontalSpacing,
                                    previous->getContentSize().height * 0.5f));
        } else {
            runningWidth = head->getContentSize().width;
            lineHead = previous;
            // The parent's origin is its bottom-left corner, so negative y lies below it. With a
            // parent 56 high and a spacing of −10 this gives −28 + 10 = −18, a centre 18 below the
            // parent's bottom edge.
            label->setPosition(Vec2(0, -(lineHead->getContentSize().height * 0.5f) - verticalSpacing));
            lineHead = label;
            // The same step measured from the head's top: for 56 high labels 56 + 28 − 10 = 74,
            // which is 18 below the first bottom at 56. It must change together with the position
            // above, or the height limit would test the wrong place.
            centre = previousBottom + previous->getContentSize().height * 0.5f + verticalSpacing;
        }
        // For 56 high labels, spacing −10 and a limit of 550, the bottoms lie at 56, 102, 148 and
        // so on in steps of 46. The eleventh ends at 516; the twelfth would end at 562, so it is
        // not attached and the rest of the text is dropped.
        if (centre + size.height * 0.5f > maxHeight) break;
        previous->addChild(label);
        previous = label;
        previousCentre = centre;
        previousBottom = centre + size.height * 0.5f;
    }
    return head;
}

// Swaps the border picture and starts the scaling. The two pictures come from different places, a
// sprite sheet and a local file, so each load needs its own resource type.
void MainScene::onFrameFocus(Widget* tile, bool focused) {
    if (!tile) return;
    if (auto* frame = dynamic_cast<ImageView*>(tile->getChildByTag(kTagFrame))) {
        if (focused)
            frame->loadTexture("focused.png", kFrame);
        else
            frame->loadTexture("drawable/focused2.png", Widget::TextureResType::LOCAL);
    }
    runScale(tile, focused);
}

// Raises the title from 12 to 37 to make room for the description, which starts at y 5 with a font
// size of 26. Each child is looked up separately, so ranking tiles, which have none of these, get
// just the frame and the scaling.
void MainScene::onPosterFocus(Widget* tile, bool focused) {
    if (!tile) return;
    onFrameFocus(tile, focused);
    if (engine::Node* title = tile->getChildByTag(kTagTitle)) title->setPosition(Vec2(20.5f, focused ? 37 : 12));
    if (engine::Node* desc = tile->getChildByTag(kTagDesc)) desc->setVisible(focused);
    if (auto* fade = dynamic_cast<Sprite*>(tile->getChildByTag(kTagFade)))
        fade->setSpriteFrame(focused ? "main_item_fade_focus.png" : "main_item_fade.png");
}

// Shared by the tiles and the small header buttons. Record tiles check the type of their user
// object first, so a missing or unexpected record ends the click before anything is reported or
// opened.
void MainScene::onTileClicked(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kTagLive:
            Statistics::onEvent("live");
            // Non-null means that addProgrammeTile found the live switch on. The event above is
            // sent in both cases, so it counts attempts as well as real starts.
            if (node->getUserData())
                JumpJni::jumpActivity(HostActivity::Live, "");
            else
                Toast::show("暂时无法使用", Toast::Long);
            break;
        case kTagPoll:
            Statistics::onEvent("poll");
            JumpJni::jumpActivity(HostActivity::PollPlay, "");
            break;
        case kTagHistory:
            JumpJni::jumpActivity(HostActivity::History, "");
            break;
        case kTagSearch:
            JumpJni::jumpActivity(HostActivity::Search, "");
            break;
        case kTagFavourites:
            JumpJni::jumpActivity(HostActivity::Collection, "");
            break;
        case kTagSettings:
            pushFaded(kNativeFadeTime, Settings::createScene());
            break;
        case kTagRecommend: {
            auto* record = dynamic_cast<Recommend*>(node->getUserObject());
            if (!record) return;
            if (record->getPosition() > 0) Statistics::onEvent("recommend" + std::to_string(record->getPosition()));
            // Flag 1 opens a video's detail page and flag 3 a topic. With other values nothing
            // opens, though the event has already been sent.
            if (record->getFlag() == 1) {
                DetailLink::open(record->getId(), record->getCat(), "sy");
            } else if (record->getFlag() == 3) {
                // The record keeps its id as text while the topic screen takes a number, hence the
                // conversion.
                pushFaded(kTopicFadeTime, TopicScene::createScene(engine::leadingDecimal(record->getId())));
            }
            break;
        }
        case kTagChannel: {
            auto* record = dynamic_cast<Channel*>(node->getUserObject());
            if (!record) return;
            if (record->getPosition() > 0) Statistics::onEvent("channel" + std::to_string(record->getPosition()));
            if (record->getIsMini() == 0) {
                JumpJni::jumpActivity(HostActivity::VideoList, "channelId=" + record->getChannelId());
            } else if (record->getIsMini() == 1) {
                // Several arguments travel in one string, as name=value pairs separated by
                // semicolons.
                JumpJni::jumpActivity(HostActivity::ShortVideo,
                                      "channelId=" + record->getChannelId() + ";title=" + record->getChannelName());
            }
            break;
        }
        case kTagRank: {
            auto* record = dynamic_cast<Rank*>(node->getUserObject());
            if (!record) return;
            if (record->getPosition() > 0) Statistics::onEvent("rank" + std::to_string(record->getPosition()));
            pushFaded(kNativeFadeTime, RankingScene::createScene(record->getId()));
            break;
        }
        default:
            break;
    }
}

// Keeps the tab bar in step when the page changes by scrolling and not through a tab.
void MainScene::onPageChange(engine::ui::PageView* /*sender*/, int index) {
    if (tabWidget) tabWidget->setCurrentTab(index);
}

void MainScene::onNetworkSateChange(bool connected) {
    engine::log("onNetworkSateChange connect :%d", connected ? 1 : 0);
    if (wifiIcon) wifiIcon->setSpriteFrame(connected ? "main_wifi.png" : "main_wifi_not_connected.png");
}

// Only the name of the changed key arrives, so the update methods read the stored value again.
// Other keys are ignored.
void MainScene::OnSharedPreferenceChange(const std::string& key) {
    if (key == PreferenceKey::LastPlayChannelTitle)
        updatePollTitle();
    else if (key == PreferenceKey::MainLiveProgram)
        updateLiveTitle();
}

void MainScene::updateTime() {
    engine::log("MainScene::updateTime");
    if (!timeLabel) return;
    timeLabel->setString(TimeUtil::getClockText());
}

void MainScene::updateLiveTitle() {
    if (liveTitleLabel)
        liveTitleLabel->setString(engine::UserDefault::getInstance()->getStringForKey(PreferenceKey::MainLiveProgram, ""));
}

void MainScene::updatePollTitle() {
    if (pollTitleLabel)
        pollTitleLabel->setString(
            engine::UserDefault::getInstance()->getStringForKey(PreferenceKey::LastPlayChannelTitle, ""));
}

// Sets the initial focus once. On later entries, such as coming back from a pushed screen, the
// method returns early and leaves the focus where it was.
void MainScene::onEnterTransitionDidFinish() {
    UILayer::onEnterTransitionDidFinish();
    if (!firstEnter) return;
    scheduleOnce(
        [this](float) {
            if (liveTile) liveTile->requestFocus();
        },
        kFirstFocusDelay, "requestFcous");
    // Cleared at once and not inside the delayed call, so another entry during the delay does not
    // schedule a second focus request.
    firstEnter = false;
}

// Handles back in steps: from another page it returns to the first, and there it shows the exit
// hint. Only the release is taken; the press goes on to UILayer, as do other keys.
bool MainScene::dispatchKeyEvent(engine::EventKeyboard* event) {
    if (event && event->getKeyCode() == engine::EventKeyboard::KeyCode::KEY_BACK && !event->isPressed() &&
        !exitPending) {
        if (pageView && pageView->getCurrentPageIndex() != 0) {
            pageView->scrollToPage(0, kPageScrollTime);
            if (liveTile) liveTile->requestFocus();
        } else {
            // While this is set, a second back release skips this block and reaches UILayer. After
            // 2 seconds the flag is cleared, and the next back shows the hint again.
            exitPending = true;
            Toast::show("再按一次退出", Toast::Long);
            scheduleOnce([this](float) { exitPending = false; }, kExitWindow, "clear_exit");
        }
        return true;
    }
    return UILayer::dispatchKeyEvent(event);
}

// Lists text, font and size for what the screen draws independently of its data. The rows for the
// tiles and the clock repeat values from programmeTile, shortcutTile and buildHeader, so a change
// there belongs here too. The list is built at the first call and then shared.
const FixedTexts& MainScene::fixedTexts() {
    static const FixedTexts texts = {
        // Tab bar, fixed tiles, the clock ("HH:MM"), and the rank titles' font (their characters
        // come from the data, but the font's faces can be looked up ahead).
        {"推荐", "", 40},
        {"分类", "", 40},
        {"我的", "", 40},
        {"柯洛直播", "", 40},
        {"柯洛频道", "", 40},
        {"最近观看", "", 40},
        {"搜索", "", 40},
        {"0123456789:", "", 28},
        {"", "Helvetica", 48},
    };
    return texts;
}
