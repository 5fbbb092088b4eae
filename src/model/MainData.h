#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/Channel.h"
#include "model/Rank.h"
#include "model/Recommend.h"

// The home reply: live switch, channels, recommendations and rankings.
class MainData : public engine::Ref {
public:
    static MainData* create();
    MainData() = default;
    ~MainData() override;
    bool init() { return true; }

    int getLiveSwitch() const { return _liveSwitch; }
    void setLiveSwitch(int liveSwitch) { _liveSwitch = liveSwitch; }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<Channel*> getChannels() const { return _channels; }
    // Retains the entry; a null entry is ignored.
    void addChannel(Channel* entry) {
        if (entry) _channels.pushBack(entry);
    }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<Recommend*> getRecommend() const { return _recommend; }
    // Retains the entry; a null entry is ignored.
    void addRecommend(Recommend* entry) {
        if (entry) _recommend.pushBack(entry);
    }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<Rank*> getRank() const { return _rank; }
    // Retains the entry; a null entry is ignored.
    void addRank(Rank* entry) {
        if (entry) _rank.pushBack(entry);
    }

private:
    int _liveSwitch = 0;
    engine::Vector<Channel*> _channels;
    engine::Vector<Recommend*> _recommend;
    engine::Vector<Rank*> _rank;
};
