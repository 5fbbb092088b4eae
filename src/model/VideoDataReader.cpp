/*
 * Makes a VideoData from one page of a tag's videos, returning null before any record is allocated
 * when openReply() yields no data.
 */
#include "model/VideoDataReader.h"

#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {VIDEO_DATA_CAPS(LIST_CAP)};

void fill(VideoList* record, const Value& object) { VIDEO_LIST_FIELDS(READ_FIELD, READ_LIST) }

}  // namespace

VideoData* VideoDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new VideoData();
    const Value& object = *data;
    VIDEO_DATA_FIELDS(READ_FIELD, READ_LIST)
    return record;
}
