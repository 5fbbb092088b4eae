/*
 * Turns a channel's tag reply into a vector that owns its records.
 */
#include "model/VideoTabReader.h"

#include "engine/base/Log.h"
#include "model/FieldReading.h"

using namespace json_reading;

engine::Vector<VideoTab*> VideoTabReader::paserJson(const std::string& text) {
    engine::log("tab data = %s", text.c_str());
    engine::Vector<VideoTab*> tabs;
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    // Data that is not an array gives the same empty result as a failed reply.
    if (!data || !data->IsArray()) return tabs;

    tabs.reserve(data->Size());
    for (const Value& object : Elements{data->Begin(), data->End()}) {
        auto* record = new VideoTab();
        tabs.pushBack(record);
        // new gave one reference and pushBack added a second; dropping the first leaves the vector
        // as sole owner.
        record->release();
        VIDEO_TAB_FIELDS(READ_FIELD, READ_LIST)
        engine::log("setCat = %d", record->getCat());
    }
    return tabs;
}
