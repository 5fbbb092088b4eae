/*
 * Lengthens the lists in a reply by parsing its JSON and writing it out again. The prefix is set
 * aside first, the members of the reply are copied in order, and arrays in "data" go through
 * writeRepeated(). Whatever does not parse as an object with "data" is returned untouched.
 */
#include "content/ListRepeater.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace content {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeRepeated(const rapidjson::Value& array, long count, Writer& writer) {
    writer.StartArray();
    const rapidjson::SizeType size = array.Size();
    // Three entries and a count of 7 give entries 0 1 2 0 1 2 0; a count below the size shortens
    // the list. The size test also keeps the modulus from dividing by zero.
    for (long i = 0; size > 0 && i < count; ++i) array[rapidjson::SizeType(i % long(size))].Accept(writer);
    writer.EndArray();
}

}  // namespace

std::string repeatLists(const std::string& body, long count) {
    // Replies but the home data start with a prefix of 32 characters.
    const size_t start = !body.empty() && (body[0] == '{' || body[0] == '[') ? 0 : 32;
    // A body shorter than the prefix would make the length passed to the parser wrap around.
    if (body.size() <= start)
        return body;
    rapidjson::Document document;
    document.Parse(body.c_str() + start, body.size() - start);
    if (document.HasParseError() || !document.IsObject())
        return body;
    auto data = document.FindMember("data");
    if (data == document.MemberEnd())
        return body;

    rapidjson::StringBuffer out;
    Writer writer(out);
    writer.StartObject();
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        member->name.Accept(writer);
        const rapidjson::Value& value = member->value;
        if (member != data) {
            value.Accept(writer);
        } else if (value.IsArray()) {
            writeRepeated(value, count, writer);
        } else if (value.IsObject()) {
            writer.StartObject();
            // Goes one level deep: arrays inside the entries, or in objects below this one, are
            // copied as they are.
            for (auto field = value.MemberBegin(); field != value.MemberEnd(); ++field) {
                field->name.Accept(writer);
                if (field->value.IsArray()) {
                    writeRepeated(field->value, count, writer);
                } else {
                    field->value.Accept(writer);
                }
            }
            writer.EndObject();
        } else {
            value.Accept(writer);
        }
    }
    writer.EndObject();
    // The original prefix is put back as it was, not computed again for the new text.
    return body.substr(0, start) + std::string(out.GetString(), out.GetSize());
}

}  // namespace content
