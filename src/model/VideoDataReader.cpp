#include "model/VideoDataReader.h"

#include "model/JsonReading.h"

using namespace json_reading;

VideoData* VideoDataReader::paserJson(const std::string& text) {
    ParsedText parsed;
    const Value* data = openReply(text, parsed);
    if (!data) return nullptr;

    auto* videoData = new VideoData();
    videoData->setTagId(getInt(*data, "tagId", -1));
    videoData->setIsMini(getInt(*data, "isMini", -1));
    videoData->setCount(getInt(*data, "count", -1));
    for (const Value& entry : elementsOf(*data, "list")) {
        auto* video = appendNew(videoData, &VideoData::addVideoList);
        video->setId(getString(entry, "id"));
        video->setCat(getInt(entry, "cat", -1));
        video->setTitle(getString(entry, "title"));
        video->setCover(getString(entry, "cover"));
        video->setScore(getString(entry, "score"));
        video->setYear(getString(entry, "year"));
        video->setUpinfo(getString(entry, "upinfo"));
        video->setFinish(getInt(entry, "finish", -1));
        video->setDesc(getString(entry, "desc"));
        video->setDuration(getInt(entry, "duration", -1));
        video->setLink(getString(entry, "link"));
        video->setXstmExt(getString(entry, "xstmExt"));
    }
    return videoData;
}
