#include "model/DetailDataReader.h"

#include "model/FieldReading.h"

using namespace json_reading;

namespace {

constexpr ListCap kCaps[] = {DETAIL_DATA_CAPS(LIST_CAP)};

void fill(RelateData* record, const Value& object) { RELATE_DATA_FIELDS(READ_FIELD, READ_LIST) }

#define COPY_FIELD(Record, Kind, key, argument, Accessor) record->set##Accessor(source.get##Accessor());

void fillFromSource(SiteData* record, const Value& object) { SITE_DATA_FIELDS(READ_FIELD, SKIP_ROW) }
void fillFromSource(SiteData* record, const SiteData& source) { SITE_DATA_FIELDS(COPY_FIELD, SKIP_ROW) }
void fillFromQuality(SiteData* record, const Value& object) { SITE_DATA_FIELDS(SKIP_ROW, READ_FIELD) }

// A play source is a template, not an entry: it becomes one entry per quality, each a copy of the
// template with that quality's fields. The cloud-disk source is one entry of its own, without
// qualities.
void readSources(DetailData* detail, Elements sources) {
    for (const Value& element : sources) {
        if (!element.IsObject()) continue;
        SiteData source;
        fillFromSource(&source, element);
        if (source.getSite() == "yunpan") {
            detail->setHasYunpan(true);
            fillFromSource(appendNew(detail, &DetailData::addSite), source);
            continue;
        }
        for (const Value& quality : elementsOf(element, "quality")) {
            if (!quality.IsObject()) continue;
            SiteData* entry = appendNew(detail, &DetailData::addSite);
            fillFromSource(entry, source);
            fillFromQuality(entry, quality);
        }
    }
}

// The related videos are read like any list; the sources are expanded.
void readEntries(DetailData* detail, Elements entries, RelateData*) {
    for (const Value& element : entries) {
        if (element.IsObject()) fill(appendNew(detail, &DetailData::addRelateData), element);
    }
}
void readEntries(DetailData* detail, Elements sources, SiteData*) { readSources(detail, sources); }
#define READ_DETAIL_LIST(Owner, key, Element, add, get) \
    readEntries(record, elementsOf(object, key), static_cast<Element*>(nullptr));

}  // namespace

DetailData* DetailDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed, listCaps(kCaps));
    if (!data) return nullptr;

    auto* record = new DetailData();
    const Value& object = *data;
    DETAIL_DATA_FIELDS(READ_FIELD, READ_DETAIL_LIST)
    return record;
}
