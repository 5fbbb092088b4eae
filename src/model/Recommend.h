/*
 * Holds one recommendation tile as plain values. The string setters take their argument by value
 * and move it in, so passing a temporary avoids a copy; the getters return references that stay
 * tied to the record.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// A recommendation tile of the home screen.
class Recommend : public engine::Ref {
public:
    static Recommend* create();
    Recommend() = default;
    ~Recommend() override;
    bool init() { return true; }

    // A string: an id sent as a JSON number reads as "", because the reader does not convert
    // between types.
    const std::string& getId() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    int getCat() const { return _cat; }
    void setCat(int cat) { _cat = cat; }

    const std::string& getTitle() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    const std::string& getCover() const { return _cover; }
    void setCover(std::string cover) { _cover = std::move(cover); }

    const std::string& getDesc() const { return _desc; }
    void setDesc(std::string desc) { _desc = std::move(desc); }

    int getFlag() const { return _flag; }
    void setFlag(int flag) { _flag = flag; }

    // Not part of RECOMMEND_FIELDS, so reading a reply leaves it at 0.
    int getPosition() const { return _position; }
    void setPosition(int position) { _position = position; }

private:
    std::string _id;
    // A new record starts at 0, but RECOMMEND_FIELDS stores -1 when "cat" is missing; the same
    // holds for the flag.
    int _cat = 0;
    std::string _title;
    std::string _cover;
    std::string _desc;
    int _flag = 0;
    int _position = 0;
};
