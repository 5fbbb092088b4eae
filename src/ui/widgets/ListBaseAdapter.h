#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "model/VideoData.h"
#include "model/VideoList.h"
#include "ui/widgets/UIBaseAdapter.h"

// The adapter of the channel video list's posters: one PosterCell per record.
class ListBaseAdapter : public UIBaseAdapter {
public:
    // The records are copied (retained) into the adapter.
    explicit ListBaseAdapter(const engine::Vector<VideoList*>& data);
    ~ListBaseAdapter() override;

    // Replaces the records; tell the list separately (notifyDataChange or setAdapter).
    void setData(const engine::Vector<VideoList*>& data);
    // Shows the page's own entries without copying them (the adapter retains the page): entries
    // appended to the page later are there at once; tell the list with notifyDataChange.
    explicit ListBaseAdapter(VideoData* page);
    void setData(VideoData* page);
    const engine::Vector<VideoList*>& getData() const { return _page ? _page->entries() : _data; }

    int getCount() override;
    // Null for a position outside the records (the list then leaves that position empty).
    engine::ui::Widget* getView(engine::ui::Widget* convertView, int position) override;

private:
    engine::Vector<VideoList*> _data;
    engine::RefPtr<VideoData> _page;  // when set, the records are its entries and _data is empty
};
