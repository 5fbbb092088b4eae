#pragma once

// Reads the rows of the tables in RecordFields.h: included by the readers' .cpp files only.
#include <string>
#include <vector>

#include "model/JsonReading.h"
#include "model/RecordFields.h"

namespace json_reading {

// One function per Kind of RecordFields.h, all with the shape (object, key, argument).
template <size_t N>
int readInt(const Value& object, const char (&key)[N], int defaultValue) {
    return getInt(object, key, N - 1, defaultValue);
}
template <size_t N>
std::string readString(const Value& object, const char (&key)[N], const char* defaultValue) {
    return getString(object, key, N - 1, defaultValue);
}
template <size_t N>
std::vector<std::string> readStringList(const Value& object, const char (&key)[N], int) {
    return getStringList(object, key, N - 1);
}
template <size_t N>
int readLeadingInt(const Value& object, const char (&key)[N], const char* defaultValue) {
    return leadingInt(getString(object, key, N - 1, defaultValue));
}
template <size_t N>
std::string readJoined(const Value& object, const char (&key)[N], const char* separator) {
    return getJoined(object, key, N - 1, separator);
}

}  // namespace json_reading

// The row macros for a table, in a function where `record` is the record being filled and
// `object` the JSON value it is read from. A list row fills each new element with the reader's
// fill(Element*, const Value&), which the reader defines for every element record it reads.
#define READ_FIELD(Record, Kind, key, argument, Accessor) \
    record->set##Accessor(json_reading::read##Kind(object, key, argument));
#define READ_LIST(Owner, key, Element, add, get)                                     \
    for (const json_reading::Value& element : json_reading::elementsOf(object, key)) \
        if (element.IsObject()) fill(json_reading::appendNew(record, &Owner::add), element);
// For the rows a function does not read.
#define SKIP_ROW(...)
