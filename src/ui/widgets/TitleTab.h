#pragma once

#include <string>

#include "engine/base/Geometry.h"

class SelectedButton;

// The title tab that the home screen's and the channel screens' tab bars are built from: no
// picture until focused (then the atlas frame "main_title_bar_focused.png"), 80 × 140, a grey
// title that turns orange on focus and white once selected.
class TitleTab {
public:
    static SelectedButton* create(const std::string& title, const engine::Vec2& position);
};
