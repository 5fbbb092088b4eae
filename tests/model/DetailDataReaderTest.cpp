/*
 * Checks how DetailDataReader::paserJson turns a detail reply into an object: plain fields and
 * their defaults, joined name lists, related videos, and sources expanded into one entry per
 * quality. The tests of a full reply share the kDetail text, while small bodies passed through
 * reply() isolate single rules. Each parsed result is held through adoptRef while its fields are
 * compared.
 */
#include "model/DetailDataReader.h"

#include <gtest/gtest.h>

#include "model/ReaderTestSupport.h"

using engine::adoptRef;
using reader_test::reply;

namespace {

// Deliberately uneven data: the second related video has only an id, the last quality of the first
// source has no default flag, one source has no qualities, and the last one lacks upinfo and
// links. Tests below depend on the order and number of these entries.
const char* const kDetail = R"({"error":0,"data":{
  "id":"d42","cat":2,"title":"长安","cover":"http://img/d42.jpg","word":"一句话","score":"9.1",
  "upinfo":"30","serieCount":40,"remind":"每周更新","duration":45,"year":"2021","vip":"true",
  "actor":["甲","乙","丙"],"director":["丁"],"moviecat":["古装","悬疑"],"area":["大陆"],
  "extData":[{"id":"r1","cat":1,"title":"片一","cover":"http://img/r1.jpg","score":"7.0","upinfo":"","finish":1},
             {"id":"r2"}],
  "sites":[
    {"name":"源一","site":"qq","upinfo":"30","defaultPlaylink":"http://p/1","xstm":"x1","xstmExt":"e1",
     "quality":[{"name":"标清","key":"sd","default":0},{"name":"高清","key":"hd","default":1},{"name":"超清","key":"shd"}]},
    {"name":"云盘","site":"yunpan","upinfo":"28","defaultPlaylink":"http://p/y","xstm":"xy","xstmExt":"ey",
     "quality":[{"name":"标清","key":"sd","default":1}]},
    {"name":"无画质","site":"mg"},
    {"name":"源二","site":"iqy","quality":[{"name":"高清","key":"hd","default":1}]}
  ]}})";

TEST(DetailDataReaderTest, ReadsScalars) {
    auto detail = adoptRef(DetailDataReader::paserJson(kDetail));
    // Fatal, because every line after it dereferences the result.
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getId(), "d42");
    EXPECT_EQ(detail->getCat(), 2);
    EXPECT_EQ(detail->getTitle(), "长安");
    EXPECT_EQ(detail->getCover(), "http://img/d42.jpg");
    EXPECT_EQ(detail->getWord(), "一句话");
    // Values quoted in the reply, such as score, upinfo, year and vip, stay text, while serieCount
    // and duration are read as integers.
    EXPECT_EQ(detail->getScore(), "9.1");
    EXPECT_EQ(detail->getUpinfo(), "30");
    EXPECT_EQ(detail->getSerieCount(), 40);
    EXPECT_EQ(detail->getRemind(), "每周更新");
    EXPECT_EQ(detail->getDuration(), 45);
    EXPECT_EQ(detail->getYear(), "2021");
    EXPECT_EQ(detail->getVip(), "true");
    EXPECT_EQ(detail->getFinish(), 0);  // never read from the reply
}

TEST(DetailDataReaderTest, DefaultsOfAnEmptyDetail) {
    auto detail = adoptRef(DetailDataReader::paserJson(reply("{}")));
    ASSERT_NE(detail, nullptr);
    // A missing category gives -1, not 0 like the other numbers, so callers can tell it from a
    // real category 0.
    EXPECT_EQ(detail->getCat(), -1);
    EXPECT_EQ(detail->getSerieCount(), 0);
    EXPECT_EQ(detail->getDuration(), 0);
    // The flag is kept as text, so its default is the word "false" and not an empty string.
    EXPECT_EQ(detail->getVip(), "false");
    EXPECT_EQ(detail->getActor(), "");
    EXPECT_EQ(detail->getArea(), "");
    EXPECT_FALSE(detail->isHasYunpan());
    EXPECT_TRUE(detail->getExtData().empty());
    EXPECT_TRUE(detail->getSites().empty());
}

TEST(DetailDataReaderTest, JoinsNameLists) {
    struct Case {
        const char* json;
        const char* actor;
        const char* area;
    };
    // Actors are joined with "/" and areas with "、", with no separator after the last name. A
    // value that is not an array gives an empty text. An empty string is still a name, so ["","甲"]
    // becomes "/甲", whereas null, numbers and objects disappear together with their separator.
    const Case cases[] = {
        {R"({"actor":["甲","乙","丙"],"area":["大陆"]})", "甲/乙/丙", "大陆"},
        {R"({"actor":["甲"],"area":["大陆","香港","台湾"]})", "甲", "大陆、香港、台湾"},
        {R"({"actor":[],"area":[]})", "", ""},
        {R"({"actor":"甲","area":{"a":"b"}})", "", ""},
        // Elements that are not names are left out, not shown as empty names.
        {R"({"actor":[1,"甲",null,"乙",{}],"area":[null,"大陆"]})", "甲/乙", "大陆"},
        {R"({"actor":["","甲"]})", "/甲", ""},
    };
    for (const auto& c : cases) {
        auto detail = adoptRef(DetailDataReader::paserJson(reply(c.json)));
        ASSERT_NE(detail, nullptr) << c.json;
        EXPECT_EQ(detail->getActor(), c.actor) << c.json;
        EXPECT_EQ(detail->getArea(), c.area) << c.json;
    }
    auto detail = adoptRef(DetailDataReader::paserJson(kDetail));
    // A single name comes out without a separator, and moviecat uses the same "、" as area.
    EXPECT_EQ(detail->getDirector(), "丁");
    EXPECT_EQ(detail->getMoviecat(), "古装、悬疑");
}

TEST(DetailDataReaderTest, ReadsRelatedVideos) {
    auto detail = adoptRef(DetailDataReader::paserJson(kDetail));
    ASSERT_NE(detail, nullptr);
    auto related = detail->getExtData();
    ASSERT_EQ(related.size(), 2u);
    EXPECT_EQ(related.at(0)->getId(), "r1");
    EXPECT_EQ(related.at(0)->getCat(), 1);
    EXPECT_EQ(related.at(0)->getTitle(), "片一");
    EXPECT_EQ(related.at(0)->getCover(), "http://img/r1.jpg");
    EXPECT_EQ(related.at(0)->getScore(), "7.0");
    EXPECT_EQ(related.at(0)->getFinish(), 1);
    EXPECT_EQ(related.at(1)->getId(), "r2");
    // The second entry has no category or finish flag in the reply, so it shows the defaults of a
    // related video: -1 and 0.
    EXPECT_EQ(related.at(1)->getCat(), -1);
    EXPECT_EQ(related.at(1)->getFinish(), 0);
}

TEST(DetailDataReaderTest, ExpandsSourcesIntoOneEntryPerQuality) {
    auto detail = adoptRef(DetailDataReader::paserJson(kDetail));
    ASSERT_NE(detail, nullptr);
    // The flag is set by the cloud disk source, which is third-to-last in the reply, so the
    // sources after it must not reset it.
    EXPECT_TRUE(detail->isHasYunpan());
    auto sites = detail->getSites();
    struct Expected {
        const char* name;
        const char* site;
        const char* qName;
        const char* qKey;
        int qDefault;
    };
    // Three qualities, then the cloud disk once without quality, nothing for the source without
    // qualities, then the last source's one quality.
    const Expected expected[] = {
        {"源一", "qq", "标清", "sd", 0},   {"源一", "qq", "高清", "hd", 1}, {"源一", "qq", "超清", "shd", 0},
        {"云盘", "yunpan", "", "", 0}, {"源二", "iqy", "高清", "hd", 1},
    };
    // Three, one, none and one entries make 5. The check is fatal because the loop indexes
    // expected by the size of sites and would run past its end if they differed.
    ASSERT_EQ(sites.size(), std::size(expected));
    for (size_t i = 0; i < sites.size(); ++i) {
        const SiteData* s = sites.at(i);
        EXPECT_EQ(s->getName(), expected[i].name) << i;
        EXPECT_EQ(s->getSite(), expected[i].site) << i;
        EXPECT_EQ(s->getQName(), expected[i].qName) << i;
        EXPECT_EQ(s->getQKey(), expected[i].qKey) << i;
        // The third quality has no default flag in the reply and therefore reads as 0.
        EXPECT_EQ(s->getQDefault(), expected[i].qDefault) << i;
    }
    // Fields that belong to the source are repeated on each of its three quality entries, so an
    // entry can be used without looking up the others.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sites.at(i)->getUpinfo(), "30");
        EXPECT_EQ(sites.at(i)->getDefaultPlaylink(), "http://p/1");
        EXPECT_EQ(sites.at(i)->getXstm(), "x1");
        EXPECT_EQ(sites.at(i)->getXstmExt(), "e1");
    }
    // The cloud disk entry drops its quality but keeps its own links.
    EXPECT_EQ(sites.at(3)->getDefaultPlaylink(), "http://p/y");
    EXPECT_EQ(sites.at(3)->getXstmExt(), "ey");
    EXPECT_EQ(sites.at(4)->getUpinfo(), "");
}

TEST(DetailDataReaderTest, HasYunpanOnlyForTheExactSiteCode) {
    // The site code is compared exactly, so a capital letter or a trailing space does not count.
    // The last case also shows that the flag does not depend on the source having qualities.
    const std::pair<const char*, bool> cases[] = {
        {R"({"sites":[{"site":"qq","quality":[{"name":"a"}]}]})", false},
        {R"({"sites":[{"site":"Yunpan"}]})", false},
        {R"({"sites":[{"site":"yunpan "}]})", false},
        {R"({"sites":[{"site":"yunpan"}]})", true},
    };
    for (const auto& c : cases) {
        auto detail = adoptRef(DetailDataReader::paserJson(reply(c.first)));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->isHasYunpan(), c.second) << c.first;
    }
}

}  // namespace
