#pragma once

#include "engine/base/Vector.h"
#include "model/VideoData.h"
#include "model/VideoList.h"
#include "ui/widgets/RecordAdapter.h"

// The adapter of the channel video list's posters: one PosterCell per record.
class ListBaseAdapter : public RecordAdapter<VideoList, VideoData> {
public:
    // The records are copied (retained) into the adapter.
    explicit ListBaseAdapter(const engine::Vector<VideoList*>& data);
    // Shows the page's own entries (the adapter retains the page).
    explicit ListBaseAdapter(VideoData* page);
    ~ListBaseAdapter() override;

protected:
    engine::ui::Widget* bind(engine::ui::Widget* convertView, const VideoList* record, int position) override;
};
