// libFuzzer entry for one reader, chosen at build time with -DNIMBUS_FUZZ_READER=<class>.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "model/DetailDataReader.h"
#include "model/MainDataReader.h"
#include "model/RankDataReader.h"
#include "model/RecordFields.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"
#include "model/TopicDataReader.h"
#include "model/VideoDataReader.h"
#include "model/VideoTabReader.h"

namespace {

// Reads every field of the record tables back, so the sanitizers see each string and entry the
// reader produced.
size_t sink = 0;
void touch(const std::string& text) { sink += text.size(); }
void touch(int value) { sink += static_cast<size_t>(value); }
void touch(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) touch(text);
}

#define TOUCH_FIELD(Record, Kind, key, argument, Accessor) touch(record->get##Accessor());
#define TOUCH_LIST(Owner, key, Element, add, get) \
    for (Element* entry : record->get()) visit(entry);

// Entries first, so that the records holding them can visit them.
void visit(Recommend* record) { RECOMMEND_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(Channel* record) { CHANNEL_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(Rank* record) { RANK_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(VideoTab* record) { VIDEO_TAB_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(VideoList* record) { VIDEO_LIST_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(RelateData* record) { RELATE_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(SiteData* record) { SITE_DATA_FIELDS(TOUCH_FIELD, TOUCH_FIELD) }
void visit(RankList* record) { RANK_LIST_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(TopicList* record) { TOPIC_LIST_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(SelectVideoList* record) { SELECT_VIDEO_LIST_FIELDS(TOUCH_FIELD, TOUCH_LIST) }

void visit(MainData* record) { MAIN_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(VideoData* record) {
    VIDEO_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST)
    // Growing a page by itself, as a screen may when the same page arrives twice.
    record->addVideoList(record->getVideoList());
}
void visit(DetailData* record) {
    DETAIL_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST)
    touch(record->isHasYunpan());
}
void visit(RankData* record) { RANK_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(TopicData* record) { TOPIC_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(SelectFilterData* record) { SELECT_FILTER_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST) }
void visit(SelectVideoData* record) {
    SELECT_VIDEO_DATA_FIELDS(TOUCH_FIELD, TOUCH_LIST)
    record->addVideoList(record->getVideoList());
}

template <class Record>
void consume(Record* result) {
    engine::RefPtr<Record> record = engine::adoptRef(result);
    if (record) visit(record.get());
}
void consume(const engine::Vector<VideoTab*>& tabs) {
    for (VideoTab* tab : tabs) visit(tab);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Readers log whole replies; keep the fuzzer's output and speed to the point.
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    consume(NIMBUS_FUZZ_READER::paserJson(text));
    return 0;
}
