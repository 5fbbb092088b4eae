/*
 * Converts the "data" array of a tag reply into a vector of VideoTab records that owns them.
 */
#include "model/VideoTabReader.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr size_t kLoggedLength = 4096;
constexpr ListCap kCaps[] = {VIDEO_TAB_CAPS(LIST_CAP)};

}  // namespace

engine::Vector<VideoTab*> VideoTabReader::paserJson(const std::string& text) {
    // A hostile reply may be megabytes long: its start says enough.
    engine::log("tab data = %.*s", static_cast<int>(std::min<size_t>(text.size(), kLoggedLength)), text.c_str());
    engine::Vector<VideoTab*> tabs;
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    // Data that is not an array gives the same empty list as a refused reply.
    if (!data || !data->IsArray()) return tabs;

    tabs.reserve(data->Size());
    for (const Value& object : Elements{data->Begin(), data->End()}) {
        if (!object.IsObject()) continue;
        auto* record = new VideoTab();
        // The vector retains the record, so the release() after it leaves the vector as sole
        // owner.
        tabs.pushBack(record);
        record->release();
        VIDEO_TAB_FIELDS(READ_FIELD, READ_LIST)
        engine::log("setCat = %d", record->getCat());
    }
    return tabs;
}
