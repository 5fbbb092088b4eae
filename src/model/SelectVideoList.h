/*
 * Carries the values of a single match from the reader to the screens, with no logic beyond
 * storing them. Setters take their argument by value and move it in, while the text and area
 * getters return references into the record.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

// One filter match.
class SelectVideoList : public engine::Ref {
public:
    static SelectVideoList* create();
    SelectVideoList() = default;
    ~SelectVideoList() override;
    // Cannot fail: the member initialisers already make a complete, empty record.
    bool init() { return true; }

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

    // The reference is good only while the record lives and setArea is not called again; copy the
    // vector to keep it longer.
    const std::vector<std::string>& getArea() const { return _area; }
    void setArea(std::vector<std::string> area) { _area = std::move(area); }

    const std::string& getUpinfo() const { return _upinfo; }
    void setUpinfo(std::string upinfo) { _upinfo = std::move(upinfo); }

    int getFinish() const { return _finish; }
    void setFinish(int finish) { _finish = finish; }

private:
    std::string _id;
    // Remains -1 until set, so an unset value differs from 0.
    int _cat = -1;
    std::string _title;
    std::string _cover;
    std::string _score;
    std::string _year;
    std::vector<std::string> _area;
    std::string _upinfo;
    int _finish = -1;
};
