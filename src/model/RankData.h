#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/RankList.h"

// One ranking with its videos.
class RankData : public engine::Ref {
public:
    static RankData* create();
    RankData() = default;
    ~RankData() override;
    bool init() { return true; }

    int getChannelId() const { return _channelId; }
    void setChannelId(int channelId) { _channelId = channelId; }

    int getCat() const { return _cat; }
    void setCat(int cat) { _cat = cat; }

    std::string getTitle() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    std::string getCover() const { return _cover; }
    void setCover(std::string cover) { _cover = std::move(cover); }

    std::string getUptime() const { return _uptime; }
    void setUptime(std::string uptime) { _uptime = std::move(uptime); }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<RankList*> getRankList() const { return _list; }
    // Retains the entry; a null entry is ignored.
    void addRankList(RankList* entry) {
        if (entry) _list.pushBack(entry);
    }

private:
    int _channelId = 0;
    int _cat = 0;
    std::string _title;
    std::string _cover;
    std::string _uptime;
    engine::Vector<RankList*> _list;
};
