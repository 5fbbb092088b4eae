#pragma once

#include <memory>
#include <string>

#include "scenes/ChannelVideoScreen.h"

namespace engine {
class Scene;
}

// A short-video channel: the channel list's twin, with landscape cells three to a page. A click
// hands the video straight to the host's player; the random-play button plays one of the shown
// tag's loaded videos with all of them as the playlist.
class VideoShortScene : public ChannelVideoScreen {
public:
    static constexpr int kRandomTag = 100;
    static constexpr int kItemWidth = 600;
    static constexpr int kItemsPerPage = 3;

    // A cached tag shown again writes its own total, as the channel list does.
    static constexpr Profile kProfile{"ShortVideoActivity", 200, 1.0f, true, false};

    // The integer has no effect. The caller pushes the scene; back pops it.
    static engine::Scene* createScene(int unused, const std::string& channelId, const std::string& title);
    static VideoShortScene* create();
    bool init() override;

    // Shows the cell's play icon and focus frame while it is selected.
    void onSelectedChange(engine::ui::Widget* cell, bool selected) override;
    // Plays the cached video at position, alone.
    void onItemClick(engine::ui::Widget* sender, int position) override;
    // Random play (tag 100).
    void onButtonClick(engine::Ref* sender) override;

    SelectedButton* getRandomButton() const { return randomButton; }

protected:
    friend class engine::Factory;
    VideoShortScene() : ChannelVideoScreen(kProfile) {}
    ~VideoShortScene() override = default;

    void addButtons(TabHost* host) override;
    std::unique_ptr<UIBaseAdapter> createAdapter(VideoData* page) override;
    void setAdapterData(VideoData* page) override;

private:
    SelectedButton* randomButton = nullptr;  // in the tree
};
