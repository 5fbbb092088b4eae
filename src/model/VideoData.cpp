#include "model/VideoData.h"

#include "engine/base/Factory.h"

VideoData::~VideoData() = default;

void VideoData::addVideoList(const engine::Vector<VideoList*>& entries) {
    // Copy the pointers first: entries may be this very list.
    std::vector<VideoList*> incoming(entries.data());
    // No reserve of the exact new size: pages arrive one by one, and an exact reserve reallocates
    // (and copies) the whole list for every page.
    for (VideoList* entry : incoming) {
        addVideoList(entry);
    }
}

VideoData* VideoData::create() { return engine::Factory::create<VideoData>(); }
