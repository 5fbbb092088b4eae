/*
 * Parses a JSON text into a document and reads typed values out of it without failing on missing
 * or mistyped members. ParsedText::parse copies the text and feeds the parser's events through a
 * guarding handler into the document. openReply builds on it, checks the reply's "error" and hands
 * out its "data". The getters all go through findMember and fall back to a default or an empty
 * result. Values point into the ParsedText, so it must outlive them.
 */
#include "model/JsonReading.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"

namespace json_reading {
namespace {

using nimbus_rapidjson::SizeType;

// Builds the document like the standard parse, with two guards for hostile input:
// - nesting deeper than kMaxNestingDepth stops the parse, which bounds the parser's recursion;
// - numbers arrive as text and are converted here, because the parser's own conversion overflows
//   a signed int on a long fraction with a huge negative exponent ("0.000…1e-2147483600").
// The values stored are the same as the standard parse's: Int/Uint/Int64/Uint64 where the integer
// fits, a double otherwise.
class GuardedHandler {
public:
    explicit GuardedHandler(Document& document) : _document(document) {}

    // Lets parse tell a depth stop from a syntax error, as the parser reports only that the
    // handler ended the parse.
    bool tooDeep() const { return _tooDeep; }

    // A false result from a handler method stops the parser. Numbers come in through RawNumber in
    // this mode; the typed number methods complete the interface the reader is compiled against.
    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const char* text, SizeType length, bool) { return number(text, length); }
    // In-place parsing passes copy as false, so the document's strings point into the parsed
    // buffer.
    bool String(const char* text, SizeType length, bool copy) { return _document.String(text, length, copy); }
    bool Key(const char* text, SizeType length, bool copy) { return _document.Key(text, length, copy); }
    // The depth is checked first, so a refused container never reaches the document.
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(SizeType memberCount) {
        --_depth;
        return _document.EndObject(memberCount);
    }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(SizeType elementCount) {
        --_depth;
        return _document.EndArray(elementCount);
    }

private:
    bool enter() {
        // The outermost container has depth 1; the one at kMaxNestingDepth is still accepted and
        // the next one ends the parse.
        if (++_depth > kMaxNestingDepth) {
            _tooDeep = true;
            return false;
        }
        return true;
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
    int _depth = 0;
    bool _tooDeep = false;
};

// Stands in for absent data: it is not an object, so each lookup in it finds nothing and yields
// the default.
const Value& nullValue() {
    static const Value value;
    return value;
}

}  // namespace

bool ParsedText::parse(const std::string& text) {
    constexpr unsigned kFlags = nimbus_rapidjson::kParseInsituFlag | nimbus_rapidjson::kParseNumbersAsStringsFlag;
    // In-place parsing overwrites its input, so it works on a copy that lives as long as the
    // document.
    _buffer = text;
    nimbus_rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generator = [&](Document& target) {
        GuardedHandler handler(target);
        nimbus_rapidjson::Reader reader;
        // An empty text is fine here: the stream sees the terminator at once and the parse reports
        // an error.
        nimbus_rapidjson::InsituStringStream stream(&_buffer[0]);
        result = reader.Parse<kFlags>(stream, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    _document.Populate(generator);
    if (!result.IsError()) return true;
    const char* reason = tooDeep ? "Nesting too deep." : nimbus_rapidjson::GetParseError_En(result.Code());
    engine::log(" parse Error %s ", reason);
    return false;
}

const Value* openReply(const std::string& text, ParsedText& parsed) {
    if (!parsed.parse(text)) return nullptr;
    // A missing or non-integer "error" reads as -1 and is refused like a failure code.
    if (getInt(parsed.document(), "error", -1) != 0) return nullptr;
    const Value* data = findMember(parsed.document(), "data", 4);
    // A null pointer means a failed reply; a good reply without "data" gives a null value instead,
    // so a record can still be filled with defaults.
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
