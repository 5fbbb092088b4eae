#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "model/ReaderTestSupport.h"
#include "model/SelectVideoData.h"
#include "model/VideoData.h"

namespace {

TEST(RecordsTest, CreateIsAutoreleased) {
    auto* pool = engine::PoolManager::getInstance()->getCurrentPool();
    VideoData* data = VideoData::create();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(pool->contains(data));
    EXPECT_EQ(data->getCount(), -1);
    pool->clear();
}

// The screens grow their page with the entries of the next one; growing a page by itself must not
// read entries it is adding at the same time.
TEST(RecordsTest, AppendingAPageToItselfDoublesIt) {
    auto data = engine::adoptRef(new VideoData());
    for (int i = 0; i < 3; ++i) {
        auto entry = engine::adoptRef(new VideoList());
        entry->setId(std::to_string(i));
        data->addVideoList(entry.get());
    }
    data->addVideoList(data->getVideoList());
    auto list = data->getVideoList();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list.at(3)->getId(), "0");
    EXPECT_EQ(list.at(5)->getId(), "2");
    EXPECT_EQ(list.at(0)->getReferenceCount(), 4u);  // twice in the page, twice in the copy
}

TEST(RecordsTest, GettersHandOutRetainingCopiesAndNullEntriesAreIgnored) {
    auto data = engine::adoptRef(new SelectVideoData());
    auto entry = engine::adoptRef(new SelectVideoList());
    data->addVideoList(entry.get());
    data->addVideoList(static_cast<SelectVideoList*>(nullptr));
    EXPECT_EQ(entry->getReferenceCount(), 2u);
    {
        auto copy = data->getVideoList();
        EXPECT_EQ(copy.size(), 1u);
        EXPECT_EQ(entry->getReferenceCount(), 3u);
    }
    EXPECT_EQ(entry->getReferenceCount(), 2u);
    entry = nullptr;
    data.reset();
}

}  // namespace
