/*
 * Supplies a list with poster cells from either its own record vector or a retained page. Reads go
 * through getData, which prefers the page, so each setData overload drops the other source.
 */
#include "ui/widgets/ListBaseAdapter.h"

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "ui/widgets/PosterCell.h"

ListBaseAdapter::ListBaseAdapter(const engine::Vector<VideoList*>& data) : _data(data) {}

ListBaseAdapter::~ListBaseAdapter() = default;

ListBaseAdapter::ListBaseAdapter(VideoData* page) : _page(page) {}

void ListBaseAdapter::setData(const engine::Vector<VideoList*>& data) {
    // While a page is set, getData returns its entries and would hide the new records.
    _page = nullptr;
    _data = data;
}

void ListBaseAdapter::setData(VideoData* page) {
    _data.clear();
    // A null page leaves both sources empty, and getCount then gives 0.
    _page.reset(page);
}

int ListBaseAdapter::getCount() {
    return static_cast<int>(getData().size());
}

engine::ui::Widget* ListBaseAdapter::getView(engine::ui::Widget* convertView, int position) {
    if (position < 0 || position >= getCount()) {
        engine::log("ListBaseAdapter: no record at position %d of %d; nothing to show", position, getCount());
        return nullptr;
    }
    engine::ui::Widget* cell = PosterCell::obtain(convertView);
    if (const VideoList* record = getData().at(static_cast<size_t>(position))) {
        PosterCell::bind(cell, record->getTitle(), record->getCover(),
                         PosterCell::infoLine(record->getUpinfo(), record->getFinish(), record->getCat(),
                                              record->getScore()));
    } else {
        engine::log("ListBaseAdapter: empty record at position %d; the cell shows nothing", position);
        // Empty strings clear what a recycled cell still shows from its previous record.
        PosterCell::bind(cell, "", "", PosterCell::infoLine("", 0, 0, ""));
    }
    cell->setTag(position);
    return cell;
}
