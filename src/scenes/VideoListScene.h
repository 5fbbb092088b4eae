#pragma once

#include <memory>
#include <string>

#include "scenes/ChannelVideoScreen.h"

class ListBaseAdapter;

namespace engine {
class Scene;
}

// A channel's videos by tag: the tags as tabs, posters page after page, the total, and the filter
// and search buttons. A poster opens the host's detail page.
class VideoListScene : public ChannelVideoScreen {
public:
    enum ButtonTag { kFilterTag = 100, kSearchTag = 101 };

    static constexpr Profile kProfile{"VideoListActivity", 180, 0.5f, true, true};

    // The integer has no effect. The caller pushes the scene; back pops it.
    static engine::Scene* createScene(int unused, const std::string& channelId, const std::string& title);
    static VideoListScene* create();
    bool init() override;

    // Shows the cell's focus frame while it is selected.
    void onSelectedChange(engine::ui::Widget* cell, bool selected) override;
    // Opens the host's detail page of the cached video at position.
    void onItemClick(engine::ui::Widget* sender, int position) override;
    // Filter (tag 100): the filter screen of the channel; search (tag 101): the host's search.
    void onButtonClick(engine::Ref* sender) override;

    SelectedButton* getFilterButton() const { return filterButton; }
    SelectedButton* getSearchButton() const { return searchButton; }

protected:
    friend class engine::Factory;
    VideoListScene() : ChannelVideoScreen(kProfile) {}
    ~VideoListScene() override = default;

    void addButtons(TabHost* host) override;
    std::unique_ptr<UIBaseAdapter> createAdapter(VideoData* page) override;
    void setAdapterData(VideoData* page) override;

private:
    SelectedButton* filterButton = nullptr;  // in the tree
    SelectedButton* searchButton = nullptr;
};
