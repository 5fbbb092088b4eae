#include "model/SelectVideoData.h"

#include "engine/base/Factory.h"

SelectVideoData::~SelectVideoData() = default;

void SelectVideoData::addVideoList(const engine::Vector<SelectVideoList*>& entries) {
    // Copy the pointers first: entries may be this very list.
    std::vector<SelectVideoList*> incoming(entries.data());
    _list.reserve(_list.size() + incoming.size());
    for (SelectVideoList* entry : incoming) {
        addVideoList(entry);
    }
}

SelectVideoData* SelectVideoData::create() { return engine::Factory::create<SelectVideoData>(); }
