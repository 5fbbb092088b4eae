#include "model/TopicDataReader.h"

#include "engine/base/Log.h"
#include "model/JsonReading.h"

using namespace json_reading;

TopicData* TopicDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* topicData = new TopicData();
    topicData->setTitle(getString(*data, "title"));
    engine::log("video count = %d", getArrayLength(*data, "list", -1));
    for (const Value& entry : elementsOf(*data, "list")) {
        auto* video = appendNew(topicData, &TopicData::addTopicList);
        video->setId(getString(entry, "id"));
        video->setCat(getInt(entry, "cat", -1));
        video->setName(getString(entry, "name"));
        video->setIntr(getString(entry, "intr"));
        video->setScore(getString(entry, "score"));
        video->setImg(getString(entry, "img"));
    }
    return topicData;
}
