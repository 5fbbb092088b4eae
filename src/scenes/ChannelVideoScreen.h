#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Map.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/ui/Widget.h"
#include "model/VideoData.h"
#include "model/VideoTab.h"
#include "scenes/ContentScreen.h"
#include "scenes/PagedList.h"
#include "ui/widgets/FixedText.h"

class LoadingUI;
class SelectedButton;
class TabHost;
class TabWidget;
class UIBaseAdapter;
class UIList;

namespace engine {
class Ref;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
namespace ui {
class Text;
}
}  // namespace engine

// What the channel list and the short-video screen share: a channel's tags as tabs, the shown tag's
// videos in a poster list that asks for pages of 40 as the user nears its end, everything loaded
// cached per tag for the screen's life, the "共%d项" total and the loading view. The twins add their
// buttons, their adapter and what a click does.
//
// A reply for a tag the list does not show (the user moved on while it was out) only fills that
// tag's cache: the list never shows another tag's posters, and a failed first page of a tag the user
// left does not put the failure look over the tag the user is on.
class ChannelVideoScreen : public ContentScreen {
public:
    // The constants in which the twins differ.
    struct Profile {
        const char* pageName;
        float tabPitch;           // tab i at x = i × pitch; the strip is (count + 1) × pitch wide
        float tabDebounce;        // seconds the focus rests on a tab before its videos load
        bool cachedTabShowsTotal; // a cached tag shown again writes its own total
        bool logsTabFailureSteps; // the "_empty" / "_list" lines of a failed tag request
    };

    static constexpr int kPageSize = PagedList::kPageSize;
    static constexpr float kScrollToStartTime = 0.1f;
    static constexpr float kFilterFadeTime = 0.3f;
    static constexpr const char* kUpdateTabKey = "updateTab";
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();

    // Stores both and asks for the channel's tags.
    void setCurrentChannel(const std::string& channelId, const std::string& title);
    // Builds the tabs and starts the first tag.
    void initTab(const engine::Vector<VideoTab*>& tabs);
    // Applies selectedTagId (run by the debounce).
    void updateTab(float dt);
    void requestVideoList(int tagId);
    void requestVideoScrollList(int tagId, int bgn);

    void onTabResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // The tag is the reply's request tag read as a number; a reply without one is ignored (logged).
    // The screen's own requests remember their tag, so even a missing response clears its flag.
    void onVideoResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void onVideoScrollResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // The list's scroll listener: asks for the shown tag's next page.
    void onScrollListener();
    void onTabChange(TabWidget* sender, int index);

    virtual void onSelectedChange(engine::ui::Widget* cell, bool selected) = 0;
    virtual void onItemClick(engine::ui::Widget* sender, int position) = 0;
    virtual void onButtonClick(engine::Ref* sender) = 0;

    // What the reply handlers do with a page once it is read (tests and benchmarks feed pages here).
    // A first page that is null or empty is the tag's failure.
    void takeFirstPage(int tagId, VideoData* page);
    void takeFurtherPage(int tagId, VideoData* page);

    const std::string& getChannelId() const { return channelId; }
    const std::string& getChannelTitle() const { return channelTitle; }
    int getCategory() const { return category; }
    int getSelectedTagId() const { return selectedTagId; }
    int getShownTagId() const { return shownTagId; }
    int getPageSize() const { return pageSize; }
    const engine::Vector<VideoTab*>& getTabs() const { return tabs; }
    // The shown tag's cached videos (null when it has none).
    VideoData* getCachedData(int tagId) const { return videoCache.at(tagId); }
    bool isLoadingTag(int tagId) const;
    int getPagesLoaded(int tagId) const;
    engine::ui::Text* getCountText() const { return countText; }
    TabWidget* getTabWidget() const { return tabWidget; }
    UIList* getVideoList() const { return videoList; }
    UIBaseAdapter* getAdapter() const { return adapter.get(); }
    const Profile& getProfile() const { return profile; }

protected:
    explicit ChannelVideoScreen(const Profile& screenProfile);
    ~ChannelVideoScreen() override;

    // Everything of init both twins share; the buttons come from addButtons, in field order between
    // the loading view and the total.
    bool initChannelScreen();
    virtual void addButtons(TabHost* host) = 0;
    // The adapter for the first page ever received; the list's geometry is set here when it differs.
    virtual std::unique_ptr<UIBaseAdapter> createAdapter(VideoData* page) = 0;
    virtual void setAdapterData(VideoData* page) = 0;

    // The button look both twins use: 9-slice, no normal or disabled picture, grey, orange when
    // focused, white when selected.
    SelectedButton* makeButton(int tag, const engine::Vec2& position, const engine::Size& size,
                               const engine::Rect& capInsets, const std::string& pressedFile,
                               const std::string& title, const engine::Vec2& titlePosition,
                               const std::string& iconNormal, const std::string& iconFocused);
    // The cached entry at position of the shown tag, or null (logged) outside the cached list.
    VideoList* shownEntry(int position) const;
    void showFailure();

    std::string channelId;
    std::string channelTitle;
    int category = -1;
    int selectedTagId = 0;
    int shownTagId = 0;
    int pageSize = kPageSize;
    engine::Vector<VideoTab*> tabs;
    engine::Map<int, VideoData*> videoCache;  // retains; tag → everything loaded so far
    std::map<int, PagedList> tagPages;  // tag → how far its pages have come
    LoadingUI* loadingUI = nullptr;  // the scene graph keeps these alive
    engine::ui::Text* countText = nullptr;
    TabWidget* tabWidget = nullptr;
    UIList* videoList = nullptr;
    std::unique_ptr<UIBaseAdapter> adapter;  // the list does not own it

private:
    enum class PageKind { First, Further };
    PagedList& pagesOf(int tagId);
    void sendPage(int tagId, int bgn, PageKind kind);
    void onPageReply(int tagId, engine::network::HttpResponse* response, PageKind kind);
    void showTotal(const VideoData* data);
    enum class ListUpdate { Notify, ScrollBackFollows };
    void refillList(VideoData* data, ListUpdate update = ListUpdate::Notify);

    Profile profile;
};
