/*
 * Holds one ranking tile as plain values with no checks in the setters. The string getters return
 * references into the record, so a caller that outlives it, or calls the setter again, needs its
 * own copy.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// A ranking tile of the home screen.
class Rank : public engine::Ref {
public:
    static Rank* create();
    Rank() = default;
    ~Rank() override;
    bool init() { return true; }

    int getId() const { return _id; }
    void setId(int id) { _id = id; }

    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    const std::string& getCover() const { return _cover; }
    void setCover(std::string cover) { _cover = std::move(cover); }

    const std::string& getUptime() const { return _uptime; }
    void setUptime(std::string uptime) { _uptime = std::move(uptime); }

    // RANK_FIELDS has no row for the position, so a tile fresh from the reader has 0 until
    // setPosition is called.
    int getPosition() const { return _position; }
    void setPosition(int position) { _position = position; }

private:
    // An integer, unlike Recommend's string id; a reply that sends it as a string reads as 0.
    int _id = 0;
    std::string _name;
    std::string _cover;
    std::string _uptime;
    int _position = 0;
};
