#include "model/SelectFilterDataReader.h"

#include "model/JsonReading.h"

using namespace json_reading;

SelectFilterData* SelectFilterDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* filter = new SelectFilterData();
    filter->setSort(getStringList(*data, "sort"));
    filter->setCate(getStringList(*data, "cate"));
    filter->setArea(getStringList(*data, "area"));
    filter->setYear(getStringList(*data, "year"));
    return filter;
}
