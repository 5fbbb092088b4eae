/*
 * Builds a TopicData from a topic reply once openReply() has accepted it, with fill() covering one
 * TopicList entry.
 */
#include "model/TopicDataReader.h"

#include "engine/base/Log.h"
#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {TOPIC_DATA_CAPS(LIST_CAP)};

void fill(TopicList* record, const Value& object) { TOPIC_LIST_FIELDS(READ_FIELD, READ_LIST) }

}  // namespace

TopicData* TopicDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new TopicData();
    const Value& object = *data;
    // Measured on the JSON itself, so it does not depend on how many entries the record keeps.
    engine::log("video count = %d", getArrayLength(object, "list", -1));
    TOPIC_DATA_FIELDS(READ_FIELD, READ_LIST)
    return record;
}
