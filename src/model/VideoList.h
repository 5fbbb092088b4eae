/*
 * Stores what a tag's page says about a video; records like this are shared by pointer between a
 * page, the channel screen's cache and its list adapter. Setters move their argument into the
 * field, and the text getters return references into the record, which avoids a string copy each
 * time a list cell is bound.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// One video of a tag's page.
class VideoList : public engine::Ref {
public:
    static VideoList* create();
    VideoList() = default;
    ~VideoList() override;
    bool init() { return true; }

    // The reference ends with the record and its content changes with the next setId; copy the
    // string to keep it.
    const std::string& getId() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    int getCat() const { return _cat; }
    void setCat(int cat) { _cat = cat; }

    const std::string& getTitle() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    const std::string& getCover() const { return _cover; }
    void setCover(std::string cover) { _cover = std::move(cover); }

    const std::string& getScore() const { return _score; }
    void setScore(std::string score) { _score = std::move(score); }

    const std::string& getYear() const { return _year; }
    void setYear(std::string year) { _year = std::move(year); }

    const std::string& getUpinfo() const { return _upinfo; }
    void setUpinfo(std::string upinfo) { _upinfo = std::move(upinfo); }

    int getFinish() const { return _finish; }
    void setFinish(int finish) { _finish = finish; }

    const std::string& getDesc() const { return _desc; }
    void setDesc(std::string desc) { _desc = std::move(desc); }

    int getDuration() const { return _duration; }
    void setDuration(int duration) { _duration = duration; }

    const std::string& getLink() const { return _link; }
    void setLink(std::string link) { _link = std::move(link); }

    const std::string& getXstmExt() const { return _xstmExt; }
    void setXstmExt(std::string xstmExt) { _xstmExt = std::move(xstmExt); }

private:
    std::string _id;
    // Remains -1 until set, so an unset value differs from 0.
    int _cat = -1;
    std::string _title;
    std::string _cover;
    std::string _score;
    std::string _year;
    std::string _upinfo;
    int _finish = -1;
    std::string _desc;
    // Uses -1 for "not set" as well, so test for a negative value before showing it as a length.
    int _duration = -1;
    std::string _link;
    std::string _xstmExt;
};
