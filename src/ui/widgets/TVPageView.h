#pragma once

#include "engine/ui/PageView.h"

// The home screen's page view: pages keep their own widths and sit side by side (each at the sum
// of the widths before it), nothing is clipped, so neighbouring pages' tiles stay visible, and
// only scrolling moves the pages, all together.
class TVPageView : public engine::ui::PageView {
public:
    static TVPageView* create();
    static TVPageView* create(const engine::Size& size);
    bool init() override;
    virtual bool initWithSize(const engine::Size& size);

    void addPage(engine::ui::Layout* page) override;
    // Pages are never resized or re-placed by the view.
    void updateAllPagesSize() override;
    void updateAllPagesPosition() override;
    void handleReleaseLogic(const engine::Vec2& touchPoint) override;

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    TVPageView() = default;
    ~TVPageView() override = default;
};
