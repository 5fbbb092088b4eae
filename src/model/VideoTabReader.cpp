#include "model/VideoTabReader.h"

#include "engine/base/Log.h"
#include "model/JsonReading.h"

using namespace json_reading;

engine::Vector<VideoTab*> VideoTabReader::paserJson(const std::string& text) {
    engine::log("tab data = %s", text.c_str());
    engine::Vector<VideoTab*> tabs;
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data || !data->IsArray()) return tabs;

    tabs.reserve(data->Size());
    for (const Value* entry = data->Begin(); entry != data->End(); ++entry) {
        auto* tab = new VideoTab();
        tabs.pushBack(tab);
        tab->release();
        tab->setTagId(getInt(*entry, "tagId", -1));
        tab->setTagName(getString(*entry, "tagName"));
        tab->setCat(getInt(*entry, "cat", -1));
        engine::log("setCat = %d", tab->getCat());
    }
    return tabs;
}
