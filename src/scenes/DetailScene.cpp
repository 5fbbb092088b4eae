/*
 * Shows one video's detail page: a horizontal scroller with the poster, the info panel and three
 * buttons on its left part and a row of related videos to the right. createScene leaves the
 * request's arguments in static fields, then initView builds the widgets with placeholder texts
 * and sends the request. The first reply that brings a record is kept in mDetailData and refills
 * the texts, the button places and the related row. Focus on tabs, buttons and related cells
 * drives both the tab looks and the scrolling. A related cell opens another scene on top, while
 * the episode view is an overlay within this one.
 */
#include "scenes/DetailScene.h"

#include <utility>

#include "bridge/ImageLoader.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "model/Category.h"
#include "model/DetailDataReader.h"
#include "net/ReplyHandler.h"
#include "scenes/SceneFactory.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/DetailTab.h"
#include "ui/widgets/EpisodeLine.h"
#include "ui/widgets/EpisodeView.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/RelateView.h"
#include "ui/widgets/ScreenUnits.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using engine::ui::Text;
using engine::ui::Widget;

// Shared by every detail scene and overwritten by each createScene. Their values belong to a given
// screen only while that call runs, which is when initView sends the request; later code has to
// use mRequestedId or mDetailData instead.
std::string DetailScene::_id;
int DetailScene::_cat = 0;
std::string DetailScene::_fp;

namespace {

using palette::kAccent;
constexpr Color4B kAccent4 = palette::kAccentOpaque;
const Color4B kWhite = Color4B::WHITE;
const Color4B kTranslucentWhite(255, 255, 255, 50);
const char* const kFont = "";

const Size kPanelSize(800, 560);
const Vec2 kPanelPosition(635, 220);
// The panel's texts hang from 20 units below its top edge, 20 units in from its left.
constexpr int kPanelInset = 20;
constexpr float kValueX = 120;
constexpr float kScoreX = 560;
// Names start at kValueX, so 120 + 420 = 540 leaves 20 units before the score at kScoreX.
constexpr float kLabelWrap = 420;
// The panel's width less an inset on both sides: 800 - 2 × 20.
constexpr float kSynopsisWidth = 760;
constexpr float kTextSize = 32;
constexpr float kPageHeight = 860;
const Size kPosterSize(400, 652);
const Vec2 kPosterPosition(200, 167);
constexpr float kPosterTurn = 22;

// Buttons stand in one column: their top edges at 820, 630 and 440, their left edges at 1405.
constexpr float kButtonLeft = 1405;
constexpr float kButtonTops[] = {820, 630, 440};

// A row's index also picks its top edge in kButtonTops and its member in the slots of
// buildButtons, so row 0 is the play button at 820. A row added or moved here needs the same
// change in both of those and in the loop's bound.
struct ButtonRow {
    int tag;
    bool hasDesc;
    const char* icon;
    const char* title;
};
constexpr ButtonRow kButtons[] = {
    {DetailScene::kTagPlay, true, "drawable/detail_play_icon.png", "播放"},
    {DetailScene::kTagEpisodes, false, "drawable/detail_episode_icon.png", "选集"},
    {DetailScene::kTagCollect, false, "drawable/detail_uncollect_icon.png", "收藏"},
};

// Shown until the reply replaces them.
const char* const kPlaceholderTitle = "影片名称";
const char* const kPlaceholderEpisodes = "更新至0集";
const char* const kPlaceholderScore = "0.0分";
const char* const kPlaceholderCast = "主演姓名";
const char* const kPlaceholderDirector = "导演姓名";
const char* const kPlaceholderArea = "地区/类型/年份";
const char* const kPlaceholderSynopsis = "简介：";

Text* whiteText(const std::string& text, float size) {
    Text* widget = Text::create(text, kFont, size);
    if (widget) widget->setTextColor(kWhite);
    return widget;
}

// A system-font label that wraps between any two characters.
engine::Label* wrappingLabel(const std::string& text, const Size& box) {
    engine::Label* label = engine::Label::createWithSystemFont(text, kFont, kTextSize, box);
    if (!label) return nullptr;
    label->setLineBreakWithoutSpace(true);
    label->setTextColor(kWhite);
    return label;
}


// Drops the fraction, so the panel's rows land on whole units: 540 - 37.6 = 502.4 becomes 502.
int truncated(float value) { return static_cast<int>(value); }

}  // namespace

DetailScene::~DetailScene() = default;

// The arguments have to be stored before initView, which ends by sending the request built from
// them.
engine::Scene* DetailScene::createScene(const std::string& id, int cat, const std::string& fp) {
    _id = id;
    _cat = cat;
    _fp = fp;
    DetailScene* layer = DetailScene::create();
    if (layer) layer->initView();
    return sceneHolding(layer);
}

DetailScene* DetailScene::create() { return engine::Factory::create<DetailScene>(); }

// No page statistics: the host knows no page name for this screen.
bool DetailScene::init() { return UILayer::init(); }

// The order of the steps matters. buildPanel and buildButtons add to mScrollView, buildTabs links
// mPlayButton to a tab, and the request goes out last so that its reply finds the widgets it
// fills.
void DetailScene::initView() {
    auto* director = engine::Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    mImageLoader = ImageLoader::getInstance();

    engine::ui::Layout* root = engine::ui::Layout::create();
    root->setContentSize(visible);
    root->setAnchorPoint(Vec2(0, 0));
    root->setPosition(Vec2(0, 0));
    addChild(root);
    mRoot = root;

    if (engine::Sprite* backdrop = engine::Sprite::createWithSpriteFrameName("main_bg.png")) {
        backdrop->setScale(1.5f);
        backdrop->setPosition(Vec2(visible.width / 2 + origin.x, visible.height / 2 + origin.y));
        root->addChild(backdrop);
    }

    mTitle = whiteText(kPlaceholderTitle, 70);
    mTitle->setAnchorPoint(Vec2(0, 0));
    mTitle->setPosition(Vec2(1320, 880));
    root->addChild(mTitle);

    engine::LayerColor* divider = engine::LayerColor::create(kTranslucentWhite, 1920, onePhysicalPixel());
    divider->setAnchorPoint(Vec2(0, 0));
    divider->setPosition(Vec2(0, 868));
    root->addChild(divider);

    mScrollView = DetailScrollView::create();
    mScrollView->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    // At 860 high from the bottom, the scrolling page ends 8 units below the divider at 868, and
    // the tabs stand above that line.
    mScrollView->setContentSize(Size(visible.width, kPageHeight));
    mScrollView->setAnchorPoint(Vec2(0, 0));
    mScrollView->setPosition(Vec2(0, 0));
    root->addChild(mScrollView);

    mPoster = engine::ui::ImageView::create("loadimg_435_604.png", Widget::TextureResType::PLIST);
    mPoster->ignoreContentAdaptWithSize(false);
    mPoster->setContentSize(kPosterSize);
    mPoster->setAnchorPoint(Vec2(0, 0));
    mPoster->setPosition(kPosterPosition);
    mPoster->setRotation3D(engine::Vec3(0, kPosterTurn, 0));
    mScrollView->addChild(mPoster);

    buildPanel();
    buildButtons();
    buildTabs();

    // Added to the layer itself and not to the scroller, so it stays in place when the page
    // scrolls.
    mLoadingUI = createLoadingUI();
    if (mLoadingUI) addChild(mLoadingUI);

    // Built hidden and kept for the screen's life. Whether it is visible is the state that
    // onKeyReleased reads to choose between the page and the overlay.
    mEpisodeView = EpisodeView::create(nullptr);
    mEpisodeView->setAnchorPoint(Vec2(0, 0));
    mEpisodeView->setPosition(Vec2(0, 0));
    mEpisodeView->setVisible(false);
    root->addChild(mEpisodeView);

    requestData();
}

void DetailScene::buildPanel() {
    mInfoPanel = engine::LayerColor::create(kTranslucentWhite, kPanelSize.width, kPanelSize.height);
    mInfoPanel->setAnchorPoint(Vec2(0, 0));
    mInfoPanel->setPosition(kPanelPosition);
    mScrollView->addChild(mInfoPanel);

    // With this anchor a text's position is its top left corner, which lets layoutPanelTexts stack
    // the rows by subtracting heights.
    const Vec2 topLeft(0, 1);
    mEpisodeState = whiteText(kPlaceholderEpisodes, kTextSize);
    mScore = Text::create(kPlaceholderScore, kFont, 80);
    mScore->setTextColor(kAccent4);
    mCastCaption = whiteText("主演：", kTextSize);
    mCastLabel = wrappingLabel(kPlaceholderCast, Size(kLabelWrap, 0));
    mDirectorCaption = whiteText("导演：", kTextSize);
    mDirectorLabel = wrappingLabel(kPlaceholderDirector, Size(kLabelWrap, 0));
    mArea = whiteText(kPlaceholderArea, kTextSize);
    mSynopsis = wrappingLabel(kPlaceholderSynopsis, Size(kSynopsisWidth, 0));
    engine::Node* texts[] = {mEpisodeState, mScore, mCastCaption, mCastLabel, mDirectorCaption,
                             mDirectorLabel, mArea, mSynopsis};
    for (engine::Node* text : texts) {
        text->setAnchorPoint(topLeft);
        mInfoPanel->addChild(text);
    }
    const int top = truncated(kPanelSize.height) - kPanelInset;
    // These two get their place once, here; layoutPanelTexts moves just the rows below them and
    // reads whether they are visible.
    mEpisodeState->setPosition(Vec2(kPanelInset, top));
    mScore->setPosition(Vec2(kScoreX, top));
    layoutPanelTexts();
}

void DetailScene::buildButtons() {
    DetailButton** slots[] = {&mPlayButton, &mEpisodesButton, &mCollectButton};
    for (size_t i = 0; i < 3; ++i) {
        const ButtonRow& row = kButtons[i];
        DetailButton* button = DetailButton::create(true, row.hasDesc);
        button->setIcon(row.icon);
        button->setTitle(row.title);
        button->setTag(row.tag);
        const Size size = button->getContentSize();
        button->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The anchor is the button's centre, so the column's left and top edges are turned into a
        // centre point. A play button of 300 by 170 would go to (1405 + 150, 820 - 85) = (1555,
        // 735).
        button->setPosition(Vec2(kButtonLeft + size.width / 2, kButtonTops[i] - size.height / 2));
        button->setOnFocusChangeListener(
            [this](Widget* sender, bool gained) { onDetailButtonFocusChange(sender, gained); });
        button->addClickEventListener([this](engine::Ref* sender) { onDetailButtonClick(sender); });
        mScrollView->addChild(button);
        *slots[i] = button;
    }
    mPlayButton->setDesc("播放至第3集");
    mPlayButton->setDescVisiable(false);
}

// Needs mPlayButton from buildButtons. The detail tab starts as selected because the page opens on
// its left part.
void DetailScene::buildTabs() {
    mDetailTab = DetailTab::create(DetailTab::STATE_SELECTED);
    mRelateTab = DetailTab::create(DetailTab::STATE_NORMAL);
    const struct {
        DetailTab* tab;
        const char* title;
        int tag;
        float x;
    } tabs[] = {{mDetailTab, "详细", kTagDetailTab, 200}, {mRelateTab, "相关", kTagRelateTab, 387}};
    for (const auto& row : tabs) {
        row.tab->setTitle(row.title);
        row.tab->setTag(row.tag);
        row.tab->setAnchorPoint(Vec2(0, 0));
        row.tab->setPosition(Vec2(row.x, 868));
        row.tab->setOnFocusChangeListener(
            [this](Widget* sender, bool gained) { onDetailTabFocusChange(sender, gained); });
        mRoot->addChild(row.tab);
    }
    // Right on the last tab leads to itself, so that key does not carry the focus out of the tab
    // row.
    mRelateTab->setNextFocusRightWidget(mRelateTab);
    // The play button holds the top slot of the column; when it is hidden, placeButtons gives this
    // link to the collect button.
    mPlayButton->setNextFocusUpWidget(mDetailTab);
}

void DetailScene::requestData() {
    // A copy of this screen's own, since _id changes as soon as a related video is opened from
    // here.
    mRequestedId = _id;
    sendContent(Endpoint::VideoDetail, {_id, _cat, _fp}, "detailUrl",
                [this](engine::network::HttpResponse* response) { onHttpRequestCompleted(nullptr, response); });
}

void DetailScene::onHttpRequestCompleted(engine::network::HttpClient* /*client*/,
                                         engine::network::HttpResponse* response) {
    // The page is filled in once; nothing may redo or undo that.
    if (mDetailData) return;
    // A transport or status failure still shows the failure look, because showsFailure does not
    // consult these fields for Outcome::Failed. mDetailData stays null after any reply without a
    // record.
    ReplyPolicy policy;
    // No response, or an unparsable reply, is dropped without a word; the loading look stays.
    policy.missingResponse = MissingRecord::KeepLoading;
    policy.missingRecord = MissingRecord::KeepLoading;
    policy.bodyLog = ReplyHandler::BodyLog::Print;
    // deliver takes its handler by non-const reference, so the lambda needs a name. It runs, if at
    // all, before deliver returns, and its record is not null.
    auto show = [this](engine::RefPtr<DetailData> data) { showDetail(std::move(data)); };
    deliver<DetailDataReader>(response, show, policy);
}

void DetailScene::showDetail(engine::RefPtr<DetailData> data) {
    // Stored first: the steps below read the record from the member, and a set member is what
    // makes onHttpRequestCompleted ignore further replies.
    mDetailData = std::move(data);

    setLoadingState(LoadingUI::kDone);
    mTitle->setString(mDetailData->getTitle());
    if (mImageLoader) mImageLoader->display(mPoster, mDetailData->getCover());
    refreshContentLayout();
}

// Meant to run once per screen, as buildRelateRow adds cells without removing earlier ones; the
// check in onHttpRequestCompleted sees to that. Texts and visibility are settled before
// layoutPanelTexts, which measures them.
void DetailScene::refreshContentLayout() {
    if (!mDetailData) return;
    DetailData* data = mDetailData.get();
    const int cat = data->getCat();
    if (isEpisodic(cat) || cat == kCatVariety) {
        mEpisodeState->setString(episodeLine(cat, data->getUpinfo(), data->getFinish(), data->getScore()));
    } else {
        // Hiding the line also moves the rows below it up, since layoutPanelTexts then starts them
        // at the panel's top inset.
        mEpisodeState->setVisible(false);
        mEpisodeState->setString("");
    }

    // The score is compared as text: exactly "0" hides it, while "7.5" is shown as "7.5分". A
    // hidden score gives its room to the cast and director names.
    if (cat == kCatVariety || data->getScore() == "0") {
        mScore->setVisible(false);
    } else {
        mScore->setString(data->getScore() + "分");
    }

    mCastLabel->setString(data->getActor());
    mDirectorLabel->setString(data->getDirector());
    mArea->setString(data->getArea() + "/" + data->getMoviecat() + "/" + data->getYear());
    mSynopsis->setString("简介：" + data->getWord());
    layoutPanelTexts();

    placeButtons();
    buildRelateRow();
    mEpisodeView->setTitle(data->getTitle());
}

void DetailScene::layoutPanelTexts() {
    const int top = truncated(kPanelSize.height) - kPanelInset;
    const bool scoreHidden = !mScore->isVisible();
    const int y1 = mEpisodeState->isVisible() ? truncated(top - mEpisodeState->getContentSize().height) : top;

    mCastCaption->setPosition(Vec2(kPanelInset, y1));
    mCastLabel->setPosition(Vec2(kValueX, y1));
    // Without a score beside them the names may run on to the panel's right margin.
    if (scoreHidden) mCastLabel->setWidth(kPanelSize.width - 2 * kPanelInset - mCastCaption->getContentSize().width);
    // Measured after the possible widening: wider names may wrap into fewer lines, and the rows
    // below follow that height.
    const int y2 = truncated(y1 - mCastLabel->getContentSize().height);

    mDirectorCaption->setPosition(Vec2(kPanelInset, y2));
    mDirectorLabel->setPosition(Vec2(kValueX, y2));
    // Beside a caption 100 wide, the names get 800 - 40 - 100 = 660 units, which from kValueX
    // reach x = 780, the right inset.
    if (scoreHidden) {
        mDirectorLabel->setWidth(kPanelSize.width - 2 * kPanelInset - mDirectorCaption->getContentSize().width);
    }
    const int y3 = truncated(y2 - mDirectorLabel->getContentSize().height);

    mArea->setPosition(Vec2(kPanelInset, y3));
    const int y4 = truncated(y3 - mArea->getContentSize().height);

    // The synopsis box hangs from y4 down to the panel's bottom edge.
    mSynopsis->setHeight(static_cast<float>(y4));
    mSynopsis->setPosition(Vec2(kPanelInset, y4));
}

// Decides which buttons stay and closes the gaps in the column. A film loses the episodes button,
// and collect moves up into that slot, or into the top one when play is hidden too. For other
// categories a hidden play button takes the episodes button with it and collect goes to the top;
// with play shown, the three stay where they are.
void DetailScene::placeButtons() {
    DetailData* data = mDetailData.get();
    if (data->getSites().empty() || (data->getVip() == "true" && !data->isHasYunpan())) {
        mPlayButton->setSelfVisiable(false);
    }
    const bool playable = mPlayButton->isShown();
    // Both slots are copied before any button moves.
    const Vec2 playSlot = mPlayButton->getPosition();
    const Vec2 episodesSlot = mEpisodesButton->getPosition();
    if (data->getCat() == kCatFilm) {
        mEpisodesButton->setSelfVisiable(false);
        if (playable) {
            mCollectButton->setPosition(episodesSlot);
        } else {
            mCollectButton->setPosition(playSlot);
            // Collect is now the top button, so it takes over the way up to the tabs that the play
            // button had, and the focus is put on it because the play button is hidden.
            mCollectButton->setNextFocusUpWidget(mDetailTab);
            mCollectButton->requestFocus();
        }
    } else if (!playable) {
        mEpisodesButton->setSelfVisiable(false);
        mCollectButton->setNextFocusUpWidget(mDetailTab);
        mCollectButton->setPosition(playSlot);
        mCollectButton->requestFocus();
    }
}

// Lays the related videos out to the right of the first page, one cell per entry. Without entries
// the tab for them is hidden and the scroller keeps its inner size.
void DetailScene::buildRelateRow() {
    const engine::Vector<RelateData*> related = mDetailData->getExtData();
    const size_t count = related.size();
    if (count == 0) {
        mRelateTab->setSelfVisible(false);
        return;
    }
    // Room for one screen width plus one step per cell; scrollToRelate derives its range from this
    // width.
    mScrollView->setInnerContainerSize(Size(1920 + kRelateStep * static_cast<float>(count), 0));
    int index = 0;
    RelateView* previous = nullptr;
    for (RelateData* entry : related) {
        RelateView* cell = RelateView::create();
        // Ends the row at the first cell that cannot be made. The cells already added stay, and
        // their tags still match their entries.
        if (!cell) break;
        // Neighbours are linked: a key along the row then costs the same however long the row is,
        // where a search would weigh every cell.
        if (previous) {
            previous->setNextFocusRightWidget(cell);
            cell->setNextFocusLeftWidget(previous);
        }
        previous = cell;
        cell->setAnchorPoint(Vec2(0.5f, 0.5f));
        cell->setPosition(Vec2(kRelateFirstX + kRelateStep * static_cast<float>(index), kRelateY));
        cell->setTitle(entry->getTitle());
        const int cat = entry->getCat();
        const std::string line = episodeLine(cat, entry->getUpinfo(), entry->getFinish(), entry->getScore());
        // A film's line gets the "分" suffix and the accent colour. For the rest, an empty line
        // leaves the subtitle untouched, and the colour is white once the episode line counts as
        // finished, accent until then.
        if (cat == kCatFilm) {
            cell->setSubTitle(line + "分");
            cell->setSubTitleColor(kAccent);
        } else if (!line.empty()) {
            cell->setSubTitle(line);
            cell->setSubTitleColor(isFinishedEpisodeLine(cat, entry->getFinish()) ? engine::Color3B::WHITE : kAccent);
        }
        cell->setCover(entry->getCover());
        // The tag is the entry's index in getExtData: onDetailRelateClick looks the video up by
        // it, and onDetailRelateFocusChange knows the first cell by tag 0.
        cell->setTag(index);
        cell->setNextFocusUpWidget(mRelateTab);
        mScrollView->addChild(cell);
        cell->setOnFocusChangeListener(
            [this](Widget* sender, bool gained) { onDetailRelateFocusChange(sender, gained); });
        cell->addClickEventListener([this](engine::Ref* sender) { onDetailRelateClick(sender); });
        ++index;
    }
}

void DetailScene::scrollHome() { mScrollView->scrollToLeft(kScrollTime, true); }

// The scroller wants a percentage of its range, so the fixed distance is converted: an offset of
// 1500 in a range of 3000 gives 50. A longer row gives a smaller percentage for the same place on
// screen.
void DetailScene::scrollToRelate() {
    const float range = mScrollView->getInnerContainerSize().width - mScrollView->getContentSize().width;
    // Nothing to the right: the related page does not exist.
    if (!(range > 0)) return;
    mScrollView->scrollToPercentHorizontal(kRelateOffset * 100 / range, kScrollTime, true);
}

void DetailScene::onDetailTabFocusChange(Widget* sender, bool gained) {
    auto* tab = dynamic_cast<DetailTab*>(sender);
    // A tab left downwards has already marked itself selected.
    if (!tab || !gained) return;
    // Both tabs are set together, so the one that gains the focus also clears the other's mark.
    // The scroll then follows the focused tab.
    if (tab->getTag() == kTagDetailTab) {
        mDetailTab->onTabStateChange(DetailTab::STATE_FOCUSED);
        mRelateTab->onTabStateChange(DetailTab::STATE_NORMAL);
        scrollHome();
    } else if (tab->getTag() == kTagRelateTab) {
        mRelateTab->onTabStateChange(DetailTab::STATE_FOCUSED);
        mDetailTab->onTabStateChange(DetailTab::STATE_NORMAL);
        scrollToRelate();
    }
}

void DetailScene::onDetailButtonFocusChange(Widget* sender, bool gained) {
    auto* button = dynamic_cast<DetailButton*>(sender);
    if (!button) return;
    // Passed on for gain and loss alike, so the button can follow both; the steps after it are for
    // a gain.
    button->hasFocusChange(gained);
    if (!gained) return;
    scrollHome();
    // Moving between two buttons finds the tab already selected and changes nothing. Coming from
    // the related row, the mark moves back from the related tab.
    if (mDetailTab->getState() != DetailTab::STATE_SELECTED) {
        mDetailTab->onTabStateChange(DetailTab::STATE_SELECTED);
        mRelateTab->onTabStateChange(DetailTab::STATE_NORMAL);
    }
}

void DetailScene::onDetailRelateFocusChange(Widget* sender, bool gained) {
    auto* cell = dynamic_cast<RelateView*>(sender);
    if (!cell) return;
    cell->hasFocusChange(gained);
    // Further cells are kept in view by the scroller itself.
    if (!gained || cell->getTag() != 0) return;
    // The first cell brings in the whole related page and marks its tab; the mark then stays while
    // the focus moves along the row.
    scrollToRelate();
    if (mRelateTab->getState() != DetailTab::STATE_SELECTED) {
        mRelateTab->onTabStateChange(DetailTab::STATE_SELECTED);
        mDetailTab->onTabStateChange(DetailTab::STATE_NORMAL);
    }
}

void DetailScene::onDetailButtonClick(engine::Ref* sender) {
    auto* button = dynamic_cast<DetailButton*>(sender);
    if (!button) return;
    engine::log("DetailButton tag : %d", button->getTag());
    // Play and collect are accepted and do nothing here.
    if (button->getTag() == kTagEpisodes) openSelectEpisodeScene();
}

// Has no effect before the record has arrived or for a category that isEpisodic refuses. Closing
// the overlay in onKeyReleased returns the focus to the episodes button.
void DetailScene::openSelectEpisodeScene() {
    if (!mDetailData || !isEpisodic(mDetailData->getCat())) return;
    mEpisodeView->setVisible(true);
    mEpisodeView->requestFocus();
}

void DetailScene::onDetailRelateClick(engine::Ref* sender) {
    auto* cell = dynamic_cast<RelateView*>(sender);
    if (!cell) return;
    const int position = cell->getTag();
    engine::log("onDetailRelateClick position = %d", position);
    if (!mDetailData) return;
    const engine::Vector<RelateData*> related = mDetailData->getExtData();
    // The negative test comes first, because the cast would turn -1 into a huge index.
    if (position < 0 || static_cast<size_t>(position) >= related.size()) return;
    RelateData* entry = related.at(position);
    // Overwrites the shared static arguments; this screen goes on with its own mDetailData. The
    // origin sent for a related video is "sy", whatever origin this page was opened with.
    engine::Scene* next = createScene(entry->getId(), entry->getCat(), "sy");
    if (!next) {
        engine::log("DetailScene: the related detail could not be built");
        return;
    }
    // Pushed, not replaced: this screen stays beneath with its data, and popScene from the new one
    // comes back to it.
    engine::Director::getInstance()->pushScene(engine::TransitionCrossFade::create(0.3f, next));
}

void DetailScene::onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    engine::log("DetailScene--onKeyPressed");
    UILayer::onKeyPressed(keyCode, event);
}

// With the overlay hidden, dispatchKeyEvent gets each key first, and one it handles goes no
// further, Back included. An unhandled Back then leaves the page. With the overlay shown,
// dispatching is skipped and Back closes the overlay instead of the scene.
void DetailScene::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    const bool overlayShown = mEpisodeView && mEpisodeView->isVisible();
    if (!overlayShown) {
        auto* keyEvent = dynamic_cast<engine::EventKeyboard*>(event);
        if (keyEvent && dispatchKeyEvent(keyEvent)) {
            event->stopPropagation();
            return;
        }
    }
    if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK) return;
    if (!overlayShown) {
        engine::Director::getInstance()->popScene();
        return;
    }
    mEpisodeView->setVisible(false);
    // The focus was moved into the overlay when it opened, so it goes back to the button that
    // opened it.
    mEpisodesButton->requestFocus();
}

// Each entry is a text, its font and its size, and has to follow the widgets built above: 70 for
// the title, 32 for the panel's texts, 80 for the score. One entry may cover two widgets, as
// "主演：主演姓名" does for the caption and its placeholder name. The list is built on the first call and
// shared afterwards.
const FixedTexts& DetailScene::fixedTexts() {
    static const FixedTexts texts = {
        // Placeholders, captions, buttons, tabs, the related page.
        {"影片名称", "", 70},
        {"更新至0集", "", 32},
        {"主演：主演姓名", "", 32},
        {"导演：导演姓名", "", 32},
        {"地区/类型/年份", "", 32},
        {"简介：", "", 32},
        {"播放至第3集", "", 32},
        {"播放至0:10:20", "", 32},
        {"0.0分", "", 80},
        {"播放", "", 38},
        {"选集", "", 38},
        {"收藏", "", 38},
        {"详细", "", 50},
        {"相关", "", 50},
        {"episodes", "", 50},
        {"Title", "", 38},
        {"subTitle", "", 28},
    };
    return texts;
}
