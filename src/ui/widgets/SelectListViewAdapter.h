#pragma once

#include "engine/base/Vector.h"
#include "model/SelectVideoList.h"
#include "ui/widgets/RecordAdapter.h"

// The adapter of the filter screen's result posters: one PosterCell per record.
class SelectListViewAdapter : public RecordAdapter<SelectVideoList> {
public:
    // The records are copied (retained) into the adapter.
    explicit SelectListViewAdapter(const engine::Vector<SelectVideoList*>& data);
    ~SelectListViewAdapter() override;

protected:
    engine::ui::Widget* bind(engine::ui::Widget* convertView, const SelectVideoList* record, int position) override;
};
