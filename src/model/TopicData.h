#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/TopicList.h"

// One topic with its videos.
class TopicData : public engine::Ref {
public:
    static TopicData* create();
    TopicData() = default;
    ~TopicData() override;
    bool init() { return true; }

    std::string getTitle() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<TopicList*> getTopicList() const { return _list; }
    // Retains the entry; a null entry is ignored.
    void addTopicList(TopicList* entry) {
        if (entry) _list.pushBack(entry);
    }

private:
    std::string _title;
    engine::Vector<TopicList*> _list;
};
