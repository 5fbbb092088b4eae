#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "model/VideoData.h"
#include "model/VideoList.h"
#include "ui/widgets/UIBaseAdapter.h"

// The adapter of the short-video channel: a landscape cell (600 × 450 poster, hidden focus frame
// and play icon, a description below) per record.
class ShortBaseAdapter : public UIBaseAdapter {
public:
    static constexpr int kDescTag = 0;
    static constexpr int kPosterTag = 1;
    static constexpr int kFocusFrameTag = 2;
    static constexpr int kPlayIconTag = 3;

    // The records are copied (retained) into the adapter.
    explicit ShortBaseAdapter(const engine::Vector<VideoList*>& data);
    ~ShortBaseAdapter() override;

    // Replaces the records; tell the list separately (notifyDataChange or setAdapter).
    void setData(const engine::Vector<VideoList*>& data);
    // Shows the page's own entries without copying them (the adapter retains the page): entries
    // appended to the page later are there at once; tell the list with notifyDataChange.
    explicit ShortBaseAdapter(VideoData* page);
    void setData(VideoData* page);
    const engine::Vector<VideoList*>& getData() const { return _page ? _page->entries() : _data; }

    int getCount() override;
    // Null for a position outside the records (the list then leaves that position empty).
    engine::ui::Widget* getView(engine::ui::Widget* convertView, int position) override;

private:
    engine::Vector<VideoList*> _data;
    engine::RefPtr<VideoData> _page;  // when set, the records are its entries and _data is empty
};
