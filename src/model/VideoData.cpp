#include "model/VideoData.h"

#include "engine/base/Factory.h"

VideoData::~VideoData() = default;

void VideoData::addVideoList(const engine::Vector<VideoList*>& entries) {
    // Copy the pointers first: entries may be this very list.
    std::vector<VideoList*> incoming(entries.data());
    _list.reserve(_list.size() + incoming.size());
    for (VideoList* entry : incoming) {
        addVideoList(entry);
    }
}

VideoData* VideoData::create() { return engine::Factory::create<VideoData>(); }
