/*
 * Stores what a topic page knows about a video, moving each text in through its setter. Text
 * getters return references into the record, so copy a string that must outlive the record or the
 * next call of its setter.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// One video of a topic.
class TopicList : public engine::Ref {
public:
    static TopicList* create();
    TopicList() = default;
    ~TopicList() override;
    bool init() { return true; }

    const std::string& getId() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    int getCat() const { return _cat; }
    void setCat(int cat) { _cat = cat; }

    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    const std::string& getIntr() const { return _intr; }
    void setIntr(std::string intr) { _intr = std::move(intr); }

    const std::string& getImg() const { return _img; }
    void setImg(std::string img) { _img = std::move(img); }

    const std::string& getScore() const { return _score; }
    void setScore(std::string score) { _score = std::move(score); }

private:
    std::string _id;
    // Remains -1 until set, which keeps an unset value apart from 0.
    int _cat = -1;
    std::string _name;
    std::string _intr;
    std::string _img;
    std::string _score;
};
