/*
 * Hands each record on to PosterCell::bindRecord; the base class has checked the position by then,
 * but the record may still be null and is passed as it is.
 */
#include "ui/widgets/SelectListViewAdapter.h"

#include "engine/ui/Widget.h"
#include "ui/widgets/PosterCell.h"

SelectListViewAdapter::SelectListViewAdapter(const engine::Vector<SelectVideoList*>& data)
    : RecordAdapter("SelectListViewAdapter", data) {}

SelectListViewAdapter::~SelectListViewAdapter() = default;

engine::ui::Widget* SelectListViewAdapter::bind(engine::ui::Widget* convertView, const SelectVideoList* record,
                                                int position) {
    return PosterCell::bindRecord(convertView, record, position);
}
