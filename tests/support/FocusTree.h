#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace nimbus_test {

// Small builders for focus trees: nodes placed by their bottom-left corner (anchor (0, 0)).

// A focus-enabled leaf widget covering rect inside its parent.
engine::ui::Widget* tile(int tag, const engine::Rect& rect, bool focusEnabled = true);
// A plain (not focus-enabled) container covering rect inside its parent.
engine::ui::Layout* box(int tag, const engine::Rect& rect);

// Records focus-change notifications as "tag+" (gained) and "tag-" (lost), in order.
class FocusLog {
public:
    // Installs the recording listener on the widget (replacing its listener).
    void watch(engine::ui::Widget* widget);
    // Installs the listener on the widget and every widget below it.
    void watchTree(engine::ui::Widget* root);
    const std::vector<std::string>& events() const { return _events; }
    // "3- 4+" style, for failure messages.
    std::string str() const;
    void clear() { _events.clear(); }

private:
    std::vector<std::string> _events;
};

// Which widget holds the focus under root, with its path of tags, e.g. "Widget(4) path 1/2/4"; "none".
std::string describeFocus(engine::ui::Widget* root);

}  // namespace nimbus_test
