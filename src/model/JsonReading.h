#pragma once

// The readers' one door to RapidJSON: every file of src/model includes RapidJSON through this header.
//
// RapidJSON lives in a namespace of its own here, so that other code in the process (the content
// service, tests, benchmarks) may include it with other settings without clashing template
// instances. Its assertions stay the standard debug-only ones (the fuzz build makes them fatal):
// every access below checks the value's type first, so a reply of the wrong shape reads as
// defaults and never reaches one.
#define RAPIDJSON_NAMESPACE nimbus_rapidjson
#define RAPIDJSON_NAMESPACE_BEGIN namespace nimbus_rapidjson {
#define RAPIDJSON_NAMESPACE_END }
// Strings and white space scanned 16 bytes at a time. The scans read whole aligned blocks, a few
// bytes past the text's end at most: ParsedText leaves that room after its copy.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <vector>

// Reading helpers shared by all readers. Lookups never fail: a missing key, a null value or a
// value of another type than the one read yields the caller's default.
namespace json_reading {

using Value = nimbus_rapidjson::Value;
using Document = nimbus_rapidjson::Document;

// Deeper nesting than any reply has; bounds the parser's recursion so hostile input cannot
// overflow the stack.
constexpr int kMaxNestingDepth = 256;

// How many entries an array of a reply keeps. The parse drops the rest as it reads them, so a reply
// of a million entries costs its text and never a million values.
struct ListCap {
    const char* key;  // the member holding the array ("data" for a reply whose data is the array)
    size_t keyLength;
    int cap;
    bool records;  // entries are records: an entry that is not an object is dropped, uncounted
};
// A reader's caps (from the tables of RecordFields.h); any other array keeps kOtherListCap.
struct ListCaps {
    const ListCap* first = nullptr;
    size_t count = 0;
};
template <size_t N>
ListCaps listCaps(const ListCap (&caps)[N]) {
    return ListCaps{caps, N};
}
constexpr int kOtherListCap = 64;
// Far more values than any reply keeps after its caps; past it the reply is rejected, which bounds
// the document however the arrays nest.
constexpr int kMaxKeptValues = 1 << 18;

#define LIST_CAP(key, cap, records) json_reading::ListCap{key, sizeof(key) - 1, cap, records},

// A parsed text. The document is built in place in a copy of the text, so its strings point into
// that copy: the two live and die together.
class ParsedText {
public:
    ParsedText() = default;
    ParsedText(const ParsedText&) = delete;
    ParsedText& operator=(const ParsedText&) = delete;

    // Parses text with the standard grammar, keeping of each array what caps allow (one log line
    // for each array cut, with its length). On failure logs " parse Error %s " and returns false.
    bool parse(const std::string& text, ListCaps caps = ListCaps());
    const Document& document() const { return _document; }

private:
    std::string _buffer;
    Document _document;
};

// The common opening of every reply: parse, require "error" == 0, and return "data" (a null value,
// on which every lookup yields its default, when missing). Null when the reply is rejected.
const Value* openReply(const std::string& text, ParsedText& parsed, ListCaps caps = ListCaps());

// The member under key, or null when object is not an object or has no such key.
const Value* findMember(const Value& object, const char* key, size_t keyLength);

int getInt(const Value& object, const char* key, size_t keyLength, int defaultValue);
std::string getString(const Value& object, const char* key, size_t keyLength, const char* defaultValue);
// The array under key, or null.
const Value* getArray(const Value& object, const char* key, size_t keyLength);
// The string elements of the array under key, in order; other elements read as "".
std::vector<std::string> getStringList(const Value& object, const char* key, size_t keyLength);
// The string elements of the array under key, in order, with separator between two of them.
// Elements of another type are left out rather than shown as empty names.
std::string getJoined(const Value& object, const char* key, size_t keyLength, const char* separator);

// Key literals pass their length along, which spares a strlen per lookup.
template <size_t N>
int getInt(const Value& object, const char (&key)[N], int defaultValue) {
    return getInt(object, key, N - 1, defaultValue);
}
template <size_t N>
std::string getString(const Value& object, const char (&key)[N], const char* defaultValue = "") {
    return getString(object, key, N - 1, defaultValue);
}
template <size_t N>
const Value* getArray(const Value& object, const char (&key)[N]) {
    return getArray(object, key, N - 1);
}
template <size_t N>
int getArrayLength(const Value& object, const char (&key)[N], int defaultValue) {
    const Value* array = getArray(object, key, N - 1);
    return array ? static_cast<int>(array->Size()) : defaultValue;
}
template <size_t N>
std::vector<std::string> getStringList(const Value& object, const char (&key)[N]) {
    return getStringList(object, key, N - 1);
}

// The elements of the array under key (none when missing or not an array), for range-for; the
// records below skip the elements that are not objects.
struct Elements {
    const Value* first;
    const Value* last;
    const Value* begin() const { return first; }
    const Value* end() const { return last; }
};
template <size_t N>
Elements elementsOf(const Value& object, const char (&key)[N]) {
    const Value* array = getArray(object, key, N - 1);
    if (!array) return Elements{nullptr, nullptr};
    return Elements{array->Begin(), array->End()};
}

// A decimal integer at the start of text: an optional sign, then the leading digits; 0 when there
// are none. Saturates at the int range instead of overflowing.
int leadingInt(const std::string& text);

// Creates an element record and hands it to its owner, which then holds the only reference.
template <class Element, class Owner>
Element* appendNew(Owner* owner, void (Owner::*add)(Element*)) {
    Element* element = new Element();
    (owner->*add)(element);
    element->release();
    return element;
}

}  // namespace json_reading
