#pragma once

#include <string>

#include "engine/base/Color.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// The portrait poster cell of the channel list and the filter results (ListBaseAdapter,
// SelectListViewAdapter): a plain container of a 350 × 480 poster, a hidden 9-slice focus frame
// and two text lines below it. A recycled cell finds its children again by tag.
class PosterCell {
public:
    static constexpr int kTitleTag = 0;
    static constexpr int kPosterTag = 1;
    static constexpr int kFocusFrameTag = 2;
    static constexpr int kInfoTag = 3;

    static constexpr const char* kPlaceholderFrame = "loadimg_435_604.png";
    static constexpr const char* kFocusFrameFile = "drawable/focused.png";

    struct Info {
        std::string text;
        engine::Color3B color;
    };

    // The line under the title: the score (in red) when there is no update text, "全…集" (grey)
    // for a finished show, "更新至…" (white) for a running one.
    static Info infoLine(const std::string& upinfo, int finish, int cat, const std::string& score);

    // `convertView` with any missing child added, or a new cell when it is null.
    static engine::ui::Widget* obtain(engine::ui::Widget* convertView);
    // Texts, info colour, the placeholder and the request for the cover.
    static void bind(engine::ui::Widget* cell, const std::string& title, const std::string& cover, const Info& info);

    // obtain, then bind from a video record (null: an empty cell), tagged with its position.
    template <class Record>
    static engine::ui::Widget* bindRecord(engine::ui::Widget* convertView, const Record* record, int position) {
        engine::ui::Widget* cell = obtain(convertView);
        if (record) {
            bind(cell, record->getTitle(), record->getCover(),
                 infoLine(record->getUpinfo(), record->getFinish(), record->getCat(), record->getScore()));
        } else {
            bind(cell, "", "", infoLine("", 0, 0, ""));
        }
        setPosition(cell, position);
        return cell;
    }

private:
    static void setPosition(engine::ui::Widget* cell, int position);
};
