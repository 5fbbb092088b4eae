/*
 * Builds the JSON replies of the service from the catalogue. answer() takes a path and its parsed
 * query, serves the home data directly and finds other paths in the endpoint table; endpoint()
 * then picks the member function that writes the reply, and a prefix computed from the finished
 * JSON goes in front. The builders share one pattern: check the parameters, look the item up, then
 * write between begin() and finish(), or return failure() with a code and a message. The builders
 * are const and write into buffers of their own, so a call leaves no state in the object.
 */
#include "content/ReplyBuilder.h"

#include "content/Catalogue.h"
#include "net/EndpointCatalogue.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace content {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Video = Catalogue::Video;

// Values for the "error" member of a failed reply; 0 there means success, so codes must differ
// from it.
constexpr int kBadParameter = 1;
constexpr int kNotFound = 2;
constexpr int kDefaultPage = 40;

// The length is passed along, so a value with a zero byte inside is written whole instead of
// ending there.
void str(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), rapidjson::SizeType(value.size()));
}
void num(Writer& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}
void strings(Writer& w, const char* key, const std::vector<std::string>& values) {
    w.Key(key);
    w.StartArray();
    for (const auto& v : values) w.String(v.c_str(), rapidjson::SizeType(v.size()));
    w.EndArray();
}
// An address that starts with '/' is on this service and gets the base in front; an empty one or
// one with another start is written unchanged. The catalogue can thus hold paths that do not
// depend on the port.
void url(Writer& w, const char* key, const std::string& base, const std::string& address) {
    str(w, key, !address.empty() && address[0] == '/' ? base + address : address);
}

// Copies the text out, because the buffer is a local of the builder and is gone once that returns.
std::string text(const rapidjson::StringBuffer& sb) { return std::string(sb.GetString(), sb.GetSize()); }

// A complete reply without "data", such as {"error":2,"msg":"no such channel"}. It does not touch
// the HTTP status: answer() sends it with 200 like a success.
std::string failure(int code, const std::string& message) {
    rapidjson::StringBuffer sb;
    Writer w(sb);
    w.StartObject();
    num(w, "error", code);
    str(w, "msg", message);
    w.EndObject();
    return text(sb);
}

// Starts {"error":0,"data": — the caller writes the data value and closes with finish().
void begin(Writer& w) {
    w.StartObject();
    num(w, "error", 0);
    w.Key("data");
}
// Closes the outer object that begin() opened; by then the caller must have written exactly one
// complete value for "data".
std::string finish(Writer& w, const rapidjson::StringBuffer& sb) {
    w.EndObject();
    return text(sb);
}

// Missing is kept apart from Bad so that an optional parameter can fall back to its default while
// a malformed one still fails.
enum class Got { Missing, Bad, Ok };

// Null means the parameter was not sent, while a pointer to an empty string means it was sent
// without a value. The pointer leads into the query and lasts no longer than it does.
const std::string* param(const Query& query, const char* key) {
    auto it = query.find(key);
    return it == query.end() ? nullptr : &it->second;
}

// Decimal digits with an optional minus sign, within 32 bits; anything else is malformed.
Got intParam(const Query& query, const char* key, int& out) {
    const std::string* value = param(query, key);
    if (!value) return Got::Missing;
    const std::string& s = *value;
    size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    // Refuses an empty text and a lone "-". The limit of ten digits keeps strtoll far from
    // overflow, so the range check below can rely on its result.
    if (i == s.size() || s.size() - i > 10) return Got::Bad;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return Got::Bad;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // Ten digits can still exceed 32 bits: 2147483647 passes, 2147483648 does not.
    if (v < INT32_MIN || v > INT32_MAX) return Got::Bad;
    // `out` is written in this case only, so a caller can set a default before the call and keep
    // it when the parameter is missing.
    out = int(v);
    return Got::Ok;
}

// A required integer: on failure `error` holds the reply.
bool required(const Query& query, const char* key, int& out, std::string& error) {
    switch (intParam(query, key, out)) {
    case Got::Ok: return true;
    case Got::Missing: error = failure(kBadParameter, std::string("missing parameter ") + key); return false;
    case Got::Bad: break;
    }
    // Reached for Bad only; the other two cases have returned from the switch.
    error = failure(kBadParameter, std::string(key) + " must be a decimal integer");
    return false;
}

// bgn (default 0) and cnt (default 40, at most kMaxPage) of a paging request.
bool window(const Query& query, int& bgn, int& cnt, std::string& error) {
    // The defaults go in before parsing, since intParam() leaves them alone for a missing
    // parameter.
    bgn = 0;
    cnt = kDefaultPage;
    if (intParam(query, "bgn", bgn) == Got::Bad || bgn < 0) {
        error = failure(kBadParameter, "bgn must be a decimal integer of 0 or more");
        return false;
    }
    if (intParam(query, "cnt", cnt) == Got::Bad || cnt < 0) {
        error = failure(kBadParameter, "cnt must be a decimal integer of 0 or more");
        return false;
    }
    // A count above the limit is cut down, not refused, so the client gets a shorter page than it
    // asked for.
    cnt = std::min(cnt, ReplyBuilder::kMaxPage);
    return true;
}

// The entry of a tag page. Texts such as score and year stay strings in the JSON, while cat,
// finish and duration are numbers.
void listEntry(Writer& w, const Video& v, const std::string& base) {
    w.StartObject();
    str(w, "id", v.id);
    num(w, "cat", v.cat);
    str(w, "title", v.title);
    url(w, "cover", base, v.cover);
    str(w, "score", v.score);
    str(w, "year", v.year);
    str(w, "upinfo", v.upinfo);
    num(w, "finish", v.finish);
    str(w, "desc", v.desc);
    num(w, "duration", v.duration);
    url(w, "link", base, v.link);
    str(w, "xstmExt", v.xstmExt);
    w.EndObject();
}

// The short form of a video that rankings and related lists use.
void shortEntry(Writer& w, const Video& v, const std::string& base) {
    w.StartObject();
    str(w, "id", v.id);
    num(w, "cat", v.cat);
    str(w, "title", v.title);
    url(w, "cover", base, v.cover);
    str(w, "score", v.score);
    str(w, "upinfo", v.upinfo);
    num(w, "finish", v.finish);
    w.EndObject();
}

// The short form with year and area added, the area as an array because a video can have several.
void searchEntry(Writer& w, const Video& v, const std::string& base) {
    w.StartObject();
    str(w, "id", v.id);
    num(w, "cat", v.cat);
    str(w, "title", v.title);
    url(w, "cover", base, v.cover);
    str(w, "score", v.score);
    str(w, "year", v.year);
    strings(w, "area", v.area);
    str(w, "upinfo", v.upinfo);
    num(w, "finish", v.finish);
    w.EndObject();
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// True as soon as one value is on offer; an empty list of values gives false.
bool anyOffered(const std::vector<std::string>& values, const std::set<std::string>& offered) {
    for (const auto& v : values)
        if (offered.count(v)) return true;
    return false;
}

// "" and "all" choose everything; "other" what no filter of the category offers.
bool matchesChoice(const std::vector<std::string>& values, const std::string& choice,
                   const std::set<std::string>& offered) {
    if (choice.empty() || choice == "all") return true;
    // With "A" and "B" on offer, a video with only "C" counts as other, but one with "A" and "C"
    // does not. A video with no values at all counts as other too.
    if (choice == "other") return !anyOffered(values, offered);
    return contains(values, choice);
}

// With 2010 as the earliest year on offer, the "other" choice takes 2009 and leaves out 2010. An
// earliest year of 0 or less makes that choice match nothing. A year text without leading digits
// reads as 0 and so counts as older. A specific year is compared as text.
bool matchesYear(const Video& v, const std::string& choice, int earliestOffered) {
    if (choice.empty() || choice == "all") return true;
    // The filter screen sends "lt_year" for its "other" choice: older than every year on offer.
    if (choice == "lt_year" || choice == "other") return earliestOffered > 0 && std::atoi(v.year.c_str()) < earliestOffered;
    return v.year == choice;
}

// Makes a missing parameter and an empty one the same, which suits the filters, where "" chooses
// everything.
std::string valueOr(const Query& query, const char* key) {
    const std::string* v = param(query, key);
    return v ? *v : std::string();
}

}  // namespace

// False means that nothing here answers the path, and `out` is then left as it was. A bad
// parameter is still an answer: the result is true and the error is in the JSON.
bool ReplyBuilder::answer(const std::string& path, const Query& query, const std::string& base, Reply& out) const {
    if (path == "/nimbus/home") {
        // What the host stores as the home data: plain JSON, no prefix.
        out = {200, "application/json; charset=utf-8", home(query, base)};
        return true;
    }
    const EndpointEntry* entry = endpointAt(path);
    if (!entry) return false;
    const std::string json = endpoint(*entry, query, base);
    // An empty text can only mean that the endpoint has no builder, since a builder returns at
    // least the braces of an object.
    if (json.empty()) return false;
    out = {200, "text/plain; charset=utf-8", prefixFor(json) + json};
    return true;
}

std::string ReplyBuilder::endpoint(const EndpointEntry& entry, const Query& query, const std::string& base) const {
    // Tested before the table, as these endpoints share one builder and differ in the name of the
    // parameter that carries the category. That name is taken from the endpoint's own path
    // template.
    if (entry.standIn == StandInReply::CategoryWindow) return categoryWindow(query, base, firstParameterName(entry));
    const Build build = builderOf(entry.endpoint);
    return build ? (this->*build)(query, base) : std::string();
}

ReplyBuilder::Build ReplyBuilder::builderOf(Endpoint endpoint) {
    struct Row {
        Endpoint endpoint;
        Build build;
    };
    // An endpoint needs a row here to be answered, unless it is a category window; without one the
    // lookup gives null, endpoint() an empty text and answer() false.
    static const Row rows[] = {
        {Endpoint::TagsByChannel, &ReplyBuilder::tagsByChannel}, {Endpoint::VideosByTag, &ReplyBuilder::videosByTag},
        {Endpoint::VideoDetail, &ReplyBuilder::videoDetail},     {Endpoint::Rank, &ReplyBuilder::rank},
        {Endpoint::Topic, &ReplyBuilder::topic},                 {Endpoint::FilterByChannel, &ReplyBuilder::filterByChannel},
        {Endpoint::SearchVideoByCat, &ReplyBuilder::searchByCat}};
    for (const Row& row : rows) {
        if (row.endpoint == endpoint) return row.build;
    }
    return nullptr;
}

const EndpointEntry* ReplyBuilder::endpointAt(const std::string& path) {
    for (const EndpointEntry& entry : kEndpoints) {
        const std::string pattern = entry.pathTemplate;
        // Compares the whole request path with the template up to its '?', or with all of it when
        // there is none. Both must be equal, so a longer path or one with a trailing slash finds
        // no entry.
        if (pattern.compare(0, pattern.find('?'), path) == 0) return &entry;
    }
    return nullptr;
}

std::string ReplyBuilder::firstParameterName(const EndpointEntry& entry) {
    const std::string pattern = entry.pathTemplate;
    const size_t from = pattern.find('?');
    if (from == std::string::npos) return "";
    // Takes what lies between '?' and the next '='. In "/a/b?key=1" these are at 4 and 8, so three
    // characters from 5 on give "key".
    return pattern.substr(from + 1, pattern.find('=', from) - from - 1);
}

std::string ReplyBuilder::categoryWindow(const Query& query, const std::string& base, const std::string& key) const {
    // The category's matches with every choice "all", in the search's default order.
    Query search;
    const std::string* category = param(query, key.c_str());
    // The category is renamed to "cat", the name searchByCat() reads. Besides it only bgn and cnt
    // are copied, so a sort or filter in the request has no effect here.
    if (category) search.emplace("cat", *category);
    for (const char* window : {"bgn", "cnt"}) {
        if (const std::string* value = param(query, window)) search.emplace(window, *value);
    }
    // Checked here so that the message names the parameter the client should have sent, not the
    // internal "cat".
    if (!category) return failure(kBadParameter, "missing parameter " + key);
    return searchByCat(search, base);
}

std::string ReplyBuilder::prefixFor(const std::string& json) {
    // Two FNV-1a passes with different offsets: 128 bits, shown as 32 hex digits.
    uint64_t a = 14695981039346656037ull, b = 0x6c62272e07bb0142ull;
    // The bytes are taken as unsigned, so those above 127 do not sign-extend and disturb the upper
    // bits. The products wrap modulo 2^64, as the hash expects. The same JSON gives the same
    // prefix in every run.
    for (unsigned char c : json) {
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 1099511628211ull;
    }
    // 32 digits and the terminator that snprintf adds. The zero padding in the format keeps the
    // width fixed for small hashes, and repeatLists() relies on it when it skips 32 characters.
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return std::string(out, 32);
}

// The query has no influence on this reply. It uses the same {"error":0,"data":...} frame as the
// endpoints, with the switch, the recommendations, the channels and the rankings inside one
// object.
std::string ReplyBuilder::home(const Query&, const std::string& base) const {
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    str(w, "switch", catalogue_.liveSwitch());
    w.Key("recom");
    w.StartArray();
    for (const auto& r : catalogue_.recommendations()) {
        w.StartObject();
        str(w, "id", r.id);
        num(w, "cat", r.cat);
        num(w, "flag", r.flag);
        str(w, "title", r.title);
        url(w, "cover", base, r.cover);
        str(w, "desc", r.desc);
        w.EndObject();
    }
    w.EndArray();
    w.Key("channellist");
    w.StartArray();
    for (const auto* c : catalogue_.homeChannels()) {
        w.StartObject();
        str(w, "channelId", c->channelId);
        num(w, "isMini", c->isMini);
        url(w, "background", base, c->background);
        url(w, "icon", base, c->icon);
        str(w, "channelName", c->channelName);
        w.EndObject();
    }
    w.EndArray();
    w.Key("rank");
    w.StartArray();
    for (const auto* r : catalogue_.homeRankings()) {
        w.StartObject();
        num(w, "id", r->id);
        str(w, "name", r->name);
        url(w, "cover", base, r->cover);
        str(w, "uptime", r->uptime);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return finish(w, sb);
}

// The id is looked up as text, so one that is not a number ends as "no such channel" and not as a
// malformed parameter. The tags carry no addresses, hence the unused base.
std::string ReplyBuilder::tagsByChannel(const Query& query, const std::string&) const {
    const std::string* id = param(query, "channelId");
    if (!id) return failure(kBadParameter, "missing parameter channelId");
    const Catalogue::Channel* channel = catalogue_.channel(*id);
    // Unknown ids are not echoed: they are raw client bytes, not necessarily UTF-8.
    if (!channel) return failure(kNotFound, "no such channel");
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartArray();
    for (const auto& t : channel->tags) {
        w.StartObject();
        num(w, "tagId", t.tagId);
        str(w, "tagName", t.tagName);
        num(w, "cat", t.cat);
        w.EndObject();
    }
    w.EndArray();
    return finish(w, sb);
}

std::string ReplyBuilder::videosByTag(const Query& query, const std::string& base) const {
    std::string error;
    int tagId = 0, bgn = 0, cnt = 0;
    // The checks run from left to right and stop at the first failure, so `error` holds the reply
    // for that one and tagId is reported before the window.
    if (!required(query, "tagId", tagId, error) || !window(query, bgn, cnt, error)) return error;
    const Catalogue::Channel* channel = nullptr;
    // The lookup also hands back the tag's channel, which is needed for isMini; it is read only
    // after the tag is known to exist.
    const Catalogue::Tag* tag = catalogue_.tag(tagId, &channel);
    if (!tag) return failure(kNotFound, "no tag " + std::to_string(tagId));
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    num(w, "tagId", tag->tagId);
    num(w, "isMini", channel->isMini);
    num(w, "count", int(tag->videos.size()));
    w.Key("list");
    w.StartArray();
    // A window beyond the end is an empty page; "count" still gives the total.
    const size_t from = std::min(size_t(bgn), tag->videos.size());
    // With 45 videos, bgn=40 and cnt=40 give from 40 and to 45, a page of five. With bgn=100 both
    // ends become 45 and the list is empty.
    const size_t to = std::min(from + size_t(cnt), tag->videos.size());
    // The tag holds positions in the catalogue's video list, not videos, so each is resolved here.
    for (size_t i = from; i < to; ++i) listEntry(w, catalogue_.videos()[tag->videos[i]], base);
    w.EndArray();
    w.EndObject();
    return finish(w, sb);
}

std::string ReplyBuilder::videoDetail(const Query& query, const std::string& base) const {
    const std::string* id = param(query, "id");
    if (!id) return failure(kBadParameter, "missing parameter id");
    int cat = 0;
    // The id alone names the video; a cat that is given must still be a number.
    if (intParam(query, "cat", cat) == Got::Bad) return failure(kBadParameter, "cat must be a decimal integer");
    // cat is not compared with the video's own, so a number that does not fit the video still gets
    // the reply.
    const Video* v = catalogue_.video(*id);
    if (!v) return failure(kNotFound, "no such video");
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    str(w, "id", v->id);
    num(w, "cat", v->cat);
    str(w, "title", v->title);
    url(w, "cover", base, v->cover);
    str(w, "word", v->word);
    str(w, "score", v->score);
    str(w, "upinfo", v->upinfo);
    num(w, "finish", v->finish);
    num(w, "serieCount", v->serieCount);
    str(w, "remind", v->remind);
    strings(w, "actor", v->actor);
    strings(w, "director", v->director);
    strings(w, "moviecat", v->moviecat);
    num(w, "duration", v->duration);
    strings(w, "area", v->area);
    str(w, "year", v->year);
    str(w, "vip", v->vip);
    w.Key("extData");
    w.StartArray();
    // The related videos use the short form, which has no related list of its own, so the nesting
    // ends here.
    for (size_t r : v->related) shortEntry(w, catalogue_.videos()[r], base);
    w.EndArray();
    w.Key("sites");
    w.StartArray();
    for (const auto& s : v->sites) {
        w.StartObject();
        str(w, "name", s.name);
        str(w, "site", s.site);
        str(w, "upinfo", s.upinfo);
        url(w, "defaultPlaylink", base, s.defaultPlaylink);
        url(w, "xstm", base, s.xstm);
        str(w, "xstmExt", s.xstmExt);
        // A site without the flag has no "quality" member at all; one with the flag and no entries
        // gets an empty array.
        if (s.hasQuality) {
            w.Key("quality");
            w.StartArray();
            for (const auto& q : s.quality) {
                w.StartObject();
                str(w, "name", q.name);
                str(w, "key", q.key);
                num(w, "default", q.isDefault);
                w.EndObject();
            }
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return finish(w, sb);
}

// The list is sent whole, without bgn and cnt, and in the order the catalogue stores it.
std::string ReplyBuilder::rank(const Query& query, const std::string& base) const {
    std::string error;
    int id = 0;
    if (!required(query, "rankid", id, error)) return error;
    const Catalogue::Ranking* r = catalogue_.ranking(id);
    // Echoing the id is fine here: it has been parsed, so the message holds digits and perhaps a
    // minus sign, not the client's bytes.
    if (!r) return failure(kNotFound, "no ranking " + std::to_string(id));
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    num(w, "channelId", r->channelId);
    num(w, "cat", r->cat);
    str(w, "title", r->title);
    url(w, "cover", base, r->cover);
    str(w, "uptime", r->uptime);
    w.Key("list");
    w.StartArray();
    for (size_t v : r->videos) shortEntry(w, catalogue_.videos()[v], base);
    w.EndArray();
    w.EndObject();
    return finish(w, sb);
}

std::string ReplyBuilder::topic(const Query& query, const std::string& base) const {
    std::string error;
    int id = 0;
    if (!required(query, "id", id, error)) return error;
    const Catalogue::Topic* t = catalogue_.topic(id);
    if (!t) return failure(kNotFound, "no topic " + std::to_string(id));
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    str(w, "title", t->title);
    w.Key("list");
    w.StartArray();
    for (const auto& e : t->entries) {
        // An entry mixes two sources: id, cat, name and score come from the video, the text and
        // the picture from the topic. The video's title goes out as "name" here.
        const Video& v = catalogue_.videos()[e.video];
        w.StartObject();
        str(w, "id", v.id);
        num(w, "cat", v.cat);
        str(w, "name", v.title);
        str(w, "intr", e.intr);
        url(w, "img", base, e.img);
        str(w, "score", v.score);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return finish(w, sb);
}

// Here channelId must be an integer, unlike in tagsByChannel(), which takes it as text. A channel
// without filters gives the not-found reply, not four empty lists.
std::string ReplyBuilder::filterByChannel(const Query& query, const std::string&) const {
    std::string error;
    int id = 0;
    if (!required(query, "channelId", id, error)) return error;
    const Catalogue::Filter* f = catalogue_.filter(id);
    if (!f) return failure(kNotFound, "no filters for channel " + std::to_string(id));
    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    strings(w, "sort", f->sort);
    strings(w, "cate", f->cate);
    strings(w, "area", f->area);
    strings(w, "year", f->year);
    w.EndObject();
    return finish(w, sb);
}

// Works in steps: check the parameters, collect the positions of the matching videos, order them,
// then write one page. It also answers the category windows, which pass no filters and no sort.
std::string ReplyBuilder::searchByCat(const Query& query, const std::string& base) const {
    std::string error;
    int cat = 0, bgn = 0, cnt = 0;
    if (!required(query, "cat", cat, error) || !window(query, bgn, cnt, error)) return error;
    const std::string genre = valueOr(query, "tag"), sort = valueOr(query, "sort"), area = valueOr(query, "area"),
                      year = valueOr(query, "year");
    enum class Order { Hot, Newest, Score } order = Order::Hot;
    // An empty sort, "hot" and "all" keep the default order; an unknown word is refused, not
    // ignored.
    if (sort == "time_desc") order = Order::Newest;
    else if (sort == "score_desc") order = Order::Score;
    else if (!sort.empty() && sort != "hot" && sort != "all")
        return failure(kBadParameter, "sort must be one of hot, time_desc, score_desc");

    std::vector<size_t> found;
    // A category that the catalogue does not have leaves `found` empty, so the reply is a success
    // with count 0.
    if (const Catalogue::CategoryIndex* index = catalogue_.category(cat)) {
        // A video must pass all three filters; one that was not sent passes every video.
        for (size_t i : index->videos) {
            const Video& v = catalogue_.videos()[i];
            if (matchesChoice(v.moviecat, genre, index->offeredGenres) && matchesChoice(v.area, area, index->offeredAreas) &&
                matchesYear(v, year, index->earliestOfferedYear))
                found.push_back(i);
        }
    }
    const auto& videos = catalogue_.videos();
    // Keys once per match rather than per comparison: scores and years are texts.
    std::vector<std::pair<double, size_t>> keyed;
    keyed.reserve(found.size());
    for (size_t i : found) {
        const Video& v = videos[i];
        // hot is part of the key in every order, so it decides between videos of equal year or
        // score.
        double key = v.hot;
        if (order == Order::Newest) key += std::atof(v.year.c_str()) * 1e7;  // hot stays below 1e6
        // The factor keeps hot from outweighing a score step of 0.1, which is worth 1e6: 8.5 with
        // hot 0 gives 85000000, while 8.4 with hot 999999 gives 84999999. A text that is not a
        // number counts as 0.
        if (order == Order::Score) key += std::atof(v.score.c_str()) * 1e7;
        keyed.emplace_back(key, i);
    }
    // Highest key first. The stable sort keeps videos with equal keys in index order, so
    // successive pages of the same search neither repeat nor skip one.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Both lists have the same length, so the sorted positions overwrite the unsorted ones in
    // place.
    for (size_t k = 0; k < keyed.size(); ++k) found[k] = keyed[k].second;

    rapidjson::StringBuffer sb;
    Writer w(sb);
    begin(w);
    w.StartObject();
    // The number of all matches, not of the entries on this page, so a client can tell whether
    // more pages follow.
    num(w, "count", int(found.size()));
    w.Key("list");
    w.StartArray();
    // Both ends are held within the matches as in videosByTag(), so a window past the end gives an
    // empty list.
    const size_t from = std::min(size_t(bgn), found.size());
    const size_t to = std::min(from + size_t(cnt), found.size());
    for (size_t i = from; i < to; ++i) searchEntry(w, videos[found[i]], base);
    w.EndArray();
    w.EndObject();
    return finish(w, sb);
}

}  // namespace content
