/*
 * Runs a channel page: a strip of tag tabs above a list of videos that grows page by page.
 * setCurrentChannel() asks for the tags, initTab() builds the strip and requests the first tag's
 * first page, and later tab changes pass through a debounce to updateTab(). Page replies of both
 * kinds meet in onPageReply(). videoCache and tagPages, both keyed by tag id, keep the videos and
 * the paging progress, so a reply for a tag no longer shown is still stored. initChannelScreen()
 * comes first, because without its tabWidget initTab() builds nothing.
 */
#include "scenes/ChannelVideoScreen.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/director/Director.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "model/VideoDataReader.h"
#include "model/VideoTabReader.h"
#include "net/ReplyHandler.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TabHost.h"
#include "ui/widgets/TabWidget.h"
#include "ui/widgets/TitleTab.h"
#include "ui/widgets/UIBaseAdapter.h"
#include "ui/widgets/UIList.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

constexpr const char* kBackgroundFile = "drawable/main_bg.jpg";
const Color3B kButtonNormal(176, 176, 176);
constexpr Color3B kButtonFocused = palette::kAccent;

std::string totalText(int count) {
    // The wording and the digits are repeated in fixedTexts(), so a change here belongs there too.
    return "共" + std::to_string(count) + "项";
}

// The tag a page request was sent with: its request tag, a decimal number. False when it is none.
bool requestTagNumber(const HttpResponse* response, int* tagId) {
    const engine::network::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    // VideosByTag takes its request tag from the first parameter, so a page of tag 101 carries
    // "101".
    const std::string tag = request ? request->getTag() : std::string();
    if (engine::parseDecimal(tag, tagId)) return true;
    engine::log("ChannelVideoScreen: request tag \"%s\" is not a tag id; reply ignored", tag.c_str());
    return false;
}

}  // namespace

ChannelVideoScreen::ChannelVideoScreen(const Profile& screenProfile) : profile(screenProfile) {}

// The widgets are released after this body; their listeners must not reach the screen on the way.
ChannelVideoScreen::~ChannelVideoScreen() {
    // The widgets may be missing when initChannelScreen() stopped early.
    if (videoList) {
        videoList->setOnScrollListener(nullptr);
        videoList->setOnSelectedListener(nullptr);
        videoList->setOnItemClickListener(nullptr);
    }
    if (tabWidget) tabWidget->setOnTabChangeListener(nullptr);
}

bool ChannelVideoScreen::initChannelScreen() {
    if (!initContentScreen(profile.pageName)) return false;
    auto* director = engine::Director::getInstance();
    const Size visible = director->getVisibleSize();

    TabHost* tabHost = TabHost::create();
    if (!tabHost) return false;
    tabHost->setContentSize(director->getWinSize());
    tabHost->setBackGroundImage(kBackgroundFile);
    tabHost->setPosition(Vec2(0, 0));
    addChild(tabHost);

    engine::LayerColor* separator = engine::LayerColor::create(engine::Color4B(255, 255, 255, 50), 1920, 2);
    separator->setPosition(Vec2(0, 880));
    tabHost->addChild(separator);

    tabWidget = TabWidget::create();
    if (!tabWidget) return false;
    tabWidget->setLayoutType(engine::ui::Layout::Type::ABSOLUTE);
    tabWidget->setOnTabChangeListener([this](TabWidget* sender, int index) { onTabChange(sender, index); });
    tabWidget->setPosition(Vec2(118, 950));
    tabWidget->setTag(TabHost::kTabWidgetTag);
    tabHost->addChild(tabWidget);
    // Before any tab reply, a change reported from here finds tabs empty and stops at the index
    // check in onTabChange().
    tabWidget->setCurrentTab(0);

    countText = engine::ui::Text::create();
    countText->setPosition(Vec2(1800, 910));
    countText->setFontSize(30);
    countText->setTextColor(engine::Color4B(99, 99, 99, 255));
    countText->setString("");
    tabHost->addChild(countText);

    addButtons(tabHost);

    videoList = UIList::create();
    if (!videoList) return false;
    videoList->setAnchorPoint(Vec2(0.5f, 0.5f));
    videoList->setPosition(Vec2(visible.width / 2, 550));
    videoList->setTag(TabHost::kContentTag);
    // These listeners capture this without owning the screen, which is why the destructor clears
    // them.
    videoList->setOnScrollListener([this] { onScrollListener(); });
    videoList->setOnSelectedListener([this](engine::ui::Widget* cell, bool selected) { onSelectedChange(cell, selected); });
    videoList->setOnItemClickListener([this](engine::ui::Widget* cell, int position) { onItemClick(cell, position); });
    tabHost->addChild(videoList);

    loadingUI = createLoadingUI();
    if (!loadingUI) return false;
    tabHost->addChild(loadingUI);
    return true;
}

SelectedButton* ChannelVideoScreen::makeButton(int tag, const Vec2& position, const Size& size,
                                               const engine::Rect& capInsets, const std::string& pressedFile,
                                               const std::string& title, const Vec2& titlePosition,
                                               const std::string& iconNormal, const std::string& iconFocused) {
    SelectedButton* button = SelectedButton::create();
    if (!button) return nullptr;
    button->setScale9Enabled(true);
    button->setCapInsets(capInsets);
    button->loadTextures("", pressedFile, "");
    button->setContentSize(size);
    button->setPosition(position);
    button->setTag(tag);
    // The size first: the title is laid out once, at the size it is drawn in.
    button->setTitleFontSize(40);
    button->setTitleText(title);
    button->setTitlePosition(titlePosition);
    button->setNormalColor(kButtonNormal);
    button->setFocusColor(kButtonFocused);
    button->setSelectedColor(Color3B::WHITE);
    button->setLeftIcon(iconNormal, iconFocused);
    button->addClickEventListener([this](engine::Ref* sender) { onButtonClick(sender); });
    return button;
}

void ChannelVideoScreen::setCurrentChannel(const std::string& id, const std::string& title) {
    channelId = id;
    channelTitle = title;
    // The id has to stay a string: TagsByChannel declares one text parameter, and nothing is sent
    // when the arguments do not match.
    sendContent(Endpoint::TagsByChannel, {channelId}, "tabUrl",
                [this](HttpResponse* response) { onTabResult(nullptr, response); });
}

void ChannelVideoScreen::onTabResult(HttpClient*, HttpResponse* response) {
    ReplyPolicy policy;
    // The list is hidden for any outcome passed in; only the two log lines depend on Failed and on
    // the profile.
    policy.onMissing = [this](Outcome outcome) {
        const bool logSteps = outcome == Outcome::Failed && profile.logsTabFailureSteps;
        if (logSteps) engine::log("_empty");
        if (videoList) videoList->setVisible(false);
        if (logSteps) engine::log("_list");
    };
    auto take = [this](engine::Vector<VideoTab*> result) {
        // Stored before the strip is built, because onTabChange() looks its index up in tabs.
        // initTab() walks a copy holding its own references, so replacing tabs meanwhile cannot
        // disturb its loop.
        tabs = std::move(result);
        initTab(engine::Vector<VideoTab*>(tabs));
    };
    deliver<VideoTabReader>(response, take, policy);
}

void ChannelVideoScreen::initTab(const engine::Vector<VideoTab*>& newTabs) {
    engine::log("tab size = %d", static_cast<int>(newTabs.size()));
    if (!tabWidget) return;
    // One pitch more than there are tabs: 7 tabs at a pitch of 200 give 1600, while the last one
    // starts at 1200.
    const float innerWidth = static_cast<float>(newTabs.size() + 1) * profile.tabPitch;
    // A scroll view's content is never narrower than the view; a strip no wider than its tabs
    // keeps the inner width the tabs ask for, and a longer strip still scrolls within its width.
    if (tabWidget->getContentSize().width > innerWidth) tabWidget->setContentSize(Size(innerWidth, 0));
    tabWidget->setInnerContainerSize(Size(innerWidth, 0));
    // Only an unset category (-1) is taken from the first tab; one that is already set stays.
    if (category == -1 && !newTabs.empty() && newTabs.front()) category = newTabs.front()->getCat();
    if (newTabs.empty()) return showFailure();

    for (size_t i = 0; i < newTabs.size(); ++i) {
        VideoTab* tab = newTabs.at(i);
        if (!tab) continue;
        SelectedButton* button = TitleTab::create(tab->getTagName(), Vec2(profile.tabPitch * static_cast<float>(i), 0));
        if (!button) continue;
        tabWidget->addChild(button);
        if (i == 0) {
            // Set before the focus request: if focusing reports tab 0, updateTab() then finds the
            // selected and shown tags equal and does not load again.
            shownTagId = tab->getTagId();
            button->requestFocus();
            // Marked like every later first page, so coming back to this tab before it arrived
            // does not ask twice.
            pagesOf(shownTagId).requestSent();
            requestVideoList(shownTagId);
        }
    }
}

void ChannelVideoScreen::onTabChange(TabWidget*, int index) {
    engine::log("index = %d", index);
    if (index < 0 || static_cast<size_t>(index) >= tabs.size()) return;
    VideoTab* tab = tabs.at(static_cast<size_t>(index));
    if (!tab) return;
    selectedTagId = tab->getTagId();
    // Each change restarts the wait, so only the tab rested on is loaded. With a debounce of 0.3
    // s, changes at 0, 0.1 and 0.2 s lead to one updateTab() at about 0.5 s, for the last tab.
    unschedule(kUpdateTabKey);
    scheduleOnce([this](float dt) { updateTab(dt); }, profile.tabDebounce, kUpdateTabKey);
}

void ChannelVideoScreen::updateTab(float) {
    // Moving away and back within the debounce ends here and leaves the list as it is.
    if (selectedTagId == shownTagId) return;
    shownTagId = selectedTagId;

    if (VideoData* cached = videoCache.at(shownTagId)) {
        if (profile.cachedTabShowsTotal) showTotal(cached);
        engine::log("currData = %d", cached->getCount());
        if (!cached->entries().empty()) {
            // The scroll back rebinds from the first item with the adapter's new count, so the
            // list is not told separately: that would bind every cell twice.
            refillList(cached, ListUpdate::ScrollBackFollows);
        } else {
            showFailure();
        }
        // Has to follow refillList(), which gives the adapter the data that the scroll binds. The
        // size passed is the number of entries held, not the tag's total.
        if (videoList) videoList->scrollToLeft(kScrollToStartTime, false, static_cast<int>(cached->entries().size()));
        return;
    }

    // Whatever the list shows belongs to the tag left behind; it goes even when this tag's first
    // page is still out.
    const bool alreadyOut = isLoadingTag(shownTagId);
    // alreadyOut is read before this call because marking the request makes isLoadingTag() true,
    // and the page would then never be asked for below.
    if (!alreadyOut) pagesOf(shownTagId).requestSent();
    setLoadingState(LoadingUI::kLoading);
    if (videoList) videoList->setVisible(false);
    if (!alreadyOut) requestVideoList(shownTagId);
    if (videoList) videoList->scrollToLeft(kScrollToStartTime, false, 0);
}

// Does not mark the request as out; callers do that with requestSent() beforehand, as initTab()
// and updateTab() show.
void ChannelVideoScreen::requestVideoList(int tagId) {
    sendPage(tagId, 0, PageKind::First);
}

void ChannelVideoScreen::requestVideoScrollList(int tagId, int bgn) {
    sendPage(tagId, bgn, PageKind::Further);
}

void ChannelVideoScreen::sendPage(int tagId, int bgn, PageKind kind) {
    // The order must follow the endpoint's tagId, bgn, cnt. All three are integers, so a swapped
    // pair would pass the parameter check unnoticed. The callback carries tagId and kind, because
    // another tag may be shown by the time the reply arrives.
    sendContent(Endpoint::VideosByTag, {tagId, bgn, pageSize}, "videoUrl",
                [this, tagId, kind](HttpResponse* response) { onPageReply(tagId, response, kind); });
}

// Serves replies that come without a captured tag id, reading it back from the request; sendPage()
// goes straight to onPageReply() instead.
void ChannelVideoScreen::onVideoResult(HttpClient*, HttpResponse* response) {
    int tagId = 0;
    if (requestTagNumber(response, &tagId)) onPageReply(tagId, response, PageKind::First);
}

void ChannelVideoScreen::onVideoScrollResult(HttpClient*, HttpResponse* response) {
    int tagId = 0;
    if (requestTagNumber(response, &tagId)) onPageReply(tagId, response, PageKind::Further);
}

void ChannelVideoScreen::onPageReply(int tagId, HttpResponse* response, PageKind kind) {
    auto take = [this, tagId, kind](VideoData* page) {
        if (kind == PageKind::First) {
            takeFirstPage(tagId, page);
        } else {
            takeFurtherPage(tagId, page);
        }
    };
    ReplyPolicy policy;
    // A page belongs to its tag, which may not be the one shown: the page steps decide the look.
    policy.drivesLoadingView = false;
    // A missing reply becomes a null page so that the steps reach requestEnded(). Without it the
    // tag would stay marked as loading, and neither a tab change nor a scroll would ask again.
    policy.onMissing = [take](Outcome) { take(nullptr); };
    // The RefPtr owns the record during this call and the steps get a borrowed pointer, so
    // whatever keeps the page longer needs a reference of its own.
    auto takeRecord = [take](engine::RefPtr<VideoData> page) { take(page.get()); };
    deliver<VideoDataReader>(response, takeRecord, policy);
}

void ChannelVideoScreen::takeFirstPage(int tagId, VideoData* page) {
    PagedList& pages = pagesOf(tagId);
    // An empty first page counts as a failure, unlike an empty further page, which is recorded as
    // received.
    if (!page || page->entries().empty()) {
        // Not the end of the tag: choosing its tab again asks for this page again.
        pages.requestEnded();
        if (tagId == shownTagId) return showFailure();
        engine::log("ChannelVideoScreen: the first page of tag %d did not come while tag %d is shown; choosing its tab again retries",
                    tagId, shownTagId);
        return;
    }
    videoCache.insert(tagId, page);
    // Progress starts over before the page is counted, so a first page that is fetched again is
    // not added to earlier ones.
    pages.reset();
    pages.pageReceived(static_cast<int>(page->entries().size()), page->getCount());
    // By now the page is cached and counted, so updateTab() can show it without a request when its
    // tab is chosen.
    if (tagId != shownTagId) return;

    showTotal(page);
    // The adapter is created once, for the first page that gets shown; other tags reuse it with
    // their own data.
    if (adapter) {
        refillList(page);
        return;
    }
    if (videoList) videoList->setVisible(true);
    setLoadingState(LoadingUI::kDone);
    if (loadingUI) loadingUI->setBackImageVisible(false);
    adapter = createAdapter(page);
    if (videoList && adapter) {
        videoList->setAdapter(adapter.get());
        videoList->requestFocus(0);
    }
}

void ChannelVideoScreen::takeFurtherPage(int tagId, VideoData* page) {
    PagedList& pages = pagesOf(tagId);
    if (!page) {
        pages.requestEnded();
        return;
    }
    VideoData* cached = videoCache.at(tagId);
    // The total comes from the cached record when there is one, so the first page's count stays in
    // force for the tag. With 40 of 95 videos cached, a second page of 40 is reported as (40, 95).
    pages.pageReceived(static_cast<int>(page->entries().size()), cached ? cached->getCount() : page->getCount());
    if (cached) {
        // Appends to the cached record itself, so 40 cached entries and a page of 40 make 80 under
        // the same pointer.
        cached->addVideoList(page->entries());
    } else {
        videoCache.insert(tagId, page);
        cached = page;
    }
    // A page for a hidden tag only extends the cache; the total and the list on screen belong to
    // another tag.
    if (tagId != shownTagId || cached->entries().empty()) return;
    showTotal(cached);
    if (!adapter || !videoList) return;
    // The adapter gets the data before its count is read, otherwise the list would be told the old
    // length.
    setAdapterData(cached);
    videoList->notifyDataChange(adapter->getCount());
}

void ChannelVideoScreen::onScrollListener() {
    PagedList& pages = pagesOf(shownTagId);
    // Scroll events keep coming while a page is loading, and this check keeps one request out per
    // tag.
    if (pages.isRequestOut()) return;
    if (const VideoData* cached = videoCache.at(shownTagId)) {
        engine::log("currData = %d， %d", cached->getCount(), static_cast<int>(cached->entries().size()));
    }
    if (!pages.wantsNextPage()) return;
    // Marked before sending, so that the next scroll event already stops at the check above.
    pages.requestSent();
    requestVideoScrollList(shownTagId, pages.nextOffset());
}

PagedList& ChannelVideoScreen::pagesOf(int tagId) {
    // Creates a tag's entry on first use and leaves the progress of a known tag untouched.
    return tagPages.try_emplace(tagId, pageSize).first->second;
}

bool ChannelVideoScreen::isLoadingTag(int tagId) const {
    // Uses find() rather than pagesOf(), so that asking about an unknown tag adds no entry; such a
    // tag is not loading.
    auto it = tagPages.find(tagId);
    return it != tagPages.end() && it->second.isRequestOut();
}

int ChannelVideoScreen::getPagesLoaded(int tagId) const {
    auto it = tagPages.find(tagId);
    return it == tagPages.end() ? 0 : it->second.pagesLoaded();
}

VideoList* ChannelVideoScreen::shownEntry(int position) const {
    // Positions count within the shown tag's cached entries. The pointer returned is borrowed, and
    // callers must expect null, both for a tag without a cache and for a position out of range.
    const VideoData* cached = videoCache.at(shownTagId);
    if (!cached) return nullptr;
    const engine::Vector<VideoList*>& entries = cached->entries();
    // With 80 entries, position 79 is the last one accepted, while 80 and -1 are logged and give
    // null.
    if (position < 0 || static_cast<size_t>(position) >= entries.size()) {
        engine::log("ChannelVideoScreen: position %d is outside the %d cached videos of tag %d; ignored", position,
                    static_cast<int>(entries.size()), shownTagId);
        return nullptr;
    }
    return entries.at(static_cast<size_t>(position));
}

void ChannelVideoScreen::showFailure() {
    setLoadingState(LoadingUI::kFailed);
    if (videoList) videoList->setVisible(false);
}

void ChannelVideoScreen::showTotal(const VideoData* data) {
    // Shows the tag's total from the reply, not the entries loaded: 40 videos of 95 read "共95项".
    if (countText && data) countText->setString(totalText(data->getCount()));
}

// The list shows data from now on: shared with the adapter, never copied, so a page costs the same
// however much the tag holds already.
void ChannelVideoScreen::refillList(VideoData* data, ListUpdate update) {
    if (videoList) videoList->setVisible(true);
    setLoadingState(LoadingUI::kDone);
    // Without an adapter there is nothing to refill; takeFirstPage() creates it when the first
    // page is shown.
    if (!adapter || !videoList) return;
    setAdapterData(data);
    // With ScrollBackFollows the caller must scroll the list afterwards, as updateTab() does, or
    // the cells keep the previous tag's videos.
    if (update == ListUpdate::Notify) videoList->notifyDataChange(adapter->getCount());
}

const FixedTexts& ChannelVideoScreen::fixedTexts() {
    // The sizes repeat those set on the widgets, 40 for button titles and 30 for the total, and
    // must change with them. The total's row lists the ten digits because its number is known only
    // at run time.
    static const FixedTexts texts = {
        // Buttons, the total, the poster cells' lines.
        {"筛选", "", 40},
        {"随机播放", "", 40},
        {"共0123456789项", "", 30},
        {"全更新至集期分", "", 30},
    };
    return texts;
}
