/*
 * Builds a channel's filter panel and poster list and keeps the list in step with the chosen
 * values. init lays out the widgets and schedules requestData, which sends the filter request and
 * the first search separately, so either reply may come first. A click on a value stores it in
 * filterValues, ends the running search and starts again at offset 0, while scrolling asks for
 * further pages. Search replies pass through takeSearchPage to showResults, which gathers the
 * pages in resultData and hands the whole list to the adapter. A null resultData marks a search
 * still without its first page.
 */
#include "scenes/SelectScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/ScrollView.h"
#include "model/SelectFilterData.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"
#include "scenes/DetailLink.h"
#include "scenes/SceneFactory.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/PosterCell.h"
#include "ui/widgets/SelectButton.h"
#include "ui/widgets/SelectListViewAdapter.h"
#include "ui/widgets/UIList.h"

using engine::Size;
using engine::Vec2;
using engine::network::HttpClient;
using engine::network::HttpResponse;
using engine::ui::Layout;
using engine::ui::ScrollView;
using engine::ui::Widget;

namespace {

// The rows as the panel lays them out, top to bottom: sort, type, area, year.
struct RowLayout {
    const char* title;
    // Measured upwards from the bottom of the rows panel, so the top row has the largest value.
    float y;
    float height;
};
// Indexed by Row, so the order must match the enum. Neighbouring rows start 60 apart, the same
// step arrangeRowsForChannel uses.
constexpr RowLayout kRows[SelectScene::kRowCount] = {
    {"排序", 180, 60},
    {"类型", 120, 80},
    {"地区", 60, 80},
    {"年代", 0, 80},
};

constexpr float kPanelHeight = 350;
// Half the panel's height: the panel is anchored at its centre, so its bottom edge lies at 175 −
// 350 / 2 = 0.
constexpr float kPanelY = 175;
constexpr float kRowsPanelHeight = 335;
// Together with the rows panel's height this fills the filter panel exactly: 15 + 335 = 350.
constexpr float kRowsPanelY = 15;
constexpr float kRowLeft = 60;
constexpr float kHeaderY = 20;
// Equal to the width of buttonSize, so the scroll view starts where the header ends.
constexpr float kHeaderWidth = 160;
constexpr float kScrollGap = 5;
constexpr float kScrollHeight = 80;

// The label is the text before the first "_", the value what follows it. An entry without "_"
// names its value itself.
std::string labelOf(const std::string& entry) { return entry.substr(0, entry.find('_')); }

// Only the first "_" cuts: "Drama_a_b" gives the label "Drama" and the value "a_b", and "Drama_"
// gives an empty value.
std::string valueOf(const std::string& entry) {
    const size_t cut = entry.find('_');
    return cut == std::string::npos ? entry : entry.substr(cut + 1);
}

}  // namespace

// Before C++17 a static constexpr array indexed at run time needs this definition outside the
// class, or linking fails.
constexpr int SelectScene::kRowTagBase[];

engine::Scene* SelectScene::createScene(int channelId, int category) {
    return sceneHolding(SelectScene::create(channelId, category));
}

SelectScene* SelectScene::create(int channelId, int category) {
    return engine::Factory::create<SelectScene>(engine::Factory::constructWith(channelId, category));
}

SelectScene::SelectScene(int channel, int cat) : channelId(channel), category(cat) {}

// Defined here because destroying the adapter's unique_ptr needs the complete
// SelectListViewAdapter, which the header only declares.
SelectScene::~SelectScene() = default;

bool SelectScene::init() {
    if (!initContentScreen(kPageName)) return false;
    const Size visible = engine::Director::getInstance()->getVisibleSize();

    background = Layout::create();
    if (!background) return false;
    background->setContentSize(visible);
    background->setAnchorPoint(Vec2(0, 0));
    background->setBackGroundImageScale9Enabled(true);
    background->setBackGroundImage("drawable/main_bg.jpg");

    filterPanel = Layout::create();
    if (!filterPanel) return false;
    filterPanel->setAnchorPoint(Vec2(0.5f, 0.5f));
    filterPanel->setContentSize(Size(visible.width, kPanelHeight));
    filterPanel->setPosition(Vec2(visible.width / 2, kPanelY));
    filterPanel->setBackGroundImageScale9Enabled(true);
    filterPanel->setBackGroundImage("drawable/select_menu_bg.png");
    background->addChild(filterPanel);
    buildRows();

    videoList = UIList::create();
    if (!videoList) return false;
    videoList->setAnchorPoint(Vec2(0.5f, 0.5f));
    videoList->setPosition(Vec2(visible.width / 2, kListY));
    videoList->setOnScrollListener([this] { onScrollListener(); });
    videoList->setOnSelectedListener([this](Widget* cell, bool gained) { onSelectedChange(cell, gained); });
    videoList->setOnItemClickListener([this](Widget* cell, int position) { onItemClick(cell, position); });
    background->addChild(videoList);

    loadingUI = createLoadingUI();
    if (!loadingUI) return false;
    background->addChild(loadingUI);

    // The tree is attached once it is complete, so the early returns above leave no half-built
    // screen on the layer.
    addChild(background);
    scheduleOnce([this](float) { requestData(); }, kRequestDelay, "requestData");
    return true;
}

void SelectScene::buildRows() {
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    rowsPanel = Layout::create();
    rowsPanel->setAnchorPoint(Vec2(0, 0));
    rowsPanel->setContentSize(Size(width, kRowsPanelHeight));
    rowsPanel->setPosition(Vec2(0, kRowsPanelY));
    // Hidden until showFilter has values for the rows. moveFocusOutOfList reads the same flag to
    // learn whether there are value buttons to go to.
    rowsPanel->setVisible(false);
    filterPanel->addChild(rowsPanel);
    for (int row = 0; row < kRowCount; ++row) buildRow(static_cast<Row>(row), width);
}

void SelectScene::buildRow(Row row, float width) {
    Layout* line = Layout::create();
    line->setContentSize(Size(width - kRowLeft, kRows[row].height));
    line->setPosition(Vec2(kRowLeft, kRows[row].y));
    rowsPanel->addChild(line);
    rows[row] = line;

    SelectButton* header = SelectButton::create(buttonSize);
    header->setAnchorPoint(Vec2(0, 0));
    header->setPosition(Vec2(0, kHeaderY));
    // The header is a button in looks only; without focus the user moves among the values alone.
    header->setFocusEnabled(false);
    header->setText(kRows[row].title);
    line->addChild(header);
    rowHeaders[row] = header;

    ScrollView* scroll = ScrollView::create();
    scroll->setDirection(ScrollView::Direction::HORIZONTAL);
    scroll->setClippingEnabled(true);
    scroll->setTouchEnabled(true);
    scroll->setAnchorPoint(Vec2(0, 0));
    // What the header and the gap leave of the line: a visible width of 1920 gives 1920 − 60 − 160
    // − 5 = 1695.
    scroll->setContentSize(Size(width - kRowLeft - kHeaderWidth - kScrollGap, kScrollHeight));
    scroll->setPosition(Vec2(kHeaderWidth, 0));
    scroll->setInnerContainerSize(Size(kRowContentWidth, kScrollHeight));
    // The layout places the buttons in a line by their margins, which is why fillRow sets no
    // positions.
    scroll->setLayoutType(Layout::Type::HORIZONTAL);
    line->addChild(scroll);
    rowScrollViews[row] = scroll;
}

void SelectScene::requestData() {
    requestFilterData();
    requestVideoList(0);
}

void SelectScene::requestFilterData() {
    // Sent without searchLifetime, unlike the search: a choice that ends a search must not drop
    // the filter reply.
    sendContent(Endpoint::FilterByChannel, {channelId}, "filterDataUrl",
                [this](HttpResponse* response) { onFilterDataResult(nullptr, response); });
}

void SelectScene::onFilterDataResult(HttpClient* /*client*/, HttpResponse* response) {
    // A failed reply is logged by the reply steps; the rows stay hidden and the search goes on.
    ReplyPolicy policy;
    // The loading view belongs to the search; the filter reply must neither finish it nor show a
    // failure in it.
    policy.drivesLoadingView = false;
    auto show = [this](engine::RefPtr<SelectFilterData> data) { showFilter(*data); };
    deliver<SelectFilterDataReader>(response, show, policy);
}

void SelectScene::showFilter(const SelectFilterData& data) {
    rowsPanel->setVisible(true);
    fillRow(kSortRow, data.getSort());
    fillRow(kTypeRow, data.getCate());
    fillRow(kAreaRow, data.getArea());
    fillRow(kYearRow, data.getYear());
    // Runs after the rows are filled and sets fixed positions, so a repeated filter reply ends in
    // the same arrangement.
    arrangeRowsForChannel();
}

void SelectScene::fillRow(Row row, const std::vector<std::string>& entries) {
    ScrollView* scroll = rowScrollViews[row];
    // A second filter reply replaces the first one's values rather than adding to them.
    if (scroll->getChildrenCount() > 0) scroll->removeAllChildren();
    // The tag of the first entry, which is coloured below as the row's current choice.
    selectedTags[row] = kRowTagBase[row];
    SelectButton* previous = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        if (entry.find('_') == std::string::npos) {
            engine::log("SelectScene: filter entry \"%s\" has no \"_\"; it is shown and sent as it is", entry.c_str());
        }
        SelectButton* button = SelectButton::create(buttonSize);
        if (!button) continue;
        button->setAnchorPoint(Vec2(0, 0));
        // The name keeps the whole entry because onFilterButtonClick cuts the value out of it; the
        // caption shows only the label.
        button->setName(entry);
        button->setText(labelOf(entry));
        // The tag counts positions in the reply, even past a button that could not be made: entry
        // 3 of the type row gets 203.
        button->setTag(kRowTagBase[row] + static_cast<int>(i));
        if (i == 0) {
            button->setTextColor(selectedColor);
            // The first button is its own left neighbour, so moving left at the row's start keeps
            // the focus there.
            button->setNextFocusLeftWidget(button);
        }
        auto* margins = engine::ui::LinearLayoutParameter::create();
        margins->setMargin(engine::ui::Margin(kValueMargin, 0, kValueMargin, 0));
        button->setLayoutParameter(margins);
        button->addClickEventListener([this](engine::Ref* sender) { onFilterButtonClick(sender); });
        scroll->addChild(button);
        previous = button;
    }
    // previous is now the last button actually made; it closes the right end in the same way. It
    // is null for an empty row.
    if (previous) previous->setNextFocusRightWidget(previous);
    // Values past the content area could be focused but never scrolled into view.
    const float needed = static_cast<float>(entries.size()) * (buttonSize.width + 2 * kValueMargin);
    // Each button takes 160 + 2 × 5 = 170, so 35 values (5950) fit the standard 6000 and a 36th
    // widens the area to 6120.
    scroll->setInnerContainerSize(Size(std::max(kRowContentWidth, needed), kScrollHeight));
    scroll->getInnerContainer()->forceDoLayout();
}

void SelectScene::arrangeRowsForChannel() {
    // With the sort row hidden, the other three each move up one slot, from 120, 60 and 0 to 180,
    // 120 and 60.
    if (channelId == 5 && category == 2) {
        rows[kSortRow]->setVisible(false);
        rows[kTypeRow]->setPositionY(180);
        rows[kAreaRow]->setPositionY(120);
        rows[kYearRow]->setPositionY(60);
    } else if (channelId == 74) {
        // The year row is the lowest, so hiding it leaves no gap between the others.
        rows[kYearRow]->setVisible(false);
    } else if (channelId == 65 || channelId == 66) {
        // The type and area rows trade places; sort and year stay where buildRow put them.
        rows[kTypeRow]->setPositionY(60);
        rows[kAreaRow]->setPositionY(120);
    }
}

int SelectScene::rowOfButton(Widget* button) const {
    for (int row = 0; row < kRowCount; ++row) {
        // A scroll view keeps its children in its inner container, so that is the parent to
        // compare with, not the scroll view.
        if (rowScrollViews[row] && button->getParent() == rowScrollViews[row]->getInnerContainer()) return row;
    }
    return -1;
}

void SelectScene::onFilterButtonClick(engine::Ref* sender) {
    auto* button = dynamic_cast<SelectButton*>(sender);
    if (!button) return;
    const int row = rowOfButton(button);
    if (row < 0) {
        engine::log("SelectScene: a value button outside the rows was clicked (tag %d); ignored", button->getTag());
        return;
    }
    ScrollView* scroll = rowScrollViews[row];
    // The old choice turns white before the new one is coloured. When the current value is clicked
    // again both are the same button, and the reverse order would leave it white.
    if (auto* current = dynamic_cast<SelectButton*>(scroll->getChildByTag(selectedTags[row]))) {
        current->setTextColor(engine::Color4B::WHITE);
    }
    button->setTextColor(selectedColor);
    selectedTags[row] = button->getTag();
    filterValues[row] = valueOf(button->getName());

    // The previous search ends here: its pages still out must not land in this one.
    searchLifetime.invalidate();
    // A dropped reply never gets to call requestEnded, so the paging state has to start afresh
    // here.
    searchPages.reset();
    // showResults takes the next page as a first page only while this is null; otherwise it would
    // append to the old results.
    resultData = nullptr;
    loadingUI->setBackImageVisible(false);
    loadingUI->setLoadingState(LoadingUI::kLoading);
    // selectedTags already holds the new choice, so focus leaving the list can land on it.
    moveFocusOutOfList();
    videoList->setVisible(false);
    requestVideoList(0);
}

void SelectScene::requestVideoList(int bgn) {
    // "all" is sent as an empty value. The change is made in filterValues itself, so
    // getFilterValue returns the empty text from then on.
    for (std::string& value : filterValues) {
        if (value == "all") value.clear();
    }
    if (filterValues[kYearRow] == "other") filterValues[kYearRow] = "lt_year";
    // Only the flag is used up; the area stays in filterValues, so the further pages of this
    // search ask for the same one.
    if (forceUsArea && channelId == kUsAreaChannel) {
        filterValues[kAreaRow] = kUsArea;
        forceUsArea = false;
    }
    // The type goes before the sort here, unlike the order of Row. The lifetime passed along ties
    // the reply to the current search.
    const std::string url = sendContent(
        Endpoint::SearchVideoByCat,
        {category, filterValues[kTypeRow], filterValues[kSortRow], filterValues[kAreaRow], filterValues[kYearRow], bgn,
         searchPages.pageSize()},
        "videoUrl", searchLifetime, [this](HttpResponse* response) { onVideoDataResult(nullptr, response); });
    // An empty address is taken as nothing sent. No reply will come to end the request, so it is
    // ended here and does not block later pages.
    if (url.empty()) {
        searchPages.requestEnded();
    } else {
        searchPages.requestSent();
    }
}

void SelectScene::onVideoDataResult(HttpClient* /*client*/, HttpResponse* response) {
    ReplyPolicy policy;
    policy.onReply = [this] {
        engine::log("SelectScene::onVideoDataResult");
        searchPages.requestEnded();
    };
    policy.onMissing = [this](Outcome outcome) {
        if (outcome == Outcome::NoRecord) engine::log("data is nullptr ");
        showSearchFailure();
    };
    auto take = [this](engine::RefPtr<SelectVideoData> page) { takeSearchPage(page.get()); };
    deliver<SelectVideoDataReader>(response, take, policy);
}

void SelectScene::takeSearchPage(SelectVideoData* page) {
    searchPages.setTotal(page->getCount());
    // The service found no matches, so there is nothing to gather: the loading view shows its
    // failure text and resultData is left alone.
    if (searchPages.total() < 1) {
        loadingUI->setLoadingState(LoadingUI::kFailed);
        return;
    }
    showResults(page);
}

void SelectScene::showResults(SelectVideoData* page) {
    const int totalCount = searchPages.total();
    engine::log("Total Count=%d", totalCount);
    const engine::Vector<SelectVideoList*> entries = page->getVideoList();
    // Has to be read before resultData is created below, since the rest of the method still
    // depends on it.
    const bool firstPage = !resultData;
    if (firstPage && entries.empty()) {
        // A count with no entries behind it: nothing to show is a failed search, not an empty list.
        engine::log("SelectScene: the first page promised %d matches but brought none", totalCount);
        showSearchFailure();
        return;
    }
    // An empty further page does not return: it is still reported to searchPages with 0 entries,
    // and the results held so far stay on show.
    if (!firstPage && entries.empty()) {
        engine::log("SelectScene: a further page brought no entries; the search ends at %zu of %d",
                    resultData->getVideoList().size(), totalCount);
    }
    searchPages.pageReceived(static_cast<int>(entries.size()), totalCount);
    if (!resultData) resultData.reset(SelectVideoData::create());  // autoreleased: the pointer takes its own reference
    if (!resultData) return;
    resultData->addVideoList(entries);
    resultData->setCount(totalCount);
    engine::log("after paserVideoData ");

    loadingUI->setLoadingState(LoadingUI::kDone);
    videoList->setVisible(true);

    // The adapter gets all pages, not the newest alone: after pages of 40, 40 and 12 entries it
    // holds 92.
    const engine::Vector<SelectVideoList*> all = resultData->getVideoList();
    if (!adapter) {
        adapter = std::make_unique<SelectListViewAdapter>(all);
        // The list gets a plain pointer while this screen owns the adapter. It is made once, and
        // later searches only change its data.
        videoList->setAdapter(adapter.get());
    } else {
        adapter->setData(all);
        if (firstPage) {
            // A new search is not a continuation of the list shown: start over at its first item.
            videoList->scrollToLeft(UIList::kRestartScrollTime, false);
        } else {
            // Takes the new overall count, not the number added: 40 held and 40 received give 80.
            videoList->notifyDataChange(static_cast<int>(all.size()));
        }
        engine::log("m_pVideoData->getVideoList().size()=%d", static_cast<int>(all.size()));
    }
    // Only the first results of the screen take the focus. After later choices it stays with the
    // filter row the user is working in.
    if (focusFirstResult) {
        videoList->requestFocus(0);
        focusFirstResult = false;
    }
}

void SelectScene::showSearchFailure() {
    moveFocusOutOfList();
    videoList->setVisible(false);
    loadingUI->setLoadingState(LoadingUI::kFailed);
}

void SelectScene::moveFocusOutOfList() {
    Widget* focused = videoList->findFocus();
    // Focus elsewhere, for example on the value just clicked, is left untouched.
    if (!focused || focused == videoList) return;
    if (rowsPanel->isVisible()) {
        for (int row = 0; row < kRowCount; ++row) {
            // arrangeRowsForChannel may have hidden this row, and a hidden button is no place for
            // the focus.
            if (!rows[row]->isVisible()) continue;
            auto* current = dynamic_cast<Widget*>(rowScrollViews[row]->getChildByTag(selectedTags[row]));
            if (current && current->requestFocus()) return;
        }
    }
    // Reached while the filter rows are still hidden, or when no current value accepted the focus.
    focused->clearFocusInternal(true, false);
}

void SelectScene::onScrollListener() {
    engine::log("onScrollListener = SelectScene::onScrollListener");
    // Scrolling can report many times during one page request; this check keeps it to one request
    // and stops at the search's end.
    if (!searchPages.wantsNextPage()) return;
    requestVideoList(searchPages.nextOffset());
}

void SelectScene::onSelectedChange(Widget* cell, bool gained) {
    if (!cell) return;
    // A cell without a frame under this tag is left as it is.
    if (engine::Node* frame = cell->getChildByTag(PosterCell::kFocusFrameTag)) frame->setVisible(gained);
}

void SelectScene::onItemClick(Widget* /*sender*/, int position) {
    // Null between a new choice and its first page, when a position refers to nothing.
    if (!resultData) return;
    const engine::Vector<SelectVideoList*> all = resultData->getVideoList();
    // position counts across all pages gathered so far, and is checked before it is used as an
    // index.
    if (position < 0 || position >= static_cast<int>(all.size())) {
        engine::log("SelectScene: no result at position %d of %zu; click ignored", position, all.size());
        return;
    }
    const SelectVideoList* info = all.at(static_cast<size_t>(position));
    if (!info) return;
    engine::log("info = %s", info->getTitle().c_str());
    DetailLink::open(info->getId(), info->getCat(), "lb");
}

// A text is listed once per size it is drawn in, hence the placeholder at 30 and 50. The four
// titles repeat those in kRows, so a title changed there must change here too.
const FixedTexts& SelectScene::fixedTexts() {
    static const FixedTexts texts = {
        // Row headers and the placeholder its buttons start with.
        {"排序", "", 30},
        {"类型", "", 30},
        {"地区", "", 30},
        {"年代", "", 30},
        {"TextView", "", 30},
        {"TextView", "", 50},
    };
    return texts;
}
