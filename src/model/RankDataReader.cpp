/*
 * Parses a ranking reply and builds a RankData with one RankList per kept entry.
 */
#include "model/RankDataReader.h"

#include "engine/base/Log.h"
#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {RANK_DATA_CAPS(LIST_CAP)};

void fill(RankList* record, const Value& object) { RANK_LIST_FIELDS(READ_FIELD, READ_LIST) }

}  // namespace

RankData* RankDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new RankData();
    const Value& object = *data;
    // Counts what the parse kept, so 250 objects log 100; -1 means "list" is missing or not an
    // array.
    engine::log("video count = %d", getArrayLength(object, "list", -1));
    RANK_DATA_FIELDS(READ_FIELD, READ_LIST)
    return record;
}
