#include "model/JsonReading.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"

namespace json_reading {
namespace {

using nimbus_rapidjson::SizeType;

// Builds the document like the standard parse, with guards for hostile input:
// - nesting deeper than kMaxNestingDepth stops the parse, which bounds the parser's recursion;
// - each array keeps the entries its cap allows and drops the rest unbuilt; past kMaxKeptValues
//   values the parse stops, so the document stays small whatever the text holds;
// - numbers arrive as text and are converted here, because the parser's own conversion overflows
//   a signed int on a long fraction with a huge negative exponent ("0.000…1e-2147483600").
// The values kept are the same as the standard parse's: Int/Uint/Int64/Uint64 where the integer
// fits, a double otherwise.
class GuardedHandler {
public:
    GuardedHandler(Document& document, ListCaps caps) : _document(document), _caps(caps) {}

    bool tooDeep() const { return _tooDeep; }
    bool tooLarge() const { return _tooLarge; }
    int unloggedCuts() const { return _unlogged; }

    bool Null() { return scalar() == Keep ? _document.Null() : _verdict; }
    bool Bool(bool b) { return scalar() == Keep ? _document.Bool(b) : _verdict; }
    bool Int(int i) { return scalar() == Keep ? _document.Int(i) : _verdict; }
    bool Uint(unsigned u) { return scalar() == Keep ? _document.Uint(u) : _verdict; }
    bool Int64(int64_t i) { return scalar() == Keep ? _document.Int64(i) : _verdict; }
    bool Uint64(uint64_t u) { return scalar() == Keep ? _document.Uint64(u) : _verdict; }
    bool Double(double d) { return scalar() == Keep ? _document.Double(d) : _verdict; }
    bool RawNumber(const char* text, SizeType length, bool) { return scalar() == Keep ? number(text, length) : _verdict; }
    bool String(const char* text, SizeType length, bool copy) {
        return scalar() == Keep ? _document.String(text, length, copy) : _verdict;
    }
    bool Key(const char* text, SizeType length, bool copy) {
        if (_skipped) return true;
        _key = text;
        _keyLength = length;
        if (!spend()) return false;
        return _document.Key(text, length, copy);
    }
    bool StartObject() { return open(false); }
    bool EndObject(SizeType memberCount) {
        if (_skipped) {
            --_skipped;
            return true;
        }
        --_open;
        return _document.EndObject(memberCount);
    }
    bool StartArray() { return open(true); }
    bool EndArray(SizeType) {
        if (_skipped) {
            --_skipped;
            return true;
        }
        const Frame& frame = _frames[--_open];
        if (frame.dropped > 0) logCut(frame);
        return _document.EndArray(static_cast<SizeType>(frame.kept));
    }

    static constexpr int kCutLinesLogged = 8;

private:
    enum Admission { Keep, Drop };

    struct Frame {
        bool array;
        bool records;
        int cap;
        int kept;
        int total;
        int dropped;
        const char* key;
        size_t keyLength;
    };

    // Whether the value starting now is kept; _verdict is what the event returns when it is not.
    Admission admit(bool object) {
        _verdict = true;
        if (_skipped) return Drop;
        if (_open > 0) {
            Frame& parent = _frames[_open - 1];
            if (parent.array) {
                if (parent.records && !object) return Drop;
                ++parent.total;
                if (parent.kept >= parent.cap) {
                    ++parent.dropped;
                    return Drop;
                }
                ++parent.kept;
            }
        }
        if (!spend()) {
            _verdict = false;
            return Drop;
        }
        return Keep;
    }
    Admission scalar() { return admit(false); }

    // One line for the first cut list of each name, a few names at most: a reply may cut thousands.
    void logCut(const Frame& frame) {
        const char* key = frame.key ? frame.key : "";
        for (int i = 0; i < _listsCut && i < kCutLinesLogged; ++i) {
            const Frame& earlier = _logged[i];
            if (earlier.keyLength == frame.keyLength && std::equal(key, key + frame.keyLength, earlier.key)) {
                ++_unlogged;
                return;
            }
        }
        if (_listsCut >= kCutLinesLogged) {
            ++_unlogged;
            return;
        }
        _logged[_listsCut++] = Frame{frame.array, frame.records, 0, 0, 0, 0, key, frame.keyLength};
        engine::log("list \"%.*s\" cut to %d of %d entries", static_cast<int>(frame.keyLength), key, frame.kept,
                    frame.total);
    }

    bool spend() {
        if (++_values <= kMaxKeptValues) return true;
        _tooLarge = true;
        return false;
    }

    bool open(bool array) {
        if (_open + _skipped >= kMaxNestingDepth) {
            _tooDeep = true;
            return false;
        }
        // The key belongs to this value only when the parent is an object.
        const bool member = _open > 0 && !_frames[_open - 1].array;
        if (admit(!array) == Drop) {
            if (!_verdict) return false;
            ++_skipped;
            return true;
        }
        Frame& frame = _frames[_open++];
        frame = Frame{array, false, kOtherListCap, 0, 0, 0, member ? _key : nullptr, member ? _keyLength : 0};
        if (array) {
            for (size_t i = 0; i < _caps.count && frame.key; ++i) {
                const ListCap& cap = _caps.first[i];
                if (cap.keyLength == frame.keyLength && std::equal(cap.key, cap.key + cap.keyLength, frame.key)) {
                    frame.cap = cap.cap;
                    frame.records = cap.records;
                    break;
                }
            }
            return _document.StartArray();
        }
        return _document.StartObject();
    }

    // text is a number the parser has already checked against the JSON grammar; it is not
    // '\0'-terminated (it lies in place in the parsed text).
    bool number(const char* text, SizeType length) {
        const char* digits = text;
        bool minus = *digits == '-';
        if (minus) ++digits;
        uint64_t magnitude = 0;
        bool integral = true;
        for (const char* p = digits; p < text + length; ++p) {
            if (*p < '0' || *p > '9') {
                integral = false;
                break;
            }
            unsigned digit = static_cast<unsigned>(*p - '0');
            // Tests for overflow before multiplying. After 1844674407370955161 a digit 5 still
            // fits and gives UINT64_MAX; a digit 6 does not, and the number becomes a double.
            if (magnitude > (UINT64_MAX - digit) / 10) {
                integral = false;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (integral) {
            if (!minus) {
                // A value such as 42 stored as Uint still answers IsInt, because the library marks
                // it as fitting both.
                if (magnitude <= UINT_MAX) return _document.Uint(static_cast<unsigned>(magnitude));
                return _document.Uint64(magnitude);
            }
            // Negating in 64 bits lets 2147483648 become INT_MIN without overflowing an int.
            if (magnitude <= 2147483648u) return _document.Int(static_cast<int>(-static_cast<int64_t>(magnitude)));
            if (magnitude <= 9223372036854775808u) {
                // Negates in unsigned arithmetic, since 9223372036854775808 has no positive
                // int64_t form.
                return _document.Int64(static_cast<int64_t>(~magnitude + 1));
            }
        }
        // The copy supplies the terminator strtod needs. Fractions, exponents and integers too
        // large for 64 bits end here.
        return _document.Double(std::strtod(std::string(text, length).c_str(), nullptr));
    }

    Document& _document;
    ListCaps _caps;
    Frame _frames[kMaxNestingDepth];
    int _open = 0;     // containers being built
    int _skipped = 0;  // containers being dropped, innermost last
    int _values = 0;
    Frame _logged[kCutLinesLogged];
    int _listsCut = 0;  // lines logged
    int _unlogged = 0;
    const char* _key = nullptr;
    size_t _keyLength = 0;
    bool _verdict = true;
    bool _tooDeep = false;
    bool _tooLarge = false;
};

// Stands in for absent data: it is not an object, so each lookup in it finds nothing and yields
// the default.
const Value& nullValue() {
    static const Value value;
    return value;
}

}  // namespace

bool ParsedText::parse(const std::string& text, ListCaps caps) {
    constexpr unsigned kFlags = nimbus_rapidjson::kParseInsituFlag | nimbus_rapidjson::kParseNumbersAsStringsFlag;
    // Room for the aligned block reads of the scans past the terminator.
    _buffer.reserve(text.size() + 16);
    _buffer.assign(text);
    nimbus_rapidjson::ParseResult result;
    bool tooDeep = false;
    bool tooLarge = false;
    auto generator = [&](Document& target) {
        GuardedHandler handler(target, caps);
        nimbus_rapidjson::Reader reader;
        nimbus_rapidjson::InsituStringStream stream(&_buffer[0]);
        result = reader.Parse<kFlags>(stream, handler);
        tooDeep = handler.tooDeep();
        tooLarge = handler.tooLarge();
        if (handler.unloggedCuts() > 0) engine::log("%d more lists cut", handler.unloggedCuts());
        return !result.IsError();
    };
    _document.Populate(generator);
    if (!result.IsError()) return true;
    const char* reason = tooDeep    ? "Nesting too deep."
                         : tooLarge ? "Too many values."
                                    : nimbus_rapidjson::GetParseError_En(result.Code());
    engine::log(" parse Error %s ", reason);
    return false;
}

const Value* openReply(const std::string& text, ParsedText& parsed, ListCaps caps) {
    if (!parsed.parse(text, caps)) return nullptr;
    if (getInt(parsed.document(), "error", -1) != 0) return nullptr;
    const Value* data = findMember(parsed.document(), "data", 4);
    return data ? data : &nullValue();
}

namespace {

// Keys are a few bytes long: a plain loop beats a call to memcmp.
bool sameKey(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

const Value* findMember(const Value& object, const char* key, size_t keyLength) {
    if (!object.IsObject()) return nullptr;
    // The first member of that name, as the DOM's own lookup finds it.
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const Value& name = member->name;
        // Comparing lengths first rejects most names cheaply and keeps sameKey within both
        // strings.
        if (name.GetStringLength() == keyLength && sameKey(name.GetString(), key, keyLength)) return &member->value;
    }
    return nullptr;
}

int getInt(const Value& object, const char* key, size_t keyLength, int defaultValue) {
    const Value* value = findMember(object, key, keyLength);
    // Strings, fractions and integers outside the int range, such as 3000000000, give the default.
    return value && value->IsInt() ? value->GetInt() : defaultValue;
}

std::string getString(const Value& object, const char* key, size_t keyLength, const char* defaultValue) {
    const Value* value = findMember(object, key, keyLength);
    if (value && value->IsString()) return std::string(value->GetString(), value->GetStringLength());
    // defaultValue must not be null, as a std::string is built from it. A member that is present
    // but empty is returned empty.
    return defaultValue;
}

const Value* getArray(const Value& object, const char* key, size_t keyLength) {
    const Value* value = findMember(object, key, keyLength);
    return value && value->IsArray() ? value : nullptr;
}

std::vector<std::string> getStringList(const Value& object, const char* key, size_t keyLength) {
    std::vector<std::string> strings;
    const Value* array = getArray(object, key, keyLength);
    if (!array) return strings;
    strings.reserve(array->Size());
    for (const Value* element = array->Begin(); element != array->End(); ++element) {
        if (element->IsString()) {
            strings.emplace_back(element->GetString(), element->GetStringLength());
        } else {
            // An empty string holds the place of a non-string, so indexes still match the array:
            // ["a", 7, "b"] gives "a", "", "b".
            strings.emplace_back();
        }
    }
    return strings;
}

std::string getJoined(const Value& object, const char* key, size_t keyLength, const char* separator) {
    std::string text;
    const Value* array = getArray(object, key, keyLength);
    if (!array) return text;
    bool first = true;
    for (const Value* element = array->Begin(); element != array->End(); ++element) {
        // Non-strings are skipped with their separator: ["a", 7, "b"] joined with "/" gives "a/b".
        if (!element->IsString()) continue;
        if (!first) text += separator;
        text.append(element->GetString(), element->GetStringLength());
        // A flag rather than a test for empty text, so a leading empty string still gets its
        // separator: ["", "b"] gives "/b".
        first = false;
    }
    return text;
}

// Reads an optional sign and the digits after it, and ignores the rest: "12abc" gives 12, while ""
// and "abc" give 0. Leading spaces are not skipped.
int leadingInt(const std::string& text) {
    size_t i = 0;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        minus = text[i] == '-';
        ++i;
    }
    // Accumulate negatively: the int range reaches one further below zero than above.
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // Clamps before the step would overflow. At -214748364 a digit 8 still reaches INT_MIN
        // exactly, while a digit 9 is cut off to INT_MIN.
        if (value < (INT_MIN + digit) / 10) {
            value = INT_MIN;
            break;
        }
        value = value * 10 - digit;
    }
    if (minus) return value;
    // INT_MIN has no positive counterpart, so "2147483648" and larger texts give INT_MAX.
    return value == INT_MIN ? INT_MAX : -value;
}

}  // namespace json_reading
