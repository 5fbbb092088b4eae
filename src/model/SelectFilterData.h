/*
 * Holds four independent lists of filter choices, stored as given: the "label_value" form is not
 * checked here.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

// The choices a channel offers the filter screen, each entry "label_value".
class SelectFilterData : public engine::Ref {
public:
    static SelectFilterData* create();
    SelectFilterData() = default;
    ~SelectFilterData() override;
    bool init() { return true; }

    // Returns a copy, as the other three getters do, so changing it leaves the record alone. Keep
    // the result in a variable before iterating by hand: begin() and end() from two separate calls
    // belong to different vectors.
    std::vector<std::string> getSort() const { return _sort; }
    void setSort(std::vector<std::string> sort) { _sort = std::move(sort); }

    std::vector<std::string> getCate() const { return _cate; }
    void setCate(std::vector<std::string> cate) { _cate = std::move(cate); }

    std::vector<std::string> getArea() const { return _area; }
    void setArea(std::vector<std::string> area) { _area = std::move(area); }

    std::vector<std::string> getYear() const { return _year; }
    void setYear(std::vector<std::string> year) { _year = std::move(year); }

private:
    // Entries keep the reply's positions, since an element that is not a string is stored as ""
    // rather than dropped: ["a_1", 5, "b_2"] becomes "a_1", "", "b_2".
    std::vector<std::string> _sort;
    std::vector<std::string> _cate;
    std::vector<std::string> _area;
    std::vector<std::string> _year;
};
