#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/VideoList.h"

// One page of a tag's videos; count is the tag's total, not the page's.
class VideoData : public engine::Ref {
public:
    static VideoData* create();
    VideoData() = default;
    ~VideoData() override;
    bool init() { return true; }

    int getTagId() const { return _tagId; }
    void setTagId(int tagId) { _tagId = tagId; }

    int getIsMini() const { return _isMini; }
    void setIsMini(int isMini) { _isMini = isMini; }

    int getCount() const { return _count; }
    void setCount(int count) { _count = count; }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<VideoList*> getVideoList() const { return _list; }
    // The entries themselves, without the copy: for readers that only look (an adapter sharing a
    // tag's growing list, which a copy per page would make quadratic).
    const engine::Vector<VideoList*>& entries() const { return _list; }
    // Retains the entry; a null entry is ignored.
    void addVideoList(VideoList* entry) {
        if (entry) _list.pushBack(entry);
    }
    // Appends every entry of another page, in order.
    void addVideoList(const engine::Vector<VideoList*>& entries);

private:
    int _tagId = -1;
    int _isMini = -1;
    int _count = -1;
    engine::Vector<VideoList*> _list;
};
