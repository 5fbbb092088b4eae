#include "model/DetailDataReader.h"

#include "model/JsonReading.h"

using namespace json_reading;

namespace {

// The string elements of the array under key, in order, with separator between two of them.
// Elements of another type are left out rather than shown as empty names.
template <size_t N>
std::string joined(const Value& object, const char (&key)[N], const char* separator) {
    std::string text;
    bool first = true;
    for (const Value& element : elementsOf(object, key)) {
        if (!element.IsString()) continue;
        if (!first) text += separator;
        text.append(element.GetString(), element.GetStringLength());
        first = false;
    }
    return text;
}

// The six fields that every quality of a play source shares.
struct SourceTemplate {
    std::string name, site, upinfo, defaultPlaylink, xstm, xstmExt;

    explicit SourceTemplate(const Value& source)
        : name(getString(source, "name")),
          site(getString(source, "site")),
          upinfo(getString(source, "upinfo")),
          defaultPlaylink(getString(source, "defaultPlaylink")),
          xstm(getString(source, "xstm")),
          xstmExt(getString(source, "xstmExt")) {}

    void fill(SiteData* entry) const {
        entry->setName(name);
        entry->setSite(site);
        entry->setUpinfo(upinfo);
        entry->setDefaultPlaylink(defaultPlaylink);
        entry->setXstm(xstm);
        entry->setXstmExt(xstmExt);
    }
};

void readSources(const Value& data, DetailData* detail) {
    for (const Value& source : elementsOf(data, "sites")) {
        SourceTemplate shared(source);
        // The cloud-disk source is one entry of its own, without qualities.
        if (shared.site == "yunpan") {
            detail->setHasYunpan(true);
            shared.fill(appendNew(detail, &DetailData::addSite));
            continue;
        }
        for (const Value& quality : elementsOf(source, "quality")) {
            auto* entry = appendNew(detail, &DetailData::addSite);
            shared.fill(entry);
            entry->setQName(getString(quality, "name"));
            entry->setQKey(getString(quality, "key"));
            entry->setQDefault(getInt(quality, "default", 0));
        }
    }
}

}  // namespace

DetailData* DetailDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* detail = new DetailData();
    detail->setId(getString(*data, "id"));
    detail->setCat(getInt(*data, "cat", -1));
    detail->setTitle(getString(*data, "title"));
    detail->setCover(getString(*data, "cover"));
    detail->setWord(getString(*data, "word"));
    detail->setScore(getString(*data, "score"));
    detail->setUpinfo(getString(*data, "upinfo"));
    detail->setSerieCount(getInt(*data, "serieCount", 0));
    detail->setRemind(getString(*data, "remind"));
    detail->setDuration(getInt(*data, "duration", 0));
    detail->setYear(getString(*data, "year"));
    detail->setVip(getString(*data, "vip", "false"));

    detail->setActor(joined(*data, "actor", "/"));
    detail->setDirector(joined(*data, "director", "/"));
    detail->setMoviecat(joined(*data, "moviecat", "、"));
    detail->setArea(joined(*data, "area", "、"));

    for (const Value& entry : elementsOf(*data, "extData")) {
        auto* relate = appendNew(detail, &DetailData::addRelateData);
        relate->setId(getString(entry, "id"));
        relate->setCat(getInt(entry, "cat", -1));
        relate->setTitle(getString(entry, "title"));
        relate->setCover(getString(entry, "cover"));
        relate->setScore(getString(entry, "score"));
        relate->setUpinfo(getString(entry, "upinfo"));
        relate->setFinish(getInt(entry, "finish", 0));
    }
    readSources(*data, detail);
    return detail;
}
