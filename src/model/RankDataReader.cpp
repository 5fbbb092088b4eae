#include "model/RankDataReader.h"

#include "engine/base/Log.h"
#include "model/JsonReading.h"

using namespace json_reading;

RankData* RankDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* rankData = new RankData();
    rankData->setTitle(getString(*data, "title"));
    rankData->setChannelId(getInt(*data, "channelId", 0));
    rankData->setCat(getInt(*data, "cat", 0));
    rankData->setCover(getString(*data, "cover"));
    rankData->setUptime(getString(*data, "uptime"));
    engine::log("video count = %d", getArrayLength(*data, "list", -1));
    for (const Value& entry : elementsOf(*data, "list")) {
        auto* video = appendNew(rankData, &RankData::addRankList);
        video->setId(getString(entry, "id"));
        video->setCat(getInt(entry, "cat", -1));
        video->setFinish(getInt(entry, "finish", 0));
        video->setTitle(getString(entry, "title"));
        video->setCover(getString(entry, "cover"));
        video->setScore(getString(entry, "score"));
        video->setUpinfo(getString(entry, "upinfo"));
    }
    return rankData;
}
