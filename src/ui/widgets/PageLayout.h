#pragma once

#include "engine/ui/Layout.h"
#include "ui/focus/FocusTypes.h"

// One page of the paged container. The focused tile is raised above its siblings (so its enlarged
// look is not covered), up moves between rows of the page before anything outside it is
// considered, and focus entering sideways starts at the upper tiles nearest the edge it came from.
class PageLayout : public engine::ui::Layout {
public:
    static PageLayout* create();
    static PageLayout* create(const engine::Size& size);
    bool init() override;
    virtual bool initWithSize(const engine::Size& size);

    bool dispatchKeyEvent(engine::EventKeyboard* event) override;
    void requestChildFocus(engine::ui::Widget* child, engine::ui::Widget* focused) override;
    bool onRequestFocusInDescendants(FocusDirection direction, const engine::Rect& previouslyFocusedRect) override;

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    PageLayout() = default;
    ~PageLayout() override = default;
};
