/*
 * Builds small widget trees and turns focus activity into text that a test can compare. Widgets
 * from the builders go into a tree, a log listens to them, and each gain or loss becomes one entry
 * in arrival order.
 */
#include "support/FocusTree.h"

#include <vector>

namespace nimbus_test {

using engine::ui::Layout;
using engine::ui::Widget;

Widget* tile(int tag, const engine::Rect& rect, bool focusEnabled) {
    Widget* widget = Widget::create();
    widget->setTag(tag);
    widget->setAnchorPoint(engine::Vec2::ZERO);
    widget->setPosition(rect.origin);
    widget->setContentSize(rect.size);
    widget->setFocusEnabled(focusEnabled);
    return widget;
}

Layout* box(int tag, const engine::Rect& rect) {
    Layout* layout = Layout::create();
    layout->setTag(tag);
    layout->setAnchorPoint(engine::Vec2::ZERO);
    layout->setPosition(rect.origin);
    layout->setContentSize(rect.size);
    return layout;
}

void FocusLog::watch(Widget* widget) {
    // The listener holds a pointer to this log, so the log must outlive every focus change the
    // widget can still report.
    widget->setOnFocusChangeListener([this](Widget* w, bool gained) {
        _events.push_back(std::to_string(w->getTag()) + (gained ? "+" : "-"));
    });
}

void FocusLog::watchTree(Widget* root) {
    watch(root);
    for (engine::Node* child : root->getChildren()) {
        // The walk descends through widgets only; a child that is a plain node ends its branch.
        if (auto* widget = dynamic_cast<Widget*>(child)) watchTree(widget);
    }
}

std::string FocusLog::str() const {
    std::string text;
    for (const std::string& event : _events) {
        if (!text.empty()) text += ' ';
        text += event;
    }
    return text.empty() ? "(none)" : text;
}

std::string describeFocus(Widget* root) {
    if (!root) return "none (no root)";
    Widget* focused = root->findFocus();
    if (!focused) return "none";
    std::vector<int> tags;
    // Climbs from the focused widget and inserts each tag at the front, so the path reads from
    // root down, root's own tag included.
    for (engine::Node* node = focused; node; node = node->getParent()) {
        tags.insert(tags.begin(), node->getTag());
        if (node == root) break;
    }
    std::string path;
    for (int tag : tags) path += (path.empty() ? "" : "/") + std::to_string(tag);
    return focused->getDescription() + " path " + path;
}

}  // namespace nimbus_test
