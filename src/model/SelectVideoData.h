#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/SelectVideoList.h"

// One page of filter matches; count is the total number of matches.
class SelectVideoData : public engine::Ref {
public:
    static SelectVideoData* create();
    SelectVideoData() = default;
    ~SelectVideoData() override;
    bool init() { return true; }

    int getCount() const { return _count; }
    void setCount(int count) { _count = count; }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<SelectVideoList*> getVideoList() const { return _list; }
    // Retains the entry; a null entry is ignored.
    void addVideoList(SelectVideoList* entry) {
        if (entry) _list.pushBack(entry);
    }
    // Appends every entry of another page, in order.
    void addVideoList(const engine::Vector<SelectVideoList*>& entries);

private:
    int _count = -1;
    engine::Vector<SelectVideoList*> _list;
};
