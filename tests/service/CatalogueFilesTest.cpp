// The catalogue files: the generator reproduces the committed ones, and a broken catalogue is
// refused at start with a message that names the file and the entry.
#include "ServiceHttp.h"

#include "content/Catalogue.h"
#include "content/ContentService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace service_test;
namespace fs = std::filesystem;

namespace {

// The temporary copy and the generator comparison both walk this list, so a catalogue file left
// out of it would be neither copied nor compared.
const char* const kFiles[] = {"videos.json", "channels.json", "filters.json", "ranks.json", "topics.json", "home.json"};

// Binary mode keeps the bytes as they are, so two results can be compared byte for byte. A file
// that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before a service
// opens the file.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A fresh copy of the committed catalogue in a temporary directory, removed afterwards.
class CatalogueCopy {
public:
    CatalogueCopy() {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/nimbus-catalogue-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* f : kFiles) fs::copy_file(fs::path(NIMBUS_SERVICE_CATALOGUE) / f, dir_ / f);
    }
    // The tests declare the copy before the service, so the service is destroyed first and this
    // directory outlives it.
    ~CatalogueCopy() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }

    // Replaces the first occurrence of `from` in `file`; false when it is not there.
    bool edit(const char* file, const std::string& from, const std::string& to) {
        std::string text = readFile(dir_ / file);
        // A text search that knows nothing of JSON: the pattern has to be specific enough for its
        // first occurrence to be the intended entry.
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        writeFile(dir_ / file, text.replace(at, from.size(), to));
        return true;
    }

private:
    fs::path dir_;
};

TEST(CatalogueFilesTest, TheGeneratorReproducesTheCommittedCatalogue) {
    char pattern[] = "/tmp/nimbus-catalogue-gen-XXXXXX";
    const fs::path out = mkdtemp(pattern);
    // The emulator goes in front of the tool as a command prefix; if it is empty, the shell
    // ignores the leading space. Only standard output is dropped, so the tool's error messages
    // still reach the test log.
    const std::string command = std::string(NIMBUS_PROGRAM_EMULATOR) + " " + NIMBUS_CATALOGUE_TOOL + " " +
                                out.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* f : kFiles) {
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files; the message
        // names the file instead.
        EXPECT_TRUE(readFile(out / f) == readFile(fs::path(NIMBUS_SERVICE_CATALOGUE) / f))
            << f << " differs from the generator's output: regenerate with nimbus-catalogue service/catalogue";
    }
    fs::remove_all(out);
}

TEST(CatalogueFilesTest, ABrokenCatalogueIsRefusedWithTheFileAndEntryNamed) {
    struct Case {
        const char* file;
        std::string from, to;
        std::vector<std::string> expected;  // every piece must be in the message
    };
    // Each row makes one edit. Entry numbers count from zero. Changing tag 102 to 101 collides
    // with the 101 already in entry 0. The "heads" row leaves an empty array and moves the old
    // values under "was", so the JSON stays valid and the emptiness is what gets refused. The
    // stray comma in filters.json is a syntax error, so its message gives a byte position and not
    // an entry.
    const Case cases[] = {
        {"channels.json", "\"videos\":[\"", "\"videos\":[\"99999\",\"", {"channels.json entry 0", "unknown video \"99999\""}},
        {"videos.json", "\"related\":[\"", "\"related\":[\"nope\",\"", {"videos.json entry 0", "unknown video \"nope\""}},
        {"videos.json", "\"cover\":\"/img/poster/10001.jpg\"", "\"cover\":\"/img/../../etc/passwd\"",
         {"videos.json entry 0", "/img/../../etc/passwd"}},
        {"ranks.json", "{\"id\":1,", "{\"id\":\"1\",", {"ranks.json entry 0", "\"id\" must be a 32-bit integer"}},
        {"topics.json", "\"title\":", "\"name\":", {"topics.json entry 0", "missing \"title\""}},
        {"home.json", "\"channels\":[\"1\"", "\"channels\":[\"777\"", {"home.json", "unknown channel \"777\""}},
        {"filters.json", "{\"filters\":[", "{\"filters\":[,", {"filters.json", "at byte"}},
        {"channels.json", "\"tagId\":102,", "\"tagId\":101,", {"channels.json entry 0", "duplicate tag id 101"}},
        {"videos.json", "\"search\":false", "\"search\":0", {"videos.json entry", "\"search\" must be true or false"}},
        // The tag whose videos the service makes at start.
        {"channels.json", "\"count\":10000", "\"count\":-1", {"channels.json entry 12 tag 205", "out of range"}},
        {"channels.json", "\"firstId\":30001", "\"firstId\":10001", {"channels.json entry 12 tag 205", "duplicate id 10001"}},
        {"channels.json", "\"heads\":[", "\"heads\":[],\"was\":[", {"channels.json entry 12 tag 205", "must not be empty"}},
        {"channels.json", "\"seed\":25", "\"seed\":\"25\"", {"channels.json entry 12 tag 205", "\"seed\" must be"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        // A new copy for each case keeps the edits from adding up, so the message can come from
        // this row's edit alone.
        CatalogueCopy copy;
        // Without this check, a pattern that no longer matches would leave the catalogue intact
        // and the failure would look like the service's.
        ASSERT_TRUE(copy.edit(c.file, c.from, c.to)) << "the fixture no longer contains " << c.from;
        ContentService service;
        // start returns the port it listens on, or -1 when it refuses the catalogue; lastError
        // then holds the reason.
        EXPECT_EQ(service.start(0, copy.dir().string()), -1);
        for (const auto& piece : c.expected) EXPECT_NE(service.lastError().find(piece), std::string::npos) << service.lastError();
    }
    CatalogueCopy missing;
    fs::remove(missing.dir() / "filters.json");
    ContentService service;
    EXPECT_EQ(service.start(0, missing.dir().string()), -1);
    EXPECT_NE(service.lastError().find("filters.json"), std::string::npos) << service.lastError();
}

TEST(CatalogueFilesTest, AbsolutePictureAddressesPassThroughUnchanged) {
    CatalogueCopy copy;
    ASSERT_TRUE(copy.edit("home.json", "\"cover\":\"/img/recom/1-435x604.jpg\"", "\"cover\":\"https://cdn.example/a.jpg\""));
    ContentService service;
    const int port = service.start(0, copy.dir().string());
    ASSERT_GT(port, 0) << service.lastError();
    rapidjson::Document home;
    home.Parse(get(port, "/nimbus/home").body.c_str());
    ASSERT_FALSE(home.HasParseError());
    EXPECT_STREQ(home["data"]["recom"][0]["cover"].GetString(), "https://cdn.example/a.jpg");
    // The picture route answers for paths the catalogue refers to, so replacing the cover also
    // withdraws its old path.
    EXPECT_EQ(get(port, "/img/recom/1-435x604.jpg").status, 404) << "no longer part of the catalogue";
}

TEST(CatalogueFilesTest, TheCommittedCatalogueLoadsWithItsCrossReferences) {
    content::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(NIMBUS_SERVICE_CATALOGUE, error)) << error;
    EXPECT_EQ(ContentService::defaultCatalogueDir(), NIMBUS_SERVICE_CATALOGUE);
    const content::Catalogue::Channel* owner = nullptr;
    // The tag is the return value and its channel comes back through the second argument; both are
    // checked before owner is read.
    const content::Catalogue::Tag* tag = catalogue.tag(101, &owner);
    ASSERT_TRUE(tag && owner);
    EXPECT_EQ(owner->channelId, "1");
    EXPECT_EQ(catalogue.homeChannels().size(), 12u);
    // A play path needs a known video id and one of the served endings: 10001 passes with .m3u8 or
    // /yunpan.html, the bare number does not, and 99999 fails because no such video exists.
    EXPECT_TRUE(catalogue.isPlayPath("/play/10001.m3u8"));
    EXPECT_TRUE(catalogue.isPlayPath("/play/10001/yunpan.html"));
    EXPECT_FALSE(catalogue.isPlayPath("/play/10001"));
    EXPECT_FALSE(catalogue.isPlayPath("/play/99999.m3u8"));
    // Categories index what their channels' filters offer; "all" and "other" are not values.
    const content::Catalogue::CategoryIndex* films = catalogue.category(1);
    ASSERT_TRUE(films);
    EXPECT_TRUE(films->offeredGenres.count("动作"));
    EXPECT_FALSE(films->offeredGenres.count("all"));
    EXPECT_FALSE(films->offeredAreas.count("other"));
    EXPECT_EQ(films->earliestOfferedYear, 2019);
}

}  // namespace
