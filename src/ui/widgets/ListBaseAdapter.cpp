/*
 * Shows video records as poster cells: the constructors hand the record source to the base
 * adapter, and bind() passes the reusable view, record and position on to PosterCell, which also
 * accepts a null view or record.
 */
#include "ui/widgets/ListBaseAdapter.h"

#include "engine/ui/Widget.h"
#include "ui/widgets/PosterCell.h"

ListBaseAdapter::ListBaseAdapter(const engine::Vector<VideoList*>& data) : RecordAdapter("ListBaseAdapter", data) {}

ListBaseAdapter::ListBaseAdapter(VideoData* page) : RecordAdapter("ListBaseAdapter", page) {}

ListBaseAdapter::~ListBaseAdapter() = default;

engine::ui::Widget* ListBaseAdapter::bind(engine::ui::Widget* convertView, const VideoList* record, int position) {
    return PosterCell::bindRecord(convertView, record, position);
}
