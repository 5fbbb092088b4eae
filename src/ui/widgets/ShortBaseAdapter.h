#pragma once

#include "engine/base/Vector.h"
#include "model/VideoData.h"
#include "model/VideoList.h"
#include "ui/widgets/RecordAdapter.h"

// The adapter of the short-video channel: a landscape cell (600 × 450 poster, hidden focus frame
// and play icon, a description below) per record.
class ShortBaseAdapter : public RecordAdapter<VideoList, VideoData> {
public:
    static constexpr int kDescTag = 0;
    static constexpr int kPosterTag = 1;
    static constexpr int kFocusFrameTag = 2;
    static constexpr int kPlayIconTag = 3;

    // The records are copied (retained) into the adapter.
    explicit ShortBaseAdapter(const engine::Vector<VideoList*>& data);
    // Shows the page's own entries (the adapter retains the page).
    explicit ShortBaseAdapter(VideoData* page);
    ~ShortBaseAdapter() override;

protected:
    engine::ui::Widget* bind(engine::ui::Widget* convertView, const VideoList* record, int position) override;
};
