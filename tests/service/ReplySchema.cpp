/*
 * Checks parsed JSON against layout tables and names the first place where the two disagree. A
 * table is a list of Field rows, and a row for an object or an array of objects can point to a
 * further table, so a layout forms a tree. schemaError walks value and table together, calls
 * itself through those pointers and lengthens the path as it goes down. The inner tables are
 * private to this file, while the ones after the unnamed namespace are the entry points for tests.
 */
#include "ReplySchema.h"

namespace service_test {

namespace {

// Rows refer to other tables by address, not by copy, so these tables have to live as long as the
// ones pointing at them. They are filled during static initialisation; a static initialiser in
// another source file must not read them, since the order between files isn't fixed.
const std::vector<Field> kRecommend = {{"id", Kind::Str},    {"cat", Kind::Int},   {"flag", Kind::Int},
                                       {"title", Kind::Str}, {"cover", Kind::Str}, {"desc", Kind::Str}};
const std::vector<Field> kChannel = {{"channelId", Kind::Str}, {"isMini", Kind::Int}, {"background", Kind::Str},
                                     {"icon", Kind::Str},      {"channelName", Kind::Str}};
// The kind is strict: "id" is a number here but a string in kRecommend, and a quoted number would
// fail this row.
const std::vector<Field> kRank = {{"id", Kind::Int}, {"name", Kind::Str}, {"cover", Kind::Str}, {"uptime", Kind::Str}};
const std::vector<Field> kHomeData = {{"switch", Kind::Str},
                                      {"recom", Kind::Objs, &kRecommend},
                                      {"channellist", Kind::Objs, &kChannel},
                                      {"rank", Kind::Objs, &kRank}};

const std::vector<Field> kVideoList = {{"id", Kind::Str},     {"cat", Kind::Int},      {"title", Kind::Str},
                                       {"cover", Kind::Str},  {"score", Kind::Str},    {"year", Kind::Str},
                                       {"upinfo", Kind::Str}, {"finish", Kind::Int},   {"desc", Kind::Str},
                                       {"duration", Kind::Int}, {"link", Kind::Str},   {"xstmExt", Kind::Str}};
const std::vector<Field> kShortVideo = {{"id", Kind::Str},    {"cat", Kind::Int},    {"title", Kind::Str},
                                        {"cover", Kind::Str}, {"score", Kind::Str},  {"upinfo", Kind::Str},
                                        {"finish", Kind::Int}};
const std::vector<Field> kSite = {{"name", Kind::Str}, {"site", Kind::Str},           {"upinfo", Kind::Str},
                                  {"defaultPlaylink", Kind::Str}, {"xstm", Kind::Str}, {"xstmExt", Kind::Str}};
const std::vector<Field> kTopicEntry = {{"id", Kind::Str},   {"cat", Kind::Int}, {"name", Kind::Str},
                                        {"intr", Kind::Str}, {"img", Kind::Str}, {"score", Kind::Str}};
const std::vector<Field> kSearchEntry = {{"id", Kind::Str},    {"cat", Kind::Int},    {"title", Kind::Str},
                                         {"cover", Kind::Str}, {"score", Kind::Str},  {"year", Kind::Str},
                                         {"area", Kind::Strs}, {"upinfo", Kind::Str}, {"finish", Kind::Int}};

// The phrases complete the "... is not ..." message in schemaError. The switch has no default, so
// compilers that check enum switches can point out a newly added Kind; the final return covers
// values outside the enum.
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Str: return "a string";
    case Kind::Int: return "an integer";
    case Kind::Strs: return "an array of strings";
    case Kind::Obj: return "an object";
    case Kind::Objs: return "an array of objects";
    }
    return "?";
}

}  // namespace

// A const at namespace scope is normally local to its file. The extern declarations in the
// included header are what make this and the following tables visible to other files. This one
// starts at the whole reply, while the others start inside "data".
const std::vector<Field> kHomeReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kHomeData}};
const std::vector<Field> kTagsData = {{"tagId", Kind::Int}, {"tagName", Kind::Str}, {"cat", Kind::Int}};
const std::vector<Field> kVideosData = {{"tagId", Kind::Int}, {"isMini", Kind::Int}, {"count", Kind::Int},
                                        {"list", Kind::Objs, &kVideoList}};
const std::vector<Field> kDetailData = {
    {"id", Kind::Str},         {"cat", Kind::Int},        {"title", Kind::Str},     {"cover", Kind::Str},
    {"word", Kind::Str},       {"score", Kind::Str},      {"upinfo", Kind::Str},    {"serieCount", Kind::Int},
    {"remind", Kind::Str},     {"actor", Kind::Strs},     {"director", Kind::Strs}, {"moviecat", Kind::Strs},
    {"duration", Kind::Int},   {"area", Kind::Strs},      {"year", Kind::Str},      {"vip", Kind::Str},
    {"extData", Kind::Objs, &kShortVideo}, {"sites", Kind::Objs, &kSite}};
const std::vector<Field> kRankData = {{"channelId", Kind::Int}, {"cat", Kind::Int},    {"title", Kind::Str},
                                      {"cover", Kind::Str},     {"uptime", Kind::Str}, {"list", Kind::Objs, &kShortVideo}};
const std::vector<Field> kTopicData = {{"title", Kind::Str}, {"list", Kind::Objs, &kTopicEntry}};
const std::vector<Field> kFilterData = {
    {"sort", Kind::Strs}, {"cate", Kind::Strs}, {"area", Kind::Strs}, {"year", Kind::Strs}};
const std::vector<Field> kSearchData = {{"count", Kind::Int}, {"list", Kind::Objs, &kSearchEntry}};

std::string schemaError(const rapidjson::Value& value, const std::vector<Field>& fields, const std::string& path) {
    // This check comes first because FindMember may only be called on an object. An empty path
    // means the outermost value, which the message calls "reply".
    if (!value.IsObject()) return (path.empty() ? "reply" : path) + " is not an object";
    for (const Field& f : fields) {
        // Each level adds a dot and the key, so a fault deep in the home reply reads like
        // ".data.recom[2].cat is missing".
        const std::string here = path + "." + f.key;
        auto it = value.FindMember(f.key);
        if (it == value.MemberEnd()) return here + " is missing";
        const rapidjson::Value& v = it->value;
        bool ok = false;
        switch (f.kind) {
        case Kind::Str: ok = v.IsString(); break;
        // IsInt accepts only whole numbers that fit a signed 32-bit int, so 2147483648, 3.0 and
        // null are all rejected.
        case Kind::Int: ok = v.IsInt(); break;
        case Kind::Obj: ok = v.IsObject(); break;
        case Kind::Strs:
        case Kind::Objs:
            ok = v.IsArray();
            // Stops at the first element of the wrong kind. An empty array passes, and a failure
            // names the array rather than the element.
            for (rapidjson::SizeType i = 0; ok && i < v.Size(); ++i) ok = f.kind == Kind::Strs ? v[i].IsString() : v[i].IsObject();
            break;
        }
        if (!ok) return here + " is not " + kindName(f.kind);
        // Goes deeper only once the kind is confirmed. A row without a table has just its kind
        // checked.
        if (f.kind == Kind::Obj && f.fields) {
            std::string inner = schemaError(v, *f.fields, here);
            if (!inner.empty()) return inner;
        }
        if (f.kind == Kind::Objs && f.fields)
            for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
                std::string inner = schemaError(v[i], *f.fields, here + "[" + std::to_string(i) + "]");
                if (!inner.empty()) return inner;
            }
    }
    return "";
}

}  // namespace service_test
