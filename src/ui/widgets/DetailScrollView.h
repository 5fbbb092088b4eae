#pragma once

#include "engine/base/Geometry.h"
#include "engine/ui/ScrollView.h"

// A key-navigable scroll view of the detail screen that keeps its scrolled place while another
// screen covers it: leaving saves where the last automatic scroll was headed, entering puts the
// inner container back there.
class DetailScrollView : public engine::ui::ScrollView {
public:
    static DetailScrollView* create();

    ~DetailScrollView() override;
    void onEnter() override;
    void onExit() override;
    // The view itself never takes the focus or touches; its children do.
    bool init() override;

    // Where the inner container goes on the next entry: (0, 0) before the first exit.
    const engine::Vec2& getSavedPosition() const { return _savedPosition; }

protected:
    friend class engine::Factory;
    DetailScrollView() = default;

    engine::Vec2 _savedPosition;
};
