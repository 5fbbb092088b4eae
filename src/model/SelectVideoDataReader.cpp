#include "model/SelectVideoDataReader.h"

#include "engine/base/Log.h"
#include "model/JsonReading.h"

using namespace json_reading;

SelectVideoData* SelectVideoDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* videoData = new SelectVideoData();
    videoData->setCount(getInt(*data, "count", -1));
    engine::log("SelectVideoDataReader data=%d", videoData->getCount());
    for (const Value& entry : elementsOf(*data, "list")) {
        auto* video = appendNew(videoData, &SelectVideoData::addVideoList);
        video->setId(getString(entry, "id"));
        video->setCat(getInt(entry, "cat", -1));
        video->setTitle(getString(entry, "title"));
        video->setCover(getString(entry, "cover"));
        video->setScore(getString(entry, "score"));
        video->setYear(getString(entry, "year"));
        video->setUpinfo(getString(entry, "upinfo"));
        video->setFinish(getInt(entry, "finish", -1));
        video->setArea(getStringList(entry, "area"));
    }
    return videoData;
}
