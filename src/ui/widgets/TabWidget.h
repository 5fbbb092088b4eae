#pragma once

#include <functional>

#include "engine/ui/ScrollView.h"
#include "ui/focus/FocusTypes.h"

// The horizontal strip of tabs (the tabs are the children of the inner container, in insertion
// order; a tab's index is its position there). Focus selects: a tab that gains the focus becomes
// the current one at once and the listener hears the new index. Left and right never leave the
// strip; focus entering the strip from outside lands on the current tab.
class TabWidget : public engine::ui::ScrollView {
public:
    using OnTabChangeListener = std::function<void(TabWidget* tabWidget, int index)>;

    static TabWidget* create();
    // A plain container (no clipping, so tabs may grow past the strip), 1500 × 0, horizontal.
    bool init() override;

    void setOnTabChangeListener(const OnTabChangeListener& listener) { _tabChangeListener = listener; }
    // Selects without moving the focus and without the listener. An index outside the tabs
    // selects none (focus entering the strip then goes to its first tab that takes it).
    void setCurrentTab(int index);
    int getCurrentTab() const { return _currentIndex; }
    void updateSelected();

    bool dispatchKeyEvent(engine::EventKeyboard* event) override;
    using ScrollView::requestFocus;
    bool requestFocus(FocusDirection direction, const engine::Rect& previouslyFocusedRect) override;
    void requestChildFocus(engine::ui::Widget* child, engine::ui::Widget* focused) override;

    // Removing tabs keeps the current tab the same tab; removing the current tab leaves none current.
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    TabWidget() = default;
    ~TabWidget() override = default;

private:
    int indexOfTab(const engine::Node* node) const;

    int _currentIndex = -1;
    OnTabChangeListener _tabChangeListener;
};
