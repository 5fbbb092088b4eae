/*
 * Parses one page of filter matches into a new SelectVideoData, with fill() as the step for a
 * single SelectVideoList entry.
 */
#include "model/SelectVideoDataReader.h"

#include "engine/base/Log.h"
#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {SELECT_VIDEO_DATA_CAPS(LIST_CAP)};

void fill(SelectVideoList* record, const Value& object) { SELECT_VIDEO_LIST_FIELDS(READ_FIELD, READ_LIST) }

}  // namespace

SelectVideoData* SelectVideoDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new SelectVideoData();
    const Value& object = *data;
    // Runs before the log line, which would otherwise print the default count of -1.
    SELECT_VIDEO_DATA_FIELDS(READ_FIELD, READ_LIST)
    engine::log("SelectVideoDataReader data=%d", record->getCount());
    return record;
}
