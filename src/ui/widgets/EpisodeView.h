#pragma once

#include <string>

#include "engine/ui/Widget.h"

class DetailScrollView;
class NativePlayInfo;
namespace engine {
class EventKeyboard;
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// The episode overlay of the detail screen: a translucent black backdrop over the whole screen
// with a title and an (empty) episode area. While visible it swallows every key; its owner shows,
// focuses and hides it.
class EpisodeView : public engine::ui::Widget {
public:
    EpisodeView();
    // The play record is only stored: not owned, may be null.
    explicit EpisodeView(NativePlayInfo* info);
    static EpisodeView* create(NativePlayInfo* info);

    ~EpisodeView() override;
    bool init() override;
    // Visible: every key is handled here and goes no further. Hidden: the widget's usual handling.
    bool dispatchKeyEvent(engine::EventKeyboard* event) override;

    void setTitle(const std::string& text);

    NativePlayInfo* getPlayInfo() const { return _playInfo; }
    engine::ui::Layout* getBackdrop() const { return _backdrop; }
    engine::ui::Text* getTitleText() const { return _title; }
    DetailScrollView* getEpisodeArea() const { return _episodeArea; }

protected:
    NativePlayInfo* _playInfo = nullptr;  // not owned
    // Children, owned by the scene graph.
    engine::ui::Text* _title = nullptr;
    engine::ui::Layout* _backdrop = nullptr;
    DetailScrollView* _episodeArea = nullptr;
};
