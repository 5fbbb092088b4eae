/*
 * Reads the six JSON files of a catalogue directory into memory and then answers lookups on them
 * by id, category or path. Each reader parses one file, checks the entries it uses and turns video
 * ids into positions in videos_ through videoById_, so the videos must be read before whatever
 * lists them. A wrong entry throws BadCatalogue from any depth, and load() turns that into an
 * error text and an empty catalogue. Once the files are in, index() derives the per-category data
 * that searches need, and the remaining methods only read.
 */
#include "content/Catalogue.h"

#include "content/PictureMaker.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace content {

namespace {

// Loading stops at the first wrong entry with a message naming it; the exception never leaves load().
struct BadCatalogue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = rapidjson::Value;

// The result points into the parsed document, so it must not outlive the caller's Document. The
// object check comes first because RapidJSON asserts when FindMember is called on another type.
const Value& member(const Value& object, const char* key, const std::string& where) {
    if (!object.IsObject()) throw BadCatalogue(where + ": expected an object");
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) throw BadCatalogue(where + ": missing \"" + key + "\"");
    return it->value;
}

// Copies the text by its length, so a zero byte inside it survives and the value stays usable
// after the document is gone.
std::string text(const Value& object, const char* key, const std::string& where) {
    const Value& v = member(object, key, where);
    if (!v.IsString()) throw BadCatalogue(where + ": \"" + key + "\" must be a string");
    return std::string(v.GetString(), v.GetStringLength());
}

// A number written as 3.0 or one beyond the int range, such as 2147483648, is refused rather than
// rounded or wrapped.
int integer(const Value& object, const char* key, const std::string& where) {
    const Value& v = member(object, key, where);
    if (!v.IsInt()) throw BadCatalogue(where + ": \"" + key + "\" must be a 32-bit integer");
    return v.GetInt();
}

const Value& array(const Value& object, const char* key, const std::string& where) {
    const Value& v = member(object, key, where);
    if (!v.IsArray()) throw BadCatalogue(where + ": \"" + key + "\" must be an array");
    return v;
}

std::vector<std::string> texts(const Value& object, const char* key, const std::string& where) {
    std::vector<std::string> out;
    for (const Value& v : array(object, key, where).GetArray()) {
        if (!v.IsString()) throw BadCatalogue(where + ": \"" + key + "\" must hold strings");
        out.emplace_back(v.GetString(), v.GetStringLength());
    }
    return out;
}

// Binary mode keeps the bytes as they are on disk, so the byte offset in a parse error matches the
// file. An empty file gives an empty string, which parse() then reports.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadCatalogue(path + ": cannot be read (is --catalogue the catalogue directory?)");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Parses without modifying or keeping the input: the document holds its own copies, so the string
// may go away afterwards. A root that is not an object passes here and is caught by the first
// member() call.
void parse(rapidjson::Document& doc, const std::string& json, const char* file) {
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError())
        throw BadCatalogue(std::string(file) + ": " + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                           std::to_string(doc.GetErrorOffset()));
}

// Positions count from zero: "videos.json entry 0" is the first one.
std::string at(const char* file, size_t index) { return std::string(file) + " entry " + std::to_string(index); }

}  // namespace

// Starts from an empty catalogue, so a second load replaces the first and pointers handed out
// earlier become invalid. The error text is written only on failure.
bool Catalogue::load(const std::string& dir, std::string& error) {
    *this = Catalogue();
    try {
        // The order matters. Channels can generate further videos, so ranks and topics may name
        // generated ones, while "related" lists in videos.json cannot. The home lists take
        // pointers to channels and rankings and must wait until those vectors have stopped
        // growing; index() needs the complete set of videos, channels and filters.
        readVideos(readFile(dir + "/videos.json"));
        readChannels(readFile(dir + "/channels.json"));
        readFilters(readFile(dir + "/filters.json"));
        readRanks(readFile(dir + "/ranks.json"));
        readTopics(readFile(dir + "/topics.json"));
        readHome(readFile(dir + "/home.json"));
        index();
    } catch (const BadCatalogue& e) {
        error = e.what();
        *this = Catalogue();
        return false;
    }
    return true;
}

// The strict counterpart of video() for use while loading: an unknown id throws. It returns a
// position rather than a pointer because videos_ may still grow and move its elements.
size_t Catalogue::videoIndex(const std::string& id, const std::string& where) const {
    auto it = videoById_.find(id);
    if (it == videoById_.end()) throw BadCatalogue(where + ": unknown video \"" + id + "\"");
    return it->second;
}

// Checks a picture address while loading, so one that cannot be drawn fails the start instead of a
// later request. Relative addresses go into the set that ContentService consults before it draws a
// picture; repeated ones collapse into one.
void Catalogue::notePicture(const std::string& address, const std::string& where) {
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return;  // served elsewhere
    if (!PictureMaker::canMake(address))
        throw BadCatalogue(where + ": picture \"" + address +
                           "\" is neither an absolute URL nor /img/<kind>/<name>.jpg|png of a known kind");
    pictures_.insert(address);
}

void Catalogue::readVideos(const std::string& json) {
    rapidjson::Document doc;
    parse(doc, json, "videos.json");
    const Value& list = array(doc, "videos", "videos.json");
    // Related ids may name videos further down the file, so they are held back until the whole
    // list is read. Entry i here belongs to videos_[i], which relies on videos_ being empty at the
    // start and on one push per entry.
    std::vector<std::vector<std::string>> related;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = at("videos.json", i);
        const Value& o = list[i];
        Video v;
        v.id = text(o, "id", where);
        v.cat = integer(o, "cat", where);
        v.title = text(o, "title", where);
        v.cover = text(o, "cover", where);
        v.score = text(o, "score", where);
        v.year = text(o, "year", where);
        v.upinfo = text(o, "upinfo", where);
        v.finish = integer(o, "finish", where);
        v.desc = text(o, "desc", where);
        v.duration = integer(o, "duration", where);
        v.link = text(o, "link", where);
        v.xstmExt = text(o, "xstmExt", where);
        v.word = text(o, "word", where);
        v.remind = text(o, "remind", where);
        v.serieCount = integer(o, "serieCount", where);
        v.actor = texts(o, "actor", where);
        v.director = texts(o, "director", where);
        v.moviecat = texts(o, "moviecat", where);
        v.area = texts(o, "area", where);
        v.vip = text(o, "vip", where);
        v.hot = integer(o, "hot", where);
        const Value& sites = array(o, "sites", where);
        for (rapidjson::SizeType s = 0; s < sites.Size(); ++s) {
            const std::string siteWhere = where + " site " + std::to_string(s);
            const Value& so = sites[s];
            Site site;
            site.name = text(so, "name", siteWhere);
            site.site = text(so, "site", siteWhere);
            site.upinfo = text(so, "upinfo", siteWhere);
            site.defaultPlaylink = text(so, "defaultPlaylink", siteWhere);
            site.xstm = text(so, "xstm", siteWhere);
            site.xstmExt = text(so, "xstmExt", siteWhere);
            // The flag keeps a missing "quality" apart from an empty list. HasMember needs an
            // object, which the text() calls above have already established.
            site.hasQuality = so.HasMember("quality");
            if (site.hasQuality) {
                const Value& qualities = array(so, "quality", siteWhere);
                for (rapidjson::SizeType q = 0; q < qualities.Size(); ++q) {
                    const std::string qWhere = siteWhere + " quality " + std::to_string(q);
                    site.quality.push_back({text(qualities[q], "name", qWhere), text(qualities[q], "key", qWhere),
                                            integer(qualities[q], "default", qWhere)});
                }
            }
            v.sites.push_back(std::move(site));
        }
        related.push_back(texts(o, "related", where));
        // Optional: without it the video stays searchable, the default in Video.
        if (o.HasMember("search")) {
            if (!o["search"].IsBool()) throw BadCatalogue(where + ": \"search\" must be true or false");
            v.searchable = o["search"].GetBool();
        }
        // The position is recorded before the push, when size() is still the index the video is
        // about to get.
        if (!videoById_.emplace(v.id, videos_.size()).second) throw BadCatalogue(where + ": duplicate id " + v.id);
        notePicture(v.cover, where);
        videos_.push_back(std::move(v));
    }
    for (size_t i = 0; i < videos_.size(); ++i)
        for (const auto& id : related[i]) videos_[i].related.push_back(videoIndex(id, at("videos.json", i)));
}

// A tag of many short videos described by a few lists rather than committed line by line. The
// videos come out the same on every start: SplitMix64 from the entry's seed, reduced by modulo.
void Catalogue::generateVideos(const Value& entry, Tag& tag, const std::string& where) {
    const int count = integer(entry, "count", where), firstId = integer(entry, "firstId", where);
    // A negative seed is allowed: the conversion wraps it to a large unsigned value, which is as
    // good a starting state.
    uint64_t state = uint64_t(integer(entry, "seed", where));
    const std::vector<std::string> heads = texts(entry, "heads", where), tails = texts(entry, "tails", where),
                                   descs = texts(entry, "descs", where), genres = texts(entry, "genres", where);
    // Testing count first keeps INT_MAX - count from overflowing. With count 1000000 the highest
    // firstId accepted is 2146483647, so firstId + k below stays within int.
    if (count < 0 || count > 1000000 || firstId < 0 || firstId > INT_MAX - count)
        throw BadCatalogue(where + ": \"count\" or \"firstId\" out of range");
    // The list sizes are used as divisors below, so an empty list would divide by zero.
    if (heads.empty() || tails.empty() || descs.empty() || genres.empty())
        throw BadCatalogue(where + ": \"heads\", \"tails\", \"descs\" and \"genres\" must not be empty");
    // Returns 0 to n - 1 and advances the shared state by one step. The number and order of the
    // draws per video are therefore part of the result: adding, removing or moving one changes the
    // videos that follow.
    auto below = [&state](size_t n) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return size_t((z ^ (z >> 31)) % n);
    };
    const size_t combos = heads.size() * tails.size();
    videos_.reserve(videos_.size() + size_t(count));
    tag.videos.reserve(tag.videos.size() + size_t(count));
    for (int k = 0; k < count; ++k) {
        const size_t n = size_t(k);
        Video v;
        v.id = std::to_string(firstId + k);
        v.cat = tag.cat;
        // Heads advance fastest, and the tail changes after each full round of heads. With 3 heads
        // and 2 tails, k = 0 to 2 use tail 0, k = 3 to 5 use tail 1, and k = 6 starts over.
        v.title = heads[n % heads.size()] + tails[(n / heads.size()) % tails.size()];
        // Numbers the repeats once the combinations run out: with 6 combinations, k = 0 to 5 get
        // no suffix and k = 6 gets 6 / 6 + 1 = 2.
        if (n >= combos) v.title += " 第" + std::to_string(n / combos + 1) + "弹";
        v.cover = "/img/still/" + v.id + ".jpg";
        // This and the site addresses below have the shape isPlayPath() recognises: the id
        // directly after "/play/", ended by "." or "/".
        v.link = "/play/" + v.id + ".m3u8";
        v.xstmExt = "vid=" + v.id + ";src=list";
        v.desc = v.title + "，" + descs[below(descs.size())];
        v.word = v.desc;
        // Gives 30 to 599; the draws below give 1000 to 99999 for hot and 2022 to 2026 for year.
        v.duration = 30 + int(below(570));
        v.hot = 1000 + int(below(99000));
        v.year = std::to_string(2026 - int(below(5)));
        v.moviecat = {genres[below(genres.size())]};
        v.area = {"内地"};
        v.serieCount = 1;
        v.finish = 1;
        Site site;
        site.name = "兰亭视频";
        site.site = "lanting";
        site.defaultPlaylink = "/play/" + v.id + "/lanting.html";
        site.xstm = "/play/" + v.id + "/lanting.m3u8";
        site.xstmExt = "vid=" + v.id + ";site=lanting";
        site.hasQuality = true;
        site.quality = {{"标清", "sd", 0}, {"高清", "hd", 1}};
        v.sites.push_back(std::move(site));
        // Catches a generated id that meets one from videos.json or from another tag's range.
        if (!videoById_.emplace(v.id, videos_.size()).second) throw BadCatalogue(where + ": duplicate id " + v.id);
        notePicture(v.cover, where);
        tag.videos.push_back(videos_.size());
        videos_.push_back(std::move(v));
    }
}

void Catalogue::readChannels(const std::string& json) {
    rapidjson::Document doc;
    parse(doc, json, "channels.json");
    const Value& list = array(doc, "channels", "channels.json");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = at("channels.json", i);
        const Value& o = list[i];
        Channel c;
        c.channelId = text(o, "channelId", where);
        c.channelName = text(o, "channelName", where);
        c.isMini = integer(o, "isMini", where);
        c.cat = integer(o, "cat", where);
        c.background = text(o, "background", where);
        c.icon = text(o, "icon", where);
        notePicture(c.background, where);
        notePicture(c.icon, where);
        for (const Value& t : array(o, "tags", where).GetArray()) {
            Tag tag;
            tag.tagId = integer(t, "tagId", where);
            tag.tagName = text(t, "tagName", where);
            tag.cat = integer(t, "cat", where);
            // Listed videos precede the generated ones in the tag. They are resolved first, so
            // this list can name videos generated by earlier tags but not by its own.
            for (const auto& id : texts(t, "videos", where)) tag.videos.push_back(videoIndex(id, where));
            if (t.HasMember("generate")) generateVideos(t["generate"], tag, where + " tag " + std::to_string(tag.tagId));
            // Tag ids must be unique across channels, since tag() looks them up without a channel.
            // Neither the channel nor the tag is stored yet, so both sizes are the positions they
            // will get: the second tag of the first channel is recorded as (0, 1).
            if (!tagById_.emplace(tag.tagId, std::make_pair(channels_.size(), c.tags.size())).second)
                throw BadCatalogue(where + ": duplicate tag id " + std::to_string(tag.tagId));
            c.tags.push_back(std::move(tag));
        }
        // The new channel is not in channels_ yet, so a hit here is an earlier one with the same
        // id.
        if (channel(c.channelId)) throw BadCatalogue(where + ": duplicate channel id " + c.channelId);
        channels_.push_back(std::move(c));
    }
}

void Catalogue::readFilters(const std::string& json) {
    rapidjson::Document doc;
    parse(doc, json, "filters.json");
    const Value& list = array(doc, "filters", "filters.json");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = at("filters.json", i);
        const Value& o = list[i];
        // The braces fill Filter by position, so the order must follow its fields: sort, cate,
        // area, year.
        Filter f{texts(o, "sort", where), texts(o, "cate", where), texts(o, "area", where), texts(o, "year", where)};
        if (!filters_.emplace(integer(o, "channelId", where), std::move(f)).second)
            throw BadCatalogue(where + ": duplicate channelId");
    }
}

void Catalogue::readRanks(const std::string& json) {
    rapidjson::Document doc;
    parse(doc, json, "ranks.json");
    const Value& list = array(doc, "ranks", "ranks.json");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = at("ranks.json", i);
        const Value& o = list[i];
        Ranking r;
        r.id = integer(o, "id", where);
        r.name = text(o, "name", where);
        r.title = text(o, "title", where);
        r.cover = text(o, "cover", where);
        r.uptime = text(o, "uptime", where);
        r.channelId = integer(o, "channelId", where);
        r.cat = integer(o, "cat", where);
        // Keeps the order of the file; a video listed twice stays twice.
        for (const auto& id : texts(o, "videos", where)) r.videos.push_back(videoIndex(id, where));
        notePicture(r.cover, where);
        if (ranking(r.id)) throw BadCatalogue(where + ": duplicate id");
        rankings_.push_back(std::move(r));
    }
}

void Catalogue::readTopics(const std::string& json) {
    rapidjson::Document doc;
    parse(doc, json, "topics.json");
    const Value& list = array(doc, "topics", "topics.json");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = at("topics.json", i);
        const Value& o = list[i];
        Topic t;
        t.id = integer(o, "id", where);
        t.title = text(o, "title", where);
        for (const Value& e : array(o, "entries", where).GetArray()) {
            TopicEntry entry{videoIndex(text(e, "video", where), where), text(e, "intr", where), text(e, "img", where)};
            notePicture(entry.img, where);
            t.entries.push_back(std::move(entry));
        }
        if (topic(t.id)) throw BadCatalogue(where + ": duplicate id");
        topics_.push_back(std::move(t));
    }
}

void Catalogue::readHome(const std::string& json) {
    rapidjson::Document doc;
    parse(doc, json, "home.json");
    liveSwitch_ = text(doc, "switch", "home.json");
    const Value& recom = array(doc, "recom", "home.json");
    for (rapidjson::SizeType i = 0; i < recom.Size(); ++i) {
        const std::string where = at("home.json recom", i);
        const Value& o = recom[i];
        // The id is stored as text without a lookup, so a recommendation need not name a video of
        // the catalogue.
        Recommendation r{text(o, "id", where),    integer(o, "cat", where), text(o, "title", where),
                         text(o, "cover", where), text(o, "desc", where),   integer(o, "flag", where)};
        notePicture(r.cover, where);
        recommendations_.push_back(std::move(r));
    }
    for (const auto& id : texts(doc, "channels", "home.json")) {
        const Channel* c = channel(id);
        if (!c) throw BadCatalogue("home.json: unknown channel \"" + id + "\"");
        homeChannels_.push_back(c);
    }
    for (const Value& v : array(doc, "ranks", "home.json").GetArray()) {
        // An entry that is not an integer takes the same path as an unknown id and gets the same
        // message.
        const Ranking* r = v.IsInt() ? ranking(v.GetInt()) : nullptr;
        if (!r) throw BadCatalogue("home.json: \"ranks\" must list ranking ids of ranks.json");
        homeRankings_.push_back(r);
    }
}

void Catalogue::index() {
    // Positions are added in ascending order, so each category lists its videos in catalogue
    // order.
    for (size_t i = 0; i < videos_.size(); ++i)
        if (videos_[i].searchable) categories_[videos_[i].cat].videos.push_back(i);
    // The part after the first "_" is what a client sends; "all" and "other" are not values of a video.
    auto values = [](const std::vector<std::string>& entries, std::set<std::string>& into) {
        for (const auto& e : entries) {
            const size_t cut = e.find('_');
            // Only the first "_" separates: "1_a_b" gives "a_b", and an entry without one is taken
            // whole.
            const std::string value = cut == std::string::npos ? e : e.substr(cut + 1);
            if (value != "all" && value != "other") into.insert(value);
        }
    };
    for (const Channel& c : channels_) {
        // Filters are keyed by number but channels carry text ids, hence the conversion: "12"
        // finds filter 12. Text that does not start with a number converts to 0.
        auto f = filters_.find(std::atoi(c.channelId.c_str()));
        if (f == filters_.end()) continue;
        // Creates the entry if the category has no searchable video. Channels sharing a category
        // add to the same entry, so it holds the union of what they offer.
        CategoryIndex& cat = categories_[c.cat];
        values(f->second.cate, cat.offeredGenres);
        values(f->second.area, cat.offeredAreas);
        std::set<std::string> years;
        values(f->second.year, years);
        for (const auto& y : years) {
            const int year = std::atoi(y.c_str());
            // Zero means no year seen yet. Values that are not years convert to 0 and are skipped,
            // so offering 2024 and 2019 leaves 2019, and a category without years stays at 0.
            if (year > 0 && (cat.earliestOfferedYear == 0 || year < cat.earliestOfferedYear))
                cat.earliestOfferedYear = year;
        }
    }
}

// The pointer stays good until the next load(), as nothing adds videos after loading.
const Catalogue::Video* Catalogue::video(const std::string& id) const {
    auto it = videoById_.find(id);
    return it == videoById_.end() ? nullptr : &videos_[it->second];
}

// A linear scan that sees whatever has been read so far, which readChannels() uses to detect
// duplicates.
const Catalogue::Channel* Catalogue::channel(const std::string& channelId) const {
    for (const Channel& c : channels_)
        if (c.channelId == channelId) return &c;
    return nullptr;
}

// The owner is written only when the tag is found; on null it keeps the caller's value.
const Catalogue::Tag* Catalogue::tag(int tagId, const Channel** owner) const {
    auto it = tagById_.find(tagId);
    if (it == tagById_.end()) return nullptr;
    const Channel& c = channels_[it->second.first];
    if (owner) *owner = &c;
    return &c.tags[it->second.second];
}

const Catalogue::Filter* Catalogue::filter(int channelId) const {
    auto it = filters_.find(channelId);
    return it == filters_.end() ? nullptr : &it->second;
}

const Catalogue::Ranking* Catalogue::ranking(int id) const {
    for (const Ranking& r : rankings_)
        if (r.id == id) return &r;
    return nullptr;
}

const Catalogue::Topic* Catalogue::topic(int id) const {
    for (const Topic& t : topics_)
        if (t.id == id) return &t;
    return nullptr;
}

// Null when the category has neither a searchable video nor a channel with a filter.
const Catalogue::CategoryIndex* Catalogue::category(int cat) const {
    auto it = categories_.find(cat);
    return it == categories_.end() ? nullptr : &it->second;
}

bool Catalogue::isPlayPath(const std::string& path) const {
    static const std::string prefix = "/play/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    // The id runs to the first "." or "/": "/play/123.m3u8" and "/play/123/x.html" both give
    // "123". A bare "/play/123" has no terminator and is refused.
    const size_t end = path.find_first_of("./", prefix.size());
    if (end == std::string::npos) return false;
    return video(path.substr(prefix.size(), end - prefix.size())) != nullptr;
}

}  // namespace content
