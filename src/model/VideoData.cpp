#include "model/VideoData.h"

VideoData::~VideoData() = default;

void VideoData::addVideoList(const engine::Vector<VideoList*>& entries) {
    // Copy the pointers first: entries may be this very list.
    std::vector<VideoList*> incoming(entries.data());
    _list.reserve(_list.size() + incoming.size());
    for (VideoList* entry : incoming) {
        addVideoList(entry);
    }
}
