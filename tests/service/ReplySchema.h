#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace service_test {

// The reply layouts that the client's readers walk, as data: a key, the kind of its value and, for
// objects and arrays of objects, the fields of the element. Extra keys are allowed.
enum class Kind { Str, Int, Strs, Obj, Objs };
struct Field {
    const char* key;
    Kind kind;
    const std::vector<Field>* fields = nullptr;
};

// "" when `value` has every field with the right kind, else the path of the first mismatch.
std::string schemaError(const rapidjson::Value& value, const std::vector<Field>& fields, const std::string& path = "");

extern const std::vector<Field> kHomeReply;    // the home data ("main_data"), no prefix
extern const std::vector<Field> kTagsData;     // element of "data" of gettagbychannel
extern const std::vector<Field> kVideosData;   // "data" of getvideobytag
extern const std::vector<Field> kDetailData;   // "data" of videoDetail
extern const std::vector<Field> kRankData;     // "data" of rank
extern const std::vector<Field> kTopicData;    // "data" of zt
extern const std::vector<Field> kFilterData;   // "data" of getFilterByChannel
extern const std::vector<Field> kSearchData;   // "data" of searchVideoByCat

}  // namespace service_test
