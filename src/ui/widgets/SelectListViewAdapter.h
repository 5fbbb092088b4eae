#pragma once

#include "engine/base/Vector.h"
#include "model/SelectVideoList.h"
#include "ui/widgets/UIBaseAdapter.h"

// The adapter of the filter screen's result posters: one PosterCell per record.
class SelectListViewAdapter : public UIBaseAdapter {
public:
    // The records are copied (retained) into the adapter.
    explicit SelectListViewAdapter(const engine::Vector<SelectVideoList*>& data);
    ~SelectListViewAdapter() override;

    // Replaces the records; tell the list separately (notifyDataChange or setAdapter).
    void setData(const engine::Vector<SelectVideoList*>& data);
    const engine::Vector<SelectVideoList*>& getData() const { return _data; }

    int getCount() override;
    // Null for a position outside the records (the list then leaves that position empty).
    engine::ui::Widget* getView(engine::ui::Widget* convertView, int position) override;

private:
    engine::Vector<SelectVideoList*> _data;
};
