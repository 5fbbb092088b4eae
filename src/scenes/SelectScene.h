#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/LifetimeToken.h"
#include "engine/base/RefPtr.h"
#include "model/SelectVideoData.h"
#include "scenes/ContentScreen.h"
#include "scenes/PagedList.h"
#include "ui/widgets/FixedText.h"
#include "ui/widgets/Palette.h"

namespace engine {
class Ref;
class Scene;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
namespace ui {
class Layout;
class ScrollView;
class Widget;
}  // namespace ui
}  // namespace engine

class LoadingUI;
class SelectButton;
class SelectFilterData;
class SelectListViewAdapter;
class UIList;

// The filter screen of one channel: the poster list of the matching videos above four rows of
// choices (sort order, type, area, year). It asks the service which choices the channel offers,
// shows each row's current choice in the accent colour and searches again on every choice; the
// results arrive in pages of 40 as the user moves towards the list's end.
//
// At most one page request of a search is out at a time, and the replies of a search that a newer
// choice replaced are dropped: either would append a page twice or to the wrong search.
class SelectScene : public ContentScreen {
public:
    // Rows in the order of the filter reply; row 1 on screen is the sort row.
    enum Row { kSortRow = 0, kTypeRow, kAreaRow, kYearRow, kRowCount };

    static constexpr const char* kPageName = "SelectActivity";
    static constexpr float kRequestDelay = 0.5f;
    // The value buttons of row r carry the tags kRowTagBase[r] + i.
    static constexpr int kRowTagBase[kRowCount] = {100, 200, 300, 400};
    // The first search of this channel looks at one area only.
    static constexpr int kUsAreaChannel = 65;
    static constexpr const char* kUsArea = "美国";
    // Width of a row's content area; a row with more values than it holds grows to fit them.
    static constexpr float kRowContentWidth = 6000;
    static constexpr float kValueMargin = 5;
    static constexpr float kListY = 750;

    static engine::Scene* createScene(int channelId, int category);
    static SelectScene* create(int channelId, int category);
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();
    bool init() override;

    // The filter request, then the first page of the search with every choice as it stands.
    void requestData();
    void requestFilterData();
    void requestVideoList(int bgn);

    void onFilterDataResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void onVideoDataResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    // The list's listeners.
    void onScrollListener();
    void onSelectedChange(engine::ui::Widget* cell, bool gained);
    void onItemClick(engine::ui::Widget* sender, int position);
    // Every value button's click: the row's new choice, and a new search.
    void onFilterButtonClick(engine::Ref* sender);

    int getChannelId() const { return channelId; }
    int getCategory() const { return category; }
    int getPageSize() const { return searchPages.pageSize(); }
    int getTotalCount() const { return searchPages.total(); }
    const std::string& getFilterValue(Row row) const { return filterValues[row]; }
    int getSelectedTag(Row row) const { return selectedTags[row]; }
    bool isForceUsArea() const { return forceUsArea; }
    // All results of the current search held so far (null before its first page).
    SelectVideoData* getResultData() const { return resultData.get(); }
    bool isPageRequestOutstanding() const { return searchPages.isRequestOut(); }

    engine::ui::Layout* getBackground() const { return background; }
    engine::ui::Layout* getFilterPanel() const { return filterPanel; }
    engine::ui::Layout* getRowsPanel() const { return rowsPanel; }
    engine::ui::Layout* getRow(Row row) const { return rows[row]; }
    SelectButton* getRowHeader(Row row) const { return rowHeaders[row]; }
    engine::ui::ScrollView* getRowScrollView(Row row) const { return rowScrollViews[row]; }
    UIList* getVideoList() const { return videoList; }
    SelectListViewAdapter* getAdapter() const { return adapter.get(); }

protected:
    friend class engine::Factory;
    SelectScene(int channel, int cat);
    ~SelectScene() override;

private:
    void buildRows();
    void buildRow(Row row, float width);
    void fillRow(Row row, const std::vector<std::string>& entries);
    void arrangeRowsForChannel();
    // The row whose scroll view holds the button (its tag names the row only while rows have fewer
    // than 100 values).
    int rowOfButton(engine::ui::Widget* button) const;
    // The list's failure look: hidden, and the loading view's failure text.
    void showSearchFailure();
    // A hidden list must not keep the focus: it goes to a current value, or nowhere.
    void moveFocusOutOfList();
    void showFilter(const SelectFilterData& data);
    void takeSearchPage(SelectVideoData* page);
    void showResults(SelectVideoData* page);

    const int channelId;
    const int category;
    const engine::Size buttonSize{160, 60};
    const engine::Color4B selectedColor = palette::kAccentOpaque;
    std::array<int, kRowCount> selectedTags{{100, 200, 300, 400}};
    std::array<std::string, kRowCount> filterValues{{"all", "all", "all", "all"}};
    bool forceUsArea = true;
    bool focusFirstResult = true;

    UIList* videoList = nullptr;  // in the tree
    std::unique_ptr<SelectListViewAdapter> adapter;
    engine::RefPtr<SelectVideoData> resultData;
    LoadingUI* loadingUI = nullptr;  // in the tree

    engine::ui::Layout* background = nullptr;   // in the tree
    engine::ui::Layout* filterPanel = nullptr;  // in the tree
    engine::ui::Layout* rowsPanel = nullptr;    // in the tree
    std::array<engine::ui::Layout*, kRowCount> rows{};             // in the tree
    std::array<SelectButton*, kRowCount> rowHeaders{};             // in the tree
    std::array<engine::ui::ScrollView*, kRowCount> rowScrollViews{};  // in the tree

    // The current search's pages: one out at a time, none past its end.
    PagedList searchPages;
    // The current search's replies live while it does; a new choice ends it.
    engine::LifetimeToken searchLifetime;
};
