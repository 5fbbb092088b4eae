/*
 * Turns a filter reply into a SelectFilterData: openReply() checks the text first, then the field
 * macro fills a new record, using record and object by name.
 */
#include "model/SelectFilterDataReader.h"

#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {SELECT_FILTER_DATA_CAPS(LIST_CAP)};

}  // namespace

SelectFilterData* SelectFilterDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new SelectFilterData();
    const Value& object = *data;
    SELECT_FILTER_DATA_FIELDS(READ_FIELD, READ_LIST)
    return record;
}
