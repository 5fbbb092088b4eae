// The client's own readers accept the service's replies and build the records the screens use.
#include "ServiceHttp.h"

#include "content/Catalogue.h"
#include "content/ContentService.h"
#include "engine/base/RefPtr.h"
#include "model/EveryReader.h"
#include "model/DetailDataReader.h"
#include "model/MainDataReader.h"
#include "model/RankDataReader.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"
#include "model/TopicDataReader.h"
#include "model/VideoDataReader.h"
#include "model/VideoTabReader.h"
#include "net/EndpointCatalogue.h"

#include <gtest/gtest.h>

using namespace service_test;

namespace {

// Owns the reference a reader hands over.

class ClientReadersTest : public ::testing::Test {
protected:
    // One service is shared by all tests of the suite, which works because they just read from it.
    // Port 0 asks for any free port, and start returns the one it got, or a value not above 0 on
    // failure.
    static void SetUpTestSuite() {
        service_ = new ContentService;
        port_ = service_->start(0);
        ASSERT_GT(port_, 0) << service_->lastError();
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    // The reply text after the prefix, as the client's reply handling hands it to a reader.
    static std::string json(const std::string& target) {
        // EXPECT is used because ASSERT would need a void function. After a bad status the text is
        // still returned, and the caller's own checks then fail as well.
        const HttpResult r = get(port_, target);
        EXPECT_EQ(r.status, 200) << target;
        // The first 32 characters are the prefix. The length check matters because substr throws
        // when its start lies beyond the end, so a shorter body becomes an empty string instead.
        return r.body.size() >= 32 ? r.body.substr(32) : std::string();
    }

    static ContentService* service_;
    static int port_;
};

ContentService* ClientReadersTest::service_ = nullptr;
int ClientReadersTest::port_ = 0;

// Each endpoint's example reply, as the service answers it, goes through the reader its row names:
// a reply the reader refuses (an error, a prefix cut wrong) or a reader the tests do not know fails here.
TEST_F(ClientReadersTest, EveryEndpointsReaderTakesItsExampleReply) {
    for (const EndpointEntry& entry : kEndpoints) {
        const std::string pattern = entry.pathTemplate;
        // Keeps the path of the template and puts the example in place of its query. A template
        // "/nimbus/shelf?shelfId=%d&bgn=%d&cnt=%d" with the example "shelfId=2" would become
        // "/nimbus/shelf?shelfId=2". A missing example leaves the query empty.
        const std::string target = pattern.substr(0, pattern.find('?')) + "?" + (entry.example ? entry.example : "");
        SCOPED_TRACE(target);
        const reader_test::Reader* reader = nullptr;
        for (const reader_test::Reader& candidate : reader_test::kReaders) {
            // Converting to std::string compares the names by their characters, not by their
            // addresses.
            if (std::string(candidate.name) == entry.reader) reader = &candidate;
        }
        // A missing reader ends the test here, since the next line uses the pointer. A reader that
        // refuses its reply is just recorded, and the remaining endpoints are still tried.
        ASSERT_NE(reader, nullptr) << entry.reader << " is not in reader_test::kReaders (tests/model/EveryReader.h)";
        EXPECT_TRUE(reader->read(json(target))) << entry.reader << " took nothing from the reply";
    }
}

TEST_F(ClientReadersTest, HomeDataParsesIntoTheTilesRecords) {
    // This reader gets the whole body with its prefix, while the other readers here get the text
    // that json() has cut. adoptRef takes over the reference the reader returns, so the record is
    // released when the test ends.
    auto home = engine::adoptRef(MainDataReader::paserJson(get(port_, "/nimbus/home").body));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->getLiveSwitch(), 1);
    EXPECT_EQ(home->getRecommend().size(), 12u);
    EXPECT_EQ(home->getChannels().size(), 12u);
    EXPECT_GE(home->getRank().size(), 3u);
    EXPECT_EQ(home->getChannels().at(1)->getChannelId(), "5");
    EXPECT_EQ(home->getRecommend().at(3)->getFlag(), 3);
    EXPECT_EQ(home->getRank().at(0)->getId(), 1);
}

TEST_F(ClientReadersTest, ListReadersGetTotalsAndPages) {
    // The tabs come back as a Vector, not as one record, so there is no reference to adopt.
    const engine::Vector<VideoTab*> tabs = VideoTabReader::paserJson(json("/nimbus/gettagbychannel?channelId=5"));
    ASSERT_GE(tabs.size(), 3u);
    EXPECT_EQ(tabs.at(0)->getCat(), 2);

    // Tag 101 has 95 videos, so a page of up to 40 that starts at 80 holds 95 - 80 = 15. The count
    // stays the total of the tag, whatever the page.
    auto last = engine::adoptRef(VideoDataReader::paserJson(json("/nimbus/getvideobytag?tagId=101&bgn=80&cnt=40")));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->getCount(), 95);
    EXPECT_EQ(last->getVideoList().size(), 15u);
    EXPECT_GT(last->getVideoList().at(0)->getDuration(), 0);

    auto filter = engine::adoptRef(SelectFilterDataReader::paserJson(json("/nimbus/getFilterByChannel?channelId=65")));
    ASSERT_TRUE(filter);
    // A filter choice is its label and its query value joined by an underscore. The choice for
    // everything leads the list, and the one for older years closes it.
    EXPECT_EQ(filter->getArea().front(), "全部_all");
    EXPECT_EQ(filter->getYear().back(), "更早_other");

    // The area is not ASCII and has to be percent-encoded before it goes into the query.
    auto found = engine::adoptRef(SelectVideoDataReader::paserJson(
        json("/nimbus/searchVideoByCat?cat=2&tag=&sort=&area=" + encode("美国") + "&year=&bgn=0&cnt=40")));
    ASSERT_TRUE(found);
    EXPECT_GT(found->getCount(), 0);
    // The page is full at 40 or holds every match: 12 matches would give 12 entries, 95 would give
    // 40.
    EXPECT_EQ(int(found->getVideoList().size()), std::min(found->getCount(), 40));

    auto rank = engine::adoptRef(RankDataReader::paserJson(json("/nimbus/rank?rankid=2")));
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->getCat(), 2);
    EXPECT_GE(rank->getRankList().size(), 10u);

    auto topic = engine::adoptRef(TopicDataReader::paserJson(json("/nimbus/zt?id=1")));
    ASSERT_TRUE(topic);
    EXPECT_FALSE(topic->getTitle().empty());
    EXPECT_GT(topic->getTopicList().size(), 3u);
}

// The expected values come from a catalogue loaded in this process, not from the reply under test.
// Each of its videos is then requested and compared.
TEST_F(ClientReadersTest, EveryDetailExpandsIntoOneSourcePerQuality) {
    content::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(ContentService::defaultCatalogueDir(), error)) << error;
    int checked = 0;
    for (const auto& v : catalogue.videos()) {
        SCOPED_TRACE("video " + v.id);
        auto detail = engine::adoptRef(
            DetailDataReader::paserJson(json("/nimbus/videoDetail?id=" + v.id + "&cat=" + std::to_string(v.cat) + "&fp=sy")));
        ASSERT_TRUE(detail);
        size_t sources = 0;
        bool yunpan = false;
        for (const auto& s : v.sites) {
            yunpan = yunpan || s.site == "yunpan";
            // A yunpan site counts once however many qualities it lists, and other sites count
            // once per quality. A yunpan site with three and another site with two give 1 + 2 = 3
            // sources.
            sources += s.site == "yunpan" ? 1 : s.quality.size();
        }
        EXPECT_EQ(detail->getSites().size(), sources);
        EXPECT_EQ(detail->isHasYunpan(), yunpan);
        EXPECT_EQ(detail->getExtData().size(), v.related.size());
        EXPECT_EQ(detail->getVip(), v.vip);
        if (!v.actor.empty()) {
            // rfind with position 0 can match at the very start only, so this is a prefix test.
            // With several actors the first name must be followed by "/", with one actor the name
            // is enough.
            EXPECT_EQ(detail->getActor().rfind(v.actor.front() + (v.actor.size() > 1 ? "/" : ""), 0), 0u)
                << "names joined by /: " << detail->getActor();
        }
        ++checked;
    }
    // Without a lower bound an empty catalogue would pass, as the loop would then check nothing.
    EXPECT_GT(checked, 500);
}

}  // namespace
