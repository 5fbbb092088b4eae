/*
 * Stores a tag's id, name and category, from which the channel screen builds a tab and requests
 * its videos.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// One tag of a channel.
class VideoTab : public engine::Ref {
public:
    static VideoTab* create();
    VideoTab() = default;
    ~VideoTab() override;
    bool init() { return true; }

    int getTagId() const { return _tagId; }
    void setTagId(int tagId) { _tagId = tagId; }

    const std::string& getTagName() const { return _tagName; }
    void setTagName(std::string tagName) { _tagName = std::move(tagName); }

    int getCat() const { return _cat; }
    void setCat(int cat) { _cat = cat; }

private:
    int _tagId = -1;
    std::string _tagName;
    // The channel screen adopts the first tab's value while its own category is still -1.
    int _cat = -1;
};
