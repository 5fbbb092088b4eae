/*
 * Parses the home reply and expands the row tables into setter calls and loops that build its
 * recommendations, channels and rankings.
 */
#include "model/MainDataReader.h"

#include "engine/base/Log.h"
#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {MAIN_DATA_CAPS(LIST_CAP)};

void fill(Recommend* record, const Value& object) { RECOMMEND_FIELDS(READ_FIELD, READ_LIST) }
void fill(Channel* record, const Value& object) { CHANNEL_FIELDS(READ_FIELD, READ_LIST) }
void fill(Rank* record, const Value& object) {
    RANK_FIELDS(READ_FIELD, READ_LIST)
    engine::log("rank = %s", record->getCover().c_str());
}

}  // namespace

MainData* MainDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new MainData();
    const Value& object = *data;
    // The switch must arrive as a string: "1" gives 1, but a bare number 1 falls back to "" and
    // gives 0.
    MAIN_DATA_FIELDS(READ_FIELD, READ_LIST)
    return record;
}
