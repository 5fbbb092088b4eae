#pragma once

#include "engine/ui/Layout.h"

class TabWidget;

// The screen-level container of a tab strip (child tag 1001) and its content (child tag 1002).
// Up pressed in the content that nothing consumed goes back to the selected tab, not to the
// geometrically nearest one. The two parts are looked up when the host enters the stage.
class TabHost : public engine::ui::Layout {
public:
    static constexpr int kTabWidgetTag = 1001;
    static constexpr int kContentTag = 1002;

    static TabHost* create();
    bool init() override;

    void onEnter() override;
    bool dispatchKeyEvent(engine::EventKeyboard* event) override;

    TabWidget* getTabWidget() const { return _tabWidget; }
    engine::ui::Layout* getContent() const { return _content; }

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    TabHost() = default;
    ~TabHost() override = default;

private:
    // Children of this host, not retained.
    TabWidget* _tabWidget = nullptr;
    engine::ui::Layout* _content = nullptr;
};
