/*
 * Holds one related video as plain values, filled through its setters from the RELATE_DATA_FIELDS
 * rows. The string getters hand out references to the members, so they must not be kept beyond the
 * record's life or across a call to the matching setter.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// A related video on the detail screen.
class RelateData : public engine::Ref {
public:
    static RelateData* create();
    RelateData() = default;
    ~RelateData() override;
    bool init() { return true; }

    int getCat() const { return _cat; }
    void setCat(int cat) { _cat = cat; }

    const std::string& getId() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    const std::string& getTitle() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    const std::string& getCover() const { return _cover; }
    void setCover(std::string cover) { _cover = std::move(cover); }

    const std::string& getScore() const { return _score; }
    void setScore(std::string score) { _score = std::move(score); }

    const std::string& getUpinfo() const { return _upinfo; }
    void setUpinfo(std::string upinfo) { _upinfo = std::move(upinfo); }

    int getFinish() const { return _finish; }
    void setFinish(int finish) { _finish = finish; }

private:
    // The same default as the "cat" row, so an unread record and one read from an entry without
    // that key agree on -1.
    int _cat = -1;
    std::string _id;
    std::string _title;
    std::string _cover;
    std::string _score;
    std::string _upinfo;
    // Also matches its row's default: an entry without "finish" reads as 0, not -1 as in
    // VIDEO_LIST_FIELDS.
    int _finish = 0;
};
