/*
 * Writes a small set of JSON files into a fresh temporary folder, from which a content service can
 * be started, and deletes the folder again with the object. The constructor does all the work: it
 * joins the records into one text per file, with strings going through a common escaping helper.
 * The folder's path doubles as the success flag, since it stays empty if no folder could be made.
 */
#include "RowCatalogue.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace nimbus_test {

namespace {

// JSON string literal; the tests' texts hold no control characters.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash in front, so a"b is written as "a\"b" and the
        // literal does not end early.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Tests set the fields that matter to them and the rest are constants. The cover path comes from
// the id: "s1" gives /img/poster/s1.jpg.
std::string videoJson(const RowCatalogue::Video& v) {
    return "{\"id\":" + quoted(v.id) + ",\"cat\":" + std::to_string(v.cat) + ",\"title\":" + quoted(v.title) +
           ",\"cover\":" + quoted("/img/poster/" + v.id + ".jpg") + ",\"score\":" + quoted(v.score) +
           R"(,"year":"2024","upinfo":)" + quoted(v.upinfo) + ",\"finish\":" + std::to_string(v.finish) +
           R"(,"desc":"","duration":0,"link":"","xstmExt":"","word":"","remind":"","serieCount":1,)"
           R"("actor":[],"director":[],"moviecat":[],"area":[],"vip":"false","hot":0,"sites":[],"related":[]})";
}

// The temporary stream closes at the end of the statement, so the file is complete when the call
// returns.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

RowCatalogue::RowCatalogue(const std::vector<Video>& videos, const std::vector<Ranking>& rankings,
                           const std::vector<Topic>& topics) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/row-catalogue-XXXXXX";
    // mkdtemp() replaces the X characters in place, so the pattern becomes the real path. If it
    // fails, nothing is written.
    if (!::mkdtemp(pattern.data())) return;
    mDir = pattern;

    std::string list;
    for (const Video& v : videos) list += (list.empty() ? "" : ",") + videoJson(v);
    write(mDir + "/videos.json", "{\"videos\":[" + list + "]}");

    list.clear();
    for (const Ranking& r : rankings) {
        std::string ids;
        for (const std::string& id : r.videos) ids += (ids.empty() ? "" : ",") + quoted(id);
        list += (list.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(r.id) +
                ",\"name\":\"榜\",\"title\":" + quoted(r.title) + ",\"cover\":\"/img/rank/" + std::to_string(r.id) +
                ".jpg\",\"uptime\":" + quoted(r.uptime) + ",\"channelId\":" + std::to_string(r.channelId) +
                ",\"cat\":" + std::to_string(r.cat) + ",\"videos\":[" + ids + "]}";
    }
    write(mDir + "/ranks.json", "{\"ranks\":[" + list + "]}");

    list.clear();
    for (const Topic& t : topics) {
        std::string entries;
        for (const TopicEntry& e : t.entries)
            entries += (entries.empty() ? "" : ",") + std::string("{\"video\":") + quoted(e.video) +
                       ",\"intr\":" + quoted(e.intr) + ",\"img\":\"/img/topic/" + e.video + ".jpg\"}";
        list += (list.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(t.id) +
                ",\"title\":" + quoted(t.title) + ",\"entries\":[" + entries + "]}";
    }
    write(mDir + "/topics.json", "{\"topics\":[" + list + "]}");

    // The remaining files are written too, with empty lists.
    write(mDir + "/channels.json", R"({"channels":[]})");
    write(mDir + "/filters.json", R"({"filters":[]})");
    write(mDir + "/home.json", R"({"switch":"0","recom":[],"channels":[],"ranks":[]})");
}

RowCatalogue::~RowCatalogue() {
    // Without a folder there is nothing to remove. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    if (mDir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(mDir, ignored);
}

}  // namespace nimbus_test
