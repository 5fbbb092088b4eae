// libFuzzer entry for one reader, chosen at build time with -DNIMBUS_FUZZ_READER=<class>.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "model/DetailDataReader.h"
#include "model/MainDataReader.h"
#include "model/RankDataReader.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"
#include "model/TopicDataReader.h"
#include "model/VideoDataReader.h"
#include "model/VideoTabReader.h"

namespace {

// Reads every field back, so the sanitizers see each string and entry the reader produced.
size_t sink = 0;
void touch(const std::string& text) { sink += text.size(); }
void touch(int value) { sink += static_cast<size_t>(value); }
template <class... Ints>
void touchInts(Ints... values) {
    (touch(static_cast<int>(values)), ...);
}

void visit(MainData* d) {
    touch(d->getLiveSwitch());
    for (auto* r : d->getRecommend()) {
        touch(r->getId());
        touch(r->getTitle());
        touch(r->getCover());
        touch(r->getDesc());
        touchInts(r->getCat(), r->getFlag());
    }
    for (auto* c : d->getChannels()) {
        touch(c->getChannelId());
        touch(c->getChannelName());
        touch(c->getBackground());
        touch(c->getIcon());
        touch(c->getIsMini());
    }
    for (auto* r : d->getRank()) {
        touch(r->getName());
        touch(r->getCover());
        touch(r->getUptime());
        touch(r->getId());
    }
}
void visit(VideoData* d) {
    touchInts(d->getCount(), d->getTagId(), d->getIsMini());
    for (auto* v : d->getVideoList()) {
        touch(v->getId());
        touch(v->getTitle());
        touch(v->getCover());
        touch(v->getScore());
        touch(v->getYear());
        touch(v->getUpinfo());
        touch(v->getDesc());
        touch(v->getLink());
        touch(v->getXstmExt());
        touchInts(v->getCat(), v->getFinish(), v->getDuration());
    }
    // Growing a page by itself, as a screen may when the same page arrives twice.
    d->addVideoList(d->getVideoList());
}
void visit(DetailData* d) {
    for (const std::string& s : {d->getId(), d->getTitle(), d->getCover(), d->getWord(), d->getScore(),
                                 d->getUpinfo(), d->getRemind(), d->getActor(), d->getDirector(), d->getMoviecat(),
                                 d->getArea(), d->getYear(), d->getVip()}) {
        touch(s);
    }
    touchInts(d->getCat(), d->getSerieCount(), d->getDuration(), d->isHasYunpan());
    for (auto* r : d->getExtData()) {
        touch(r->getId());
        touch(r->getTitle());
        touch(r->getCover());
        touch(r->getScore());
        touch(r->getUpinfo());
        touchInts(r->getCat(), r->getFinish());
    }
    for (auto* s : d->getSites()) {
        for (const std::string& t : {s->getName(), s->getSite(), s->getUpinfo(), s->getDefaultPlaylink(),
                                     s->getXstm(), s->getXstmExt(), s->getQKey(), s->getQName()}) {
            touch(t);
        }
        touch(s->getQDefault());
    }
}
void visit(RankData* d) {
    touch(d->getTitle());
    touch(d->getCover());
    touch(d->getUptime());
    touchInts(d->getChannelId(), d->getCat());
    for (auto* r : d->getRankList()) {
        touch(r->getId());
        touch(r->getTitle());
        touch(r->getCover());
        touch(r->getScore());
        touch(r->getUpinfo());
        touchInts(r->getCat(), r->getFinish());
    }
}
void visit(TopicData* d) {
    touch(d->getTitle());
    for (auto* t : d->getTopicList()) {
        touch(t->getId());
        touch(t->getName());
        touch(t->getIntr());
        touch(t->getImg());
        touch(t->getScore());
        touch(t->getCat());
    }
}
void visit(SelectFilterData* d) {
    for (const auto& list : {d->getSort(), d->getCate(), d->getArea(), d->getYear()}) {
        for (const auto& s : list) touch(s);
    }
}
void visit(SelectVideoData* d) {
    touch(d->getCount());
    for (auto* v : d->getVideoList()) {
        touch(v->getId());
        touch(v->getTitle());
        touch(v->getCover());
        touch(v->getScore());
        touch(v->getYear());
        touch(v->getUpinfo());
        for (const auto& a : v->getArea()) touch(a);
        touchInts(v->getCat(), v->getFinish());
    }
    d->addVideoList(d->getVideoList());
}

template <class Record>
void consume(Record* record) {
    if (!record) return;
    visit(record);
    record->release();
}
void consume(const engine::Vector<VideoTab*>& tabs) {
    for (auto* t : tabs) {
        touch(t->getTagName());
        touchInts(t->getTagId(), t->getCat());
    }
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
