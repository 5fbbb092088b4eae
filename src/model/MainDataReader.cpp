#include "model/MainDataReader.h"

#include "engine/base/Log.h"
#include "model/JsonReading.h"

using namespace json_reading;

MainData* MainDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* mainData = new MainData();
    // "switch" comes as text; read it the way a decimal parse of its leading digits would.
    mainData->setLiveSwitch(leadingInt(getString(*data, "switch")));

    for (const Value& entry : elementsOf(*data, "recom")) {
        auto* recommend = appendNew(mainData, &MainData::addRecommend);
        recommend->setId(getString(entry, "id"));
        recommend->setCat(getInt(entry, "cat", -1));
        recommend->setFlag(getInt(entry, "flag", -1));
        recommend->setTitle(getString(entry, "title"));
        recommend->setCover(getString(entry, "cover"));
        recommend->setDesc(getString(entry, "desc"));
    }
    for (const Value& entry : elementsOf(*data, "channellist")) {
        auto* channel = appendNew(mainData, &MainData::addChannel);
        channel->setChannelId(getString(entry, "channelId"));
        channel->setIsMini(getInt(entry, "isMini", -1));
        channel->setBackground(getString(entry, "background"));
        channel->setIcon(getString(entry, "icon"));
        channel->setChannelName(getString(entry, "channelName"));
    }
    for (const Value& entry : elementsOf(*data, "rank")) {
        auto* rank = appendNew(mainData, &MainData::addRank);
        rank->setId(getInt(entry, "id", 0));
        rank->setName(getString(entry, "name"));
        rank->setCover(getString(entry, "cover"));
        rank->setUptime(getString(entry, "uptime"));
        engine::log("rank = %s", rank->getCover().c_str());
    }
    return mainData;
}
