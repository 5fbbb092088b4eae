#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "model/DetailDataReader.h"
#include "model/MainDataReader.h"
#include "model/RankDataReader.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"
#include "model/TopicDataReader.h"
#include "model/VideoDataReader.h"
#include "model/VideoTabReader.h"

// Every reader of src/model by its name, run on a text: the reader conventions hold each of them
// to the same rules, and the service tests feed each endpoint's example reply to the reader its
// row names.
namespace reader_test {

struct Reader {
    const char* name;
    // Runs the reader on text; true when it returned a record (for the tag reader: any tab).
    std::function<bool(const std::string&)> read;
};

template <class R>
Reader rootReader(const char* name) {
    return {name, [](const std::string& text) {
                auto record = engine::adoptRef(R::paserJson(text));
                // One reference, for the caller; nothing left in the autorelease pool.
                if (record) {
                    EXPECT_EQ(record->getReferenceCount(), 1u) << text;
                }
                return record != nullptr;
            }};
}

inline const Reader kReaders[] = {
    rootReader<MainDataReader>("MainDataReader"),
    rootReader<VideoDataReader>("VideoDataReader"),
    rootReader<DetailDataReader>("DetailDataReader"),
    rootReader<RankDataReader>("RankDataReader"),
    rootReader<TopicDataReader>("TopicDataReader"),
    rootReader<SelectFilterDataReader>("SelectFilterDataReader"),
    rootReader<SelectVideoDataReader>("SelectVideoDataReader"),
    {"VideoTabReader", [](const std::string& text) { return !VideoTabReader::paserJson(text).empty(); }},
};

}  // namespace reader_test
