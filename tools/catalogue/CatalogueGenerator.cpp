/*
 * Turns a seed into a sample video catalogue and returns it as JSON texts keyed by file name.
 * Fixed channel plans drive generate(): it creates each channel's videos, then links related ones
 * and fills the tags; after that the JSON methods only read. Videos live in one vector and
 * channels hold indices into it. The random numbers come from one state that each draw advances,
 * so the order of draws is part of the output, and inserting one changes what follows. addExtras()
 * restarts that state from a second seed, so its draws cannot disturb the first channels.
 */
#include "CatalogueGenerator.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Kind = CatalogueGenerator::Kind;
using Rule = CatalogueGenerator::Rule;

// Invented place names: every long-form title is built on one of them, so no title of the sample
// catalogue names a real work.
const std::vector<std::string> kPlaces = {"霁川", "澜溪", "青梧", "枫渡", "岚屿", "苇塘", "橙湾", "桐里", "雁汀",
                                          "松崖", "星垣", "沐原", "琅岭", "泊浦", "芷汀", "蔓川", "栀屿", "槿湾"};
const std::vector<std::string> kFilmTails = {"追踪", "失踪案", "夜行", "决战", "迷雾", "来信", "往事", "风暴",
                                             "暗号", "救援", "危城", "奇遇", "黎明", "之约", "漂流", "重启"};
const std::vector<std::string> kSeriesTails = {"人家", "的春天", "小饭馆", "警事", "医生", "旧事", "少年", "风云",
                                               "书院", "商会", "镖局", "故事", "烟火", "晴天", "四季", "灯火"};
const std::vector<std::string> kVarietyTails = {"慢生活", "美食局", "音乐会", "奇妙夜", "露营记", "脱口秀"};
// Invented characters, for the same reason as the places.
const std::vector<std::string> kAnimalHeads = {"栗栗狐", "豆芽熊", "星砂兔", "齿轮猫", "泡泡鲸", "云絮龙",
                                               "橡子鼠", "闪闪鸭", "松针熊", "月芽鹿"};
// Ten heads and eight tails make 80 titles, and the two animation channels take 45 + 30 = 75 of
// them. Raising their pool sizes by more than five needs more words here to keep the titles
// distinct.
const std::vector<std::string> kAnimationTails = {"大冒险", "学院", "历险记", "总动员", "王国", "探险队", "魔法书", "守护者"};
const std::vector<std::string> kDocumentaryTails = {"纪行", "四季", "手艺人", "水系", "候鸟", "古道"};
// Titles of the tag the service generates at start, apart from every committed short video's.
const std::vector<std::string> kGeneratedHeads = {"街角", "天台", "江边", "校门口", "老街", "车站", "广场", "巷子"};
const std::vector<std::string> kGeneratedTails = {"即景", "偶遇", "一瞬", "小记", "掠影"};
const std::vector<std::string> kLectureTails = {"讲堂", "十讲", "通识课", "夜读", "漫谈", "研习社", "读书会", "小课"};

const std::vector<std::string> kSurnames = {"林", "陈", "许", "沈", "顾", "苏", "江", "叶",
                                            "温", "乔", "陆", "夏", "秦", "宋", "方", "程"};
const std::vector<std::string> kGivenNames = {"知远", "若溪", "星河", "一诺", "清和", "予安", "书白", "念秋",
                                              "景行", "听雨", "南乔", "北辰", "舒然", "以沫", "慕白", "青禾"};

// Play sources; codes and names are made up. "yunpan" is the cloud-disk source the detail screen
// treats specially.
struct SiteName {
    const char* code;
    const char* name;
};
const SiteName kSites[] = {{"lanting", "兰亭视频"}, {"qingyun", "青云影视"}, {"haibei", "海贝视频"}};
// Ordered from lowest to highest, because makeSites() takes a contiguous run of it. The last field
// is the default flag, set later on a source's own copy.
const CatalogueGenerator::Quality kQualities[] = {
    {"标清", "sd", 0}, {"高清", "hd", 0}, {"超清", "shd", 0}, {"蓝光", "bd", 0}};

const std::vector<std::string> kReminds = {"每周一至周四更新", "每周三、四更新", "每日更新两集", "每周五更新"};

std::vector<std::string> product(const std::vector<std::string>& heads, const std::vector<std::string>& tails,
                                 const std::string& pattern = "") {
    std::vector<std::string> out;
    for (const auto& h : heads)
        for (const auto& t : tails) out.push_back(pattern.empty() ? h + t : h + pattern + t);
    return out;
}

void str(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), rapidjson::SizeType(value.size()));
}
void num(Writer& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}
void strings(Writer& w, const char* key, const std::vector<std::string>& values) {
    w.Key(key);
    w.StartArray();
    for (const auto& v : values) w.String(v.c_str(), rapidjson::SizeType(v.size()));
    w.EndArray();
}

// One entity per line keeps the committed files readable in diffs.
std::string document(const char* key, const std::vector<std::string>& lines) {
    // The lines are inserted as they are, so each must already be a finished JSON value. The last
    // one gets no comma, which JSON does not allow before the closing bracket.
    std::string out = "{\"";
    out += key;
    out += "\":[\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        out += i + 1 < lines.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

std::string scoreText(int tenths) {
    if (tenths == 0) return "0";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d", tenths / 10, tenths % 10);
    return buf;
}

// The inverse of scoreText(): "9.1" gives 91. sscanf leaves the zeros in place for whatever it
// cannot read, so "0" and the empty score of short videos both count as 0.
int tenthsOf(const std::string& score) {
    int whole = 0, tenth = 0;
    std::sscanf(score.c_str(), "%d.%d", &whole, &tenth);
    return whole * 10 + tenth;
}

std::string join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// The home screen's recommendation tiles have these sizes, slot by slot; the pictures are made to
// measure so they are not stretched.
struct SlotSize {
    int w, h;
};
const SlotSize kRecommendSlots[] = {{435, 604}, {435, 406}, {435, 194}, {420, 300}, {420, 300}, {435, 604},
                                    {435, 604}, {435, 406}, {435, 194}, {435, 604}, {435, 604}, {435, 604}};
const SlotSize kChannelSlots[] = {{435, 604}, {435, 604}, {435, 300}, {435, 300}, {300, 300}, {300, 300},
                                  {300, 300}, {300, 300}, {300, 300}, {300, 300}, {300, 300}, {300, 300}};

// The fields of a plan are id, name, isMini, cat, kind, pool size, genres, extra genres, areas,
// filter areas, title heads, title tails, descriptions and tags. Extra genres, and areas missing
// from the filter areas, occur in videos but get no entry of their own in filtersFile(). The order
// of the plans decides video ids, tag ids and draws.
std::vector<CatalogueGenerator::ChannelPlan> channelPlans() {
    const std::vector<std::string> chinaAreas = {"内地", "内地", "内地", "内地", "香港", "台湾"};
    std::vector<CatalogueGenerator::ChannelPlan> plans;
    // Films: the "热门" tag holds 95 videos (three pages, the last one short).
    plans.push_back({"1", "电影", 0, 1, Kind::Film, 110,
                     {"动作", "喜剧", "爱情", "科幻", "悬疑", "剧情"}, {"历史", "传记"},
                     {"内地", "内地", "内地", "香港", "美国", "美国", "韩国", "日本", "法国", "印度"},
                     {"内地", "香港", "美国", "韩国", "日本"}, {}, {}, {},
                     {{"热门", Rule::Hottest, "", 95}, {"动作", Rule::Genre, "动作", 0}, {"喜剧", Rule::Genre, "喜剧", 0},
                      {"爱情", Rule::Genre, "爱情", 0}, {"科幻", Rule::Genre, "科幻", 0}, {"悬疑", Rule::Genre, "悬疑", 0},
                      {"高分", Rule::HighScore, "", 0}}});
    // TV series: "全部" holds all 130 (four pages).
    plans.push_back({"5", "电视剧", 0, 2, Kind::Series, 130,
                     {"古装", "都市", "悬疑", "青春", "家庭", "武侠"}, {"年代"},
                     {"内地", "内地", "内地", "内地", "香港", "台湾", "泰国"},
                     {"内地", "香港", "台湾"}, {}, {}, {},
                     {{"全部", Rule::All, "", 0}, {"古装", Rule::Genre, "古装", 0}, {"都市", Rule::Genre, "都市", 0},
                      {"悬疑", Rule::Genre, "悬疑", 0}, {"青春", Rule::Genre, "青春", 0}, {"已完结", Rule::Finished, "", 0},
                      {"更新中", Rule::Running, "", 0}}});
    // A tag is its name, rule, argument and count. The argument must match a genre or area of the
    // plan letter for letter. The count matters only for Hottest and Generated; the 0 elsewhere is
    // ignored.
    plans.push_back({"3", "综艺", 0, 3, Kind::Variety, 40,
                     {"真人秀", "音乐", "脱口秀", "美食", "旅行"}, {"访谈"}, chinaAreas, {"内地", "香港", "台湾"}, {}, {}, {},
                     {{"热播", Rule::All, "", 0}, {"真人秀", Rule::Genre, "真人秀", 0}, {"音乐", Rule::Genre, "音乐", 0},
                      {"脱口秀", Rule::Genre, "脱口秀", 0}}});
    // Animation: "新番预告" has no videos yet.
    plans.push_back({"4", "动漫", 0, 4, Kind::Animation, 45,
                     {"热血", "冒险", "搞笑", "亲子", "机战"}, {"治愈"},
                     {"内地", "内地", "日本", "日本", "美国"}, {"内地", "日本", "美国"}, {}, {}, {},
                     {{"热门", Rule::Hottest, "", 30}, {"热血", Rule::Genre, "热血", 0}, {"冒险", Rule::Genre, "冒险", 0},
                      {"亲子", Rule::Genre, "亲子", 0}, {"新番预告", Rule::Empty, "", 0}}});
    // Overseas series; the filter screen arranges these two channels' rows in their own way.
    plans.push_back({"65", "美剧", 0, 2, Kind::Series, 36, {"科幻", "犯罪", "剧情", "喜剧"}, {"西部"},
                     {"美国", "美国", "美国", "美国", "英国", "英国", "加拿大"}, {"美国", "英国"}, {}, {}, {},
                     {{"热播", Rule::All, "", 0}, {"科幻", Rule::Genre, "科幻", 0}, {"犯罪", Rule::Genre, "犯罪", 0}}});
    plans.push_back({"66", "日韩剧", 0, 2, Kind::Series, 36, {"爱情", "悬疑", "职场", "喜剧"}, {"奇幻"},
                     {"韩国", "韩国", "韩国", "日本", "日本"}, {"韩国", "日本"}, {}, {}, {},
                     {{"热播", Rule::All, "", 0}, {"韩剧", Rule::Area, "韩国", 0}, {"日剧", Rule::Area, "日本", 0},
                      {"爱情", Rule::Genre, "爱情", 0}}});
    plans.push_back({"74", "少儿", 0, 4, Kind::Animation, 30, {"益智", "儿歌", "绘本", "冒险"}, {"科普"},
                     {"内地", "内地", "内地", "美国"}, {"内地", "美国"}, {}, {}, {},
                     {{"全部", Rule::All, "", 0}, {"益智", Rule::Genre, "益智", 0}, {"儿歌", Rule::Genre, "儿歌", 0},
                      {"绘本", Rule::Genre, "绘本", 0}}});
    // Documentaries carry a category outside 1-4, which screens label as "神秘".
    plans.push_back({"9", "纪录片", 0, 5, Kind::Documentary, 24, {"自然", "人文", "美食", "历史"}, {"科技"},
                     {"内地", "内地", "英国", "美国"}, {"内地", "英国"}, {}, {}, {},
                     {{"精选", Rule::All, "", 0}, {"自然", Rule::Genre, "自然", 0}, {"人文", Rule::Genre, "人文", 0}}});
    // Short-video channels.
    plans.push_back({"21", "搞笑", 1, 21, Kind::Short, 60, {"萌宠", "段子", "生活"}, {"街访"}, {"内地"}, {"内地"},
                     {"猫咪", "同事", "外卖小哥", "老爸", "室友", "柯基"},
                     {"的迷惑行为", "翻车现场", "神操作", "的日常", "名场面"},
                     {"笑到停不下来", "每天一笑，烦恼跑掉", "结局没想到", "建议反复观看", "全程高能"},
                     {{"最新", Rule::All, "", 0}, {"热门", Rule::Hottest, "", 40}, {"萌宠", Rule::Genre, "萌宠", 0},
                      {"段子", Rule::Genre, "段子", 0}}});
    // Six heads and five tails make 30 titles for 45 videos, so the last 15 repeat a title with "
    // 第2弹" added.
    plans.push_back({"22", "音乐", 1, 22, Kind::Short, 45, {"现场", "翻唱", "器乐"}, {"混音"}, {"内地", "台湾"},
                     {"内地", "台湾"}, {"深夜", "街头", "录音棚", "天台", "地铁站", "咖啡馆"},
                     {"钢琴即兴", "吉他弹唱", "无伴奏合唱", "小提琴", "民谣现场"},
                     {"耳朵怀孕了", "单曲循环中", "安静听完这一段", "原声收录", "一开口就被圈粉"},
                     {{"热歌", Rule::Hottest, "", 30}, {"现场", Rule::Genre, "现场", 0}, {"翻唱", Rule::Genre, "翻唱", 0}}});
    plans.push_back({"23", "游戏", 1, 23, Kind::Short, 40, {"集锦", "攻略", "赛事"}, {"杂谈"}, {"内地"}, {"内地"},
                     {"极限", "五杀", "速通", "零失误", "史诗级", "逆风"}, {"翻盘", "操作", "集锦", "教学", "名场面"},
                     {"手速跟不上眼睛", "新手也能学会", "这波操作封神", "赛后复盘", "高手过招"},
                     {{"精彩集锦", Rule::Genre, "集锦", 0}, {"攻略", Rule::Genre, "攻略", 0}, {"赛事", Rule::Genre, "赛事", 0}}});
    plans.push_back({"12", "体育", 1, 24, Kind::Short, 36, {"足球", "篮球", "田径"}, {"棋牌"}, {"内地"}, {"内地"},
                     {"绝杀", "世界波", "暴扣", "逆转", "冲刺", "飞身扑救"}, {"瞬间", "集锦", "慢镜头", "十佳球", "幕后"},
                     {"全场沸腾", "一秒定胜负", "教科书般的进攻", "看一百遍也不腻", "热血时刻"},
                     {{"热门", Rule::All, "", 0}, {"足球", Rule::Genre, "足球", 0}, {"篮球", Rule::Genre, "篮球", 0},
                      {"田径", Rule::Genre, "田径", 0}}});
    return plans;
}

}  // namespace

// extrasSeed_ is taken from the seed before any draw, so one seed settles both streams while they
// start from different states.
CatalogueGenerator::CatalogueGenerator(uint64_t seed) : state_(seed), extrasSeed_(seed ^ 0x5EED0A2D17CA7A1Full) {}

// SplitMix64 with our own range reduction: the standard distributions differ between standard
// libraries, and the committed files must come out the same everywhere.
uint64_t CatalogueGenerator::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1. For n of 1 or less it returns 0 without advancing the state, so the number of
// draws can depend on n.
int CatalogueGenerator::below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }

// below(100) gives 0 to 99, so chance(12) is true for twelve of a hundred values. It takes one
// draw whatever the percentage.
bool CatalogueGenerator::chance(int percent) { return below(100) < percent; }

// Fisher-Yates from the back: with three items, index 2 is swapped with one of 0 to 2, then index
// 1 with 0 or 1. A list of n items takes n - 1 draws. std::shuffle is no substitute, since its
// result for the same draws may differ between libraries.
template <typename T> void CatalogueGenerator::shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[size_t(below(int(i)))]);
}

// Shuffles the whole copy and keeps the front, so the draws depend on the list's length and not on
// count. A count beyond the list returns all of it, and the result is distinct only if the list's
// entries are.
std::vector<std::string> CatalogueGenerator::pickDistinct(const std::vector<std::string>& items, int count) {
    std::vector<std::string> copy = items;
    shuffle(copy);
    copy.resize(std::min(copy.size(), size_t(count)));
    return copy;
}

// Short titles are computed from the index and take no draws; the other kinds take theirs from a
// shuffled pool. Those are distinct within one kind as long as its channels together ask for no
// more than the pool holds.
std::string CatalogueGenerator::takeTitle(const ChannelPlan& plan, int indexInChannel) {
    if (plan.kind == Kind::Short) {
        const size_t combos = plan.titleHeads.size() * plan.titleTails.size();
        const size_t i = size_t(indexInChannel) % combos;
        // Heads change fastest. In channel 21 (6 heads, 5 tails) index 7 gives head 1 and tail 1,
        // 同事翻车现场; index 37 wraps to the same pair and becomes 同事翻车现场 第2弹.
        std::string title = plan.titleHeads[i % plan.titleHeads.size()] + plan.titleTails[i / plan.titleHeads.size()];
        if (size_t(indexInChannel) >= combos) title += " 第" + std::to_string(indexInChannel / combos + 1) + "弹";
        return title;
    }
    // The pool belongs to the kind, not the channel, so channels 5, 65 and 66 share one and do not
    // repeat each other's titles: they take 202 of 288.
    auto& pool = titlePools_[plan.kind];
    if (pool.empty()) {
        switch (plan.kind) {
        case Kind::Film: pool = product(kPlaces, kFilmTails); break;
        case Kind::Series: pool = product(kPlaces, kSeriesTails); break;
        case Kind::Variety: pool = product(kPlaces, kVarietyTails); break;
        case Kind::Animation: pool = product(kAnimalHeads, kAnimationTails); break;
        case Kind::Lecture: pool = product(kPlaces, kLectureTails); break;
        default: pool = product(kPlaces, kDocumentaryTails); break;
        }
        // The first video of a kind pays for this shuffle with its draws. The extras find the film
        // and series pools already shuffled and partly used, so those titles depend on the main
        // channels too.
        shuffle(pool);
    }
    if (pool.empty()) throw std::runtime_error("title pool exhausted");
    std::string title = pool.back();
    pool.pop_back();
    return title;
}

// Draws are sequenced statement by statement: the operands of one expression may be evaluated in any
// order, and the output must not depend on the compiler.
std::string CatalogueGenerator::personName() {
    const std::string surname = pick(kSurnames);
    return surname + pick(kGivenNames);
}

// Reads v.title and v.moviecat, so makeVideo() must have set them before. Only the first genre is
// used. Short videos take no draw here and get their title back.
std::string CatalogueGenerator::word(const Video& v, Kind kind) {
    const std::string genre = v.moviecat.empty() ? std::string("剧情") : v.moviecat.front();
    switch (kind) {
    case Kind::Film: {
        const std::string place = pick(kPlaces);
        return place + "的" + pick(std::vector<std::string>{"刑警", "记者", "少年", "医生", "画家", "船长"}) + "卷入一桩" +
               genre + "谜案，真相远比想象复杂。";
    }
    case Kind::Series: {
        const std::string place = pick(kPlaces);
        return "在" + place + "，几个年轻人的命运因一次" +
               pick(std::vector<std::string>{"意外", "重逢", "交易", "赌约", "搬家"}) + "交织在一起。";
    }
    case Kind::Variety:
        return "嘉宾们来到" + pick(kPlaces) + "，开启一段" + genre + "主题的轻松旅程。";
    case Kind::Animation:
        return v.title + "：一群好朋友在" + pick(kPlaces) + "展开奇妙的" + genre + "故事。";
    case Kind::Documentary:
        return "镜头走进" + pick(kPlaces) + "，记录" + genre + "中不为人知的一面。";
    case Kind::Lecture:
        return "走进" + pick(kPlaces) + "书院，听一堂深入浅出的" + genre + "课。";
    case Kind::Short: break;
    }
    return v.title;
}

// The caller must have set v.id, since the links are built from it. i is the position in the
// channel and selects the fixed special cases here and in makeSites(). The draws all come from one
// stream, so even swapping two lines that draw changes the catalogue.
void CatalogueGenerator::makeVideo(Video& v, const ChannelPlan& plan, int i) {
    v.cat = plan.cat;
    v.title = takeTitle(plan, i);
    v.cover = (plan.kind == Kind::Short ? "/img/still/" : "/img/poster/") + v.id + ".jpg";
    v.link = "/play/" + v.id + ".m3u8";
    v.xstmExt = "vid=" + v.id + ";src=list";
    v.hot = 1000 + below(99000);
    // Recent years are the most common; a few predate every year the filters list.
    const int firstAge = below(20);
    // The smaller of two draws favours low ages: of the 400 possible pairs, 39 give age 0 and only
    // one gives 19. The years therefore lie between 2007 and 2026.
    const int age = std::min(firstAge, below(20));
    v.year = std::to_string(2026 - age);
    v.moviecat = pickDistinct(plan.genres, 1 + below(2));
    if (chance(12)) v.moviecat.push_back(pick(plan.extraGenres));
    v.area = {pick(plan.areas)};
    if (chance(10)) {
        const std::string second = pick(plan.areas);
        if (second != v.area.front()) v.area.push_back(second);
    }
    // 55 to 96 tenths, that is "5.5" to "9.6". The draw takes place even where the score is
    // replaced afterwards, which keeps the later draws in step.
    v.score = scoreText(55 + below(42));
    // A few unrated videos: screens hide a score of "0".
    if (i % 29 == 11) v.score = "0";

    switch (plan.kind) {
    case Kind::Film:
        v.serieCount = 1;
        v.finish = 1;
        v.duration = 5400 + below(3000);
        break;
    case Kind::Series:
    case Kind::Animation: {
        v.serieCount = plan.kind == Kind::Series ? 12 + below(49) : 12 + below(93);
        v.finish = chance(50) ? 1 : 0;
        // A running show stands between 1 and serieCount - 1, so it never looks complete; a
        // finished one shows its full count.
        const int upto = v.finish ? v.serieCount : 1 + below(v.serieCount - 1);
        v.upinfo = std::to_string(upto);
        v.duration = plan.kind == Kind::Series ? 2700 : 1440;
        if (!v.finish) v.remind = pick(kReminds);
        break;
    }
    case Kind::Variety: {
        // Variety shows count issues by broadcast date: "更新至20261219期".
        v.serieCount = 8 + below(13);
        v.finish = 0;
        // Months 10 to 12 and days 1 to 28 give a valid date without a look at month lengths. The
        // day is padded to two digits, so 5 is written 05.
        const int month = 12 - below(3), day = 1 + below(28);
        v.upinfo = "2026" + std::string(month < 10 ? "0" : "") + std::to_string(month) + (day < 10 ? "0" : "") +
                   std::to_string(day);
        v.duration = 5400;
        v.remind = "每周六晚更新";
        break;
    }
    case Kind::Documentary:
    case Kind::Lecture:
        v.serieCount = 3 + below(10);
        v.finish = 1;
        v.upinfo = std::to_string(v.serieCount);
        v.duration = 2700;
        break;
    case Kind::Short:
        v.serieCount = 1;
        v.finish = 1;
        v.duration = 30 + below(570);
        v.score = "";
        break;
    }
    if (plan.kind == Kind::Short) {
        v.desc = v.title + "，" + pick(plan.descs);
        v.word = v.desc;
    } else {
        v.word = word(v, plan.kind);
        v.desc = v.word;
        const int actors = 2 + below(4);
        for (int a = 0; a < actors; ++a) v.actor.push_back(personName());
        v.director = {personName()};
        if (chance(15)) v.director.push_back(personName());
    }
    // Comes last because each source copies v.upinfo.
    makeSites(v, plan, i);
}

void CatalogueGenerator::makeSites(Video& v, const ChannelPlan& plan, int i) {
    // Deterministic corners the detail screen has to handle: films without any source, vip videos
    // with and without the cloud-disk source, a source that lists no quality.
    if (plan.kind == Kind::Film && (i == 7 || i == 23)) return;
    // Indices 4, 13, 22 and so on are vip. Among these the even ones get the cloud disk: 4 does,
    // 13 does not, 22 does.
    const bool vip = plan.kind != Kind::Short && i % 9 == 4;
    v.vip = vip ? "true" : "false";
    // A vip video decides by its index and a short one by its kind; only the rest reach chance()
    // and take a draw.
    const bool yunpan = vip ? (i % 2 == 0) : (plan.kind != Kind::Short && chance(15));

    const int sources = plan.kind == Kind::Short ? 1 : 1 + below(3);
    // Starting at first and wrapping around, up to three sources never repeat a site: first = 2
    // with three sources gives haibei, lanting, qingyun.
    const int first = below(3);
    for (int s = 0; s < sources; ++s) {
        const SiteName& name = kSites[(first + s) % 3];
        Site site;
        site.name = name.name;
        site.site = name.code;
        site.upinfo = v.upinfo;
        site.defaultPlaylink = "/play/" + v.id + "/" + site.site + ".html";
        site.xstm = "/play/" + v.id + "/" + site.site + ".m3u8";
        site.xstmExt = "vid=" + v.id + ";site=" + site.site;
        const int lowest = below(2);
        // Two to four qualities from lowest = 0, two or three from lowest = 1, so the run ends
        // inside the four entries. lowest = 1 and count = 2 gives hd and shd.
        const int count = 2 + below(3 - lowest);
        for (int q = lowest; q < lowest + count && q < 4; ++q) site.quality.push_back(kQualities[q]);
        // There are always at least two qualities, so the second one becomes the default. The flag
        // is set on the copy in site, not in the table.
        site.quality[std::min(site.quality.size() - 1, size_t(1))].isDefault = 1;
        v.sites.push_back(site);
    }
    // Holds for each series channel, so 5, 65 and 66 get one such video apiece. The copy keeps the
    // links of the first source, and hasQuality = false makes videosFile() leave out the key
    // instead of writing an empty list.
    if (plan.kind == Kind::Series && i == 3) {
        Site bare = v.sites.front();
        bare.name = "备用线路";
        bare.site = "backup";
        bare.hasQuality = false;
        bare.quality.clear();
        v.sites.push_back(bare);
    }
    if (yunpan) {
        Site cloud;
        cloud.name = "云盘";
        cloud.site = "yunpan";
        cloud.upinfo = v.upinfo;
        cloud.defaultPlaylink = "/play/" + v.id + "/yunpan.html";
        cloud.xstm = "/play/" + v.id + "/yunpan.m3u8";
        cloud.xstmExt = "vid=" + v.id + ";site=yunpan";
        cloud.hasQuality = false;
        v.sites.push_back(cloud);
    }
}

// Runs when the whole channel has been built, since it picks from the channel's full pool. Only
// videos of the same channel are linked, never the video itself.
void CatalogueGenerator::makeRelated(const ChannelOut& channel) {
    const auto& pool = channel.pool;
    for (size_t k = 0; k < pool.size(); ++k) {
        Video& v = videos_[pool[k]];
        // Corners: a video with no related videos (the detail hides its "相关" tab), one with three.
        size_t want = 6 + size_t(below(5));
        if (k == 5) want = 0;
        if (k == 2) want = 3;
        std::vector<size_t> others;
        for (size_t o : pool)
            if (o != pool[k]) others.push_back(o);
        // Taking the front of a shuffled list avoids duplicates. The smallest pool has 24 videos,
        // so ten others are always at hand.
        shuffle(others);
        for (size_t r = 0; r < want && r < others.size(); ++r) v.related.push_back(videos_[others[r]].id);
    }
}

// Returns ids in pool order, except for Hottest, which sorts by hot and keeps the first tag.count:
// 95 of 110 films. Empty and Generated select nothing; channelsFile() writes a recipe for a
// Generated tag instead.
std::vector<std::string> CatalogueGenerator::tagVideos(const TagPlan& tag, const std::vector<size_t>& pool) const {
    std::vector<size_t> chosen;
    auto has = [](const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    for (size_t index : pool) {
        const Video& v = videos_[index];
        bool in = false;
        switch (tag.rule) {
        case Rule::All:
        case Rule::Hottest: in = true; break;
        case Rule::Genre: in = has(v.moviecat, tag.arg); break;
        case Rule::Area: in = has(v.area, tag.arg); break;
        case Rule::Finished: in = v.finish == 1; break;
        case Rule::Running: in = v.finish != 1; break;
        case Rule::HighScore: in = tenthsOf(v.score) >= 80; break;
        case Rule::Empty:
        case Rule::Generated: in = false; break;
        }
        if (in) chosen.push_back(index);
    }
    if (tag.rule == Rule::Hottest) {
        // Stable, so videos with equal hot stay in pool order and the result is the same with any
        // standard library.
        std::stable_sort(chosen.begin(), chosen.end(),
                         [this](size_t a, size_t b) { return videos_[a].hot > videos_[b].hot; });
        if (chosen.size() > size_t(tag.count)) chosen.resize(size_t(tag.count));
    }
    std::vector<std::string> ids;
    for (size_t index : chosen) ids.push_back(videos_[index].id);
    return ids;
}

const CatalogueGenerator::Video& CatalogueGenerator::video(const std::string& id) const {
    return videos_.at(videoIndex_.at(id));
}

const CatalogueGenerator::ChannelOut& CatalogueGenerator::channel(const std::string& id) const {
    for (const auto& c : channels_)
        if (c.plan->id == id) return c;
    throw std::runtime_error("no channel " + id);
}

// Ids by falling hot, leaving out the first skip places: skip 12 and count 8 give places 13 to 20.
// A pool that is too small yields fewer ids or none, so callers that use front() need a pool
// larger than skip.
std::vector<std::string> CatalogueGenerator::hottest(const ChannelOut& channel, size_t skip, size_t count) const {
    std::vector<size_t> order = channel.pool;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return videos_[a].hot > videos_[b].hot; });
    std::vector<std::string> ids;
    for (size_t k = skip; k < order.size() && ids.size() < count; ++k) ids.push_back(videos_[order[k]].id);
    return ids;
}

std::map<std::string, std::string> CatalogueGenerator::generate() {
    // Kept in a member because each ChannelOut stores a pointer to its plan; plans_ must not
    // change while channels_ is in use.
    plans_ = channelPlans();
    videos_.clear();
    videoIndex_.clear();
    titlePools_.clear();
    channels_.clear();

    // The id ranges are kept apart: 632 videos here from 10001, the extra channels from 20001, the
    // case videos from 29001 and the generated tag from 30001.
    int nextVideo = 10001;
    for (const auto& plan : plans_) {
        ChannelOut out{&plan, {}, {}};
        for (int i = 0; i < plan.poolSize; ++i) {
            Video v;
            v.id = std::to_string(nextVideo++);
            makeVideo(v, plan, i);
            // The size before push_back is the index the video is about to get. The id must be
            // read here, before v is moved away.
            videoIndex_[v.id] = videos_.size();
            out.pool.push_back(videos_.size());
            videos_.push_back(std::move(v));
        }
        channels_.push_back(std::move(out));
    }
    // Related lists and tags take a second pass, so their draws come after those for all the
    // videos above. Tag ids run on across channels, 101 to 151, below the 201 where the extras
    // begin.
    int nextTag = 101;
    for (auto& c : channels_) {
        makeRelated(c);
        // c.tags stays parallel to plan->tags, which channelsFile() relies on for names and rules,
        // so a tag without videos is kept too.
        for (const auto& tag : c.plan->tags) c.tags.emplace_back(nextTag++, tagVideos(tag, c.pool));
    }
    // Marks where the home screen's channels end. It must be taken before addExtras() appends
    // more.
    homeChannels_ = channels_.size();
    addExtras();
    return {{"videos.json", videosFile()},   {"channels.json", channelsFile()}, {"filters.json", filtersFile()},
            {"ranks.json", ranksFile()},     {"topics.json", topicsFile()},     {"home.json", homeFile()}};
}

void CatalogueGenerator::addExtras() {
    // Leaves the main stream behind, however many draws it took, so a change in the number of
    // draws for the main channels does not shift the ones made here.
    state_ = extrasSeed_;
    extraPlans_.clear();
    unlisted_.clear();
    extraRanks_.clear();
    extraTopics_.clear();
    unofferedGenres_.clear();

    // Two channels off the home screen: short videos with a tag of 95 (random play over 40 loaded of
    // 95) and one of 10,000 that the service makes at start (paging at scale), and a category of its own whose unfiltered search has 130 matches
    // and whose offered type "名家讲堂" has none.
    extraPlans_.push_back({"25", "热点", 1, 25, Kind::Short, 95, {"生活", "萌宠", "美食"}, {"街访"}, {"内地"}, {"内地"},
                           {"小区", "早市", "公园", "地铁口", "菜场", "夜市"}, {"见闻", "趣事", "一角", "日常", "速写"},
                           {"随手拍下的一幕", "生活里的小确幸", "看完心情变好", "平凡又可爱", "城市的烟火气"},
                           {{"最新", Rule::All, "", 0}, {"热门", Rule::Hottest, "", 30}, {"生活", Rule::Genre, "生活", 0},
                            {"萌宠", Rule::Genre, "萌宠", 0}, {"海量", Rule::Generated, "", 10000}}});
    extraPlans_.push_back({"80", "公开课", 0, 6, Kind::Lecture, 130, {"人文", "科学", "艺术", "历史"}, {"哲学"},
                           {"内地", "内地", "内地", "台湾", "英国"}, {"内地", "台湾", "英国"}, {}, {}, {},
                           {{"全部", Rule::All, "", 0}, {"人文", Rule::Genre, "人文", 0}, {"科学", Rule::Genre, "科学", 0},
                            {"艺术", Rule::Genre, "艺术", 0}}});
    // filtersFile() offers this genre for channel 80, but no plan lists it, so no video carries
    // it.
    unofferedGenres_["80"] = {"名家讲堂"};
    int nextVideo = 20001;
    // Both plans are in place before this loop takes their addresses; a later push_back could move
    // them and leave the pointers dangling.
    for (const auto& plan : extraPlans_) {
        ChannelOut out{&plan, {}, {}};
        for (int i = 0; i < plan.poolSize; ++i) {
            Video v;
            v.id = std::to_string(nextVideo++);
            makeVideo(v, plan, i);
            videoIndex_[v.id] = videos_.size();
            out.pool.push_back(videos_.size());
            videos_.push_back(std::move(v));
        }
        channels_.push_back(std::move(out));
    }
    int nextTag = 201;
    // Starts behind the home channels, whose related lists and tags are complete; running
    // makeRelated() on them again would append to their lists.
    for (size_t n = homeChannels_; n < channels_.size(); ++n) {
        ChannelOut& c = channels_[n];
        makeRelated(c);
        for (const auto& tag : c.plan->tags) c.tags.emplace_back(nextTag++, tagVideos(tag, c.pool));
    }

    // Detail corners no channel holds: long texts that wrap and thirty related videos. Kept out of
    // channels and searches, so what those serve stays as it was.
    const std::string film = addCaseVideo(plans_[0], 1000);
    // Indices 1000 and 1001 match none of the special cases in makeVideo() and makeSites(), so
    // both videos are rated, are not vip and have ordinary sources.
    const std::string series = addCaseVideo(plans_[1], 1001);
    {
        // Looked up only after both addCaseVideo() calls, because their push_back can move the
        // vector's contents and invalidate a reference.
        Video& v = videos_[videoIndex_.at(film)];
        v.word = "冬至前夜，" + pick(kPlaces) +
                 "港口的老船长收到一封没有署名的来信，信里只写着三十年前一艘渔船失踪时的坐标。他刚入职的外孙女是一名"
                 "记者，决定陪他重走当年的航线。风暴、暗礁与旧日同伴的沉默一一挡在面前，那艘渔船的秘密也牵出了整座小城"
                 "不愿提起的往事。祖孙二人在一次次争执与和解中终于明白，真相并不总是答案，守护彼此才是他们出海的理由。";
        v.desc = v.word;
        v.actor.clear();
        for (int a = 0; a < 14; ++a) v.actor.push_back(personName());
        v.director.clear();
        for (int d = 0; d < 4; ++d) v.director.push_back(personName());
        v.moviecat = {"剧情", "悬疑", "冒险", "家庭"};
        v.area = {"内地", "香港", "台湾"};
        v.score = "9.1";
        // Thirty related videos of every kind, so the related row shows each sub-title.
        v.related.clear();
        // Places 11 to 15 of six channels make the thirty; each of these channels has at least 24
        // videos.
        for (const char* from : {"1", "5", "3", "4", "9", "65"})
            for (const auto& id : hottest(channel(from), 10, 5)) v.related.push_back(id);
    }
    {
        Video& v = videos_[videoIndex_.at(series)];
        v.word = "民国初年，" + pick(kPlaces) +
                 "城里最大的镖局一夜之间败落，少东家带着一本残缺的账簿远走他乡。十年后他隐姓埋名归来，开了一家不起眼的"
                 "小饭馆，暗中追查当年的真相。昔日的对手、失散的师妹、守口如瓶的老掌柜，每个人都藏着一段不能说的往事，"
                 "而那本账簿里记下的，远不止一笔笔银钱。";
        v.desc = v.word;
        v.actor.clear();
        for (int a = 0; a < 16; ++a) v.actor.push_back(personName());
        // Elements of a braced list are evaluated from left to right, so these draws have a fixed
        // order.
        v.director = {personName(), personName(), personName()};
        v.finish = 0;
        v.serieCount = 60;
        v.upinfo = "38";
        v.remind = "每周一至周四更新";
        // makeSites() copied the earlier progress into the sources, so they have to be brought to
        // 38 as well.
        for (Site& site : v.sites) site.upinfo = v.upinfo;
        v.related = hottest(channel("5"), 30, 12);
    }

    // Rankings beyond the home screen's four, with bare update dates (the screen appends "更新").
    const ChannelOut& series5 = channel("5");
    std::string finished40;
    for (size_t index : series5.pool)
        if (videos_[index].finish == 1 && videos_[index].upinfo == "40") {
            finished40 = videos_[index].id;
            break;
        }
    // Episode counts are random, so whether such a series exists depends on the seed. A change to
    // the plans or to the draws made for channel 5 can lead here too.
    if (finished40.empty()) throw std::runtime_error("no finished series of 40 episodes");
    std::vector<std::string> mixed = hottest(channel("1"), 12, 4);
    mixed.push_back(film);
    for (const char* from : {"5", "3", "4", "9", "21"}) mixed.push_back(hottest(channel(from), 0, 1).front());
    std::vector<std::string> tenSeries = {finished40};
    // Twelve candidates for nine free places, so the list reaches ten even when finished40 is
    // among them and skipped.
    for (const auto& id : hottest(series5, 0, 12))
        if (id != finished40 && tenSeries.size() < 10) tenSeries.push_back(id);
    // The fields are id, name, title, date, channel, cat and videos. Ranking 8 has no videos, and
    // ranking 9 takes 120 of its channel's 130.
    extraRanks_.push_back({5, "电影口碑榜", "电影口碑榜", "12月24日", "1", 1, mixed});
    extraRanks_.push_back({6, "完结剧榜", "完结电视剧榜", "12月24日", "5", 2, tenSeries});
    extraRanks_.push_back({7, "纪录片榜", "纪录片热播榜", "12月23日", "9", 5, hottest(channel("9"), 0, 10)});
    extraRanks_.push_back({8, "新番榜", "动漫新番榜", "12月22日", "4", 4, {}});
    extraRanks_.push_back({9, "剧集总榜", "电视剧总榜", "12月24日", "5", 2, hottest(series5, 0, 120)});
    extraRanks_.push_back({10, "综艺口碑榜", "综艺口碑榜", "12月23日", "3", 3, hottest(channel("3"), 10, 10)});

    std::vector<std::string> three = {film, series, hottest(channel("3"), 1, 1).front()};
    std::vector<std::string> twelve = hottest(channel("4"), 0, 6);
    for (const auto& id : hottest(channel("74"), 0, 6)) twelve.push_back(id);
    extraTopics_.push_back({3, "一部电影一段人生", three});
    extraTopics_.push_back({4, "寒假动画片单", twelve});
    extraTopics_.push_back({5, "敬请期待", {}});
}

// Builds a video that belongs to no pool, so tags, rankings and related lists never select it by
// themselves; it appears only where its id is named. It has no related videos until the caller
// sets them.
std::string CatalogueGenerator::addCaseVideo(const ChannelPlan& like, int indexInChannel) {
    Video v;
    v.id = std::to_string(29001 + int(unlisted_.size()));
    makeVideo(v, like, indexInChannel);
    unlisted_.push_back(v.id);
    videoIndex_[v.id] = videos_.size();
    videos_.push_back(std::move(v));
    return unlisted_.back();
}

std::string CatalogueGenerator::videosFile() const {
    std::vector<std::string> lines;
    for (const Video& v : videos_) {
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        str(w, "id", v.id);
        num(w, "cat", v.cat);
        str(w, "title", v.title);
        str(w, "cover", v.cover);
        str(w, "score", v.score);
        str(w, "year", v.year);
        str(w, "upinfo", v.upinfo);
        num(w, "finish", v.finish);
        str(w, "desc", v.desc);
        num(w, "duration", v.duration);
        str(w, "link", v.link);
        str(w, "xstmExt", v.xstmExt);
        str(w, "word", v.word);
        str(w, "remind", v.remind);
        num(w, "serieCount", v.serieCount);
        strings(w, "actor", v.actor);
        strings(w, "director", v.director);
        strings(w, "moviecat", v.moviecat);
        strings(w, "area", v.area);
        str(w, "vip", v.vip);
        num(w, "hot", v.hot);
        w.Key("sites");
        w.StartArray();
        for (const Site& s : v.sites) {
            w.StartObject();
            str(w, "name", s.name);
            str(w, "site", s.site);
            str(w, "upinfo", s.upinfo);
            str(w, "defaultPlaylink", s.defaultPlaylink);
            str(w, "xstm", s.xstm);
            str(w, "xstmExt", s.xstmExt);
            if (s.hasQuality) {
                w.Key("quality");
                w.StartArray();
                for (const Quality& q : s.quality) {
                    w.StartObject();
                    str(w, "name", q.name);
                    str(w, "key", q.key);
                    num(w, "default", q.isDefault);
                    w.EndObject();
                }
                w.EndArray();
            }
            w.EndObject();
        }
        w.EndArray();
        strings(w, "related", v.related);
        // Only the case videos carry this key. Other lines omit it, so a reader has to take its
        // absence as searchable.
        if (std::find(unlisted_.begin(), unlisted_.end(), v.id) != unlisted_.end()) {
            w.Key("search");
            w.Bool(false);
        }
        w.EndObject();
        lines.emplace_back(sb.GetString(), sb.GetSize());
    }
    return document("videos", lines);
}

std::string CatalogueGenerator::channelsFile() const {
    std::vector<std::string> lines;
    for (size_t n = 0; n < channels_.size(); ++n) {
        const ChannelOut& c = channels_[n];
        // The extra channels sit at positions 12 and 13 and reuse sizes 0 and 1. The size is part
        // of the file name: channel 1 has /img/channel/1-435x604.jpg.
        const SlotSize slot = kChannelSlots[n % 12];
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        str(w, "channelId", c.plan->id);
        str(w, "channelName", c.plan->name);
        num(w, "isMini", c.plan->isMini);
        num(w, "cat", c.plan->cat);
        str(w, "background",
            "/img/channel/" + c.plan->id + "-" + std::to_string(slot.w) + "x" + std::to_string(slot.h) + ".jpg");
        str(w, "icon", "/img/icon/" + c.plan->id + ".png");
        w.Key("tags");
        w.StartArray();
        for (size_t t = 0; t < c.tags.size(); ++t) {
            w.StartObject();
            num(w, "tagId", c.tags[t].first);
            str(w, "tagName", c.plan->tags[t].name);
            num(w, "cat", c.plan->cat);
            strings(w, "videos", c.tags[t].second);
            const TagPlan& plan = c.plan->tags[t];
            if (plan.rule == Rule::Generated) {
                // Made by the service at start rather than committed: ten thousand lines of JSON.
                w.Key("generate");
                w.StartObject();
                num(w, "count", plan.count);
                num(w, "firstId", 30001);
                num(w, "seed", 25);
                strings(w, "heads", kGeneratedHeads);
                strings(w, "tails", kGeneratedTails);
                strings(w, "descs", c.plan->descs);
                strings(w, "genres", c.plan->genres);
                w.EndObject();
            }
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        lines.emplace_back(sb.GetString(), sb.GetSize());
    }
    return document("channels", lines);
}

std::string CatalogueGenerator::filtersFile() const {
    // Entries are label_value; the value after the first "_" is what the search receives, and may
    // itself hold "_" (the sort keys do). "all" and "other" are understood by the filter screen.
    const std::vector<std::string> sort = {"最热_hot", "最新_time_desc", "好评_score_desc"};
    // The list runs from 2026 down to 2019, so a video dated 2007 to 2018 has no entry of its own
    // and falls under 更早_other.
    std::vector<std::string> years = {"全部_all"};
    for (int y = 2026; y >= 2019; --y) years.push_back(std::to_string(y) + "_" + std::to_string(y));
    years.push_back("更早_other");
    std::vector<std::string> lines;
    for (const auto& c : channels_) {
        std::vector<std::string> cate = {"全部_all"}, area = {"全部_all"};
        // Only plan->genres is listed: a video's extra genre has no entry of its own, and 其他_other
        // is there for it.
        for (const auto& g : c.plan->genres) cate.push_back(g + "_" + g);
        auto unoffered = unofferedGenres_.find(c.plan->id);
        if (unoffered != unofferedGenres_.end())
            for (const auto& g : unoffered->second) cate.push_back(g + "_" + g);
        cate.push_back("其他_other");
        for (const auto& a : c.plan->filterAreas) area.push_back(a + "_" + a);
        area.push_back("其他_other");
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        // A number here but text in channels.json, so each plan's id must be numeric or std::stoi
        // throws.
        num(w, "channelId", std::stoi(c.plan->id));
        strings(w, "sort", sort);
        strings(w, "cate", cate);
        strings(w, "area", area);
        strings(w, "year", years);
        w.EndObject();
        lines.emplace_back(sb.GetString(), sb.GetSize());
    }
    return document("filters", lines);
}

// Writes the four rankings the home screen lists, with ids 1 to 4, and then those from addExtras()
// with ids 5 to 10. The ids must stay distinct, and homeFile() names the first four literally.
std::string CatalogueGenerator::ranksFile() const {
    struct RankPlan {
        int id;
        const char* name;
        const char* title;
        const char* channel;
        size_t entries;
        const char* uptime;
    };
    // The update time is the bare date: the ranking screen appends "更新" itself.
    const RankPlan plans[] = {{1, "电影榜", "电影热播榜", "1", 12, "12月21日"},
                              {2, "电视剧榜", "电视剧热播榜", "5", 12, "12月21日"},
                              {3, "综艺榜", "综艺热播榜", "3", 10, "12月20日"},
                              {4, "动漫榜", "动漫热播榜", "4", 11, "12月19日"}};
    std::vector<std::string> lines;
    for (const RankPlan& r : plans) {
        const ChannelOut& c = channel(r.channel);
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        num(w, "id", r.id);
        str(w, "name", r.name);
        str(w, "title", r.title);
        str(w, "cover", "/img/rank/" + std::to_string(r.id) + "-180x604.jpg");
        str(w, "uptime", r.uptime);
        num(w, "channelId", std::stoi(c.plan->id));
        num(w, "cat", c.plan->cat);
        strings(w, "videos", hottest(c, 0, r.entries));
        w.EndObject();
        lines.emplace_back(sb.GetString(), sb.GetSize());
    }
    for (const RankOut& r : extraRanks_) {
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        num(w, "id", r.id);
        str(w, "name", r.name);
        str(w, "title", r.title);
        str(w, "cover", "/img/rank/" + std::to_string(r.id) + "-180x604.jpg");
        str(w, "uptime", r.uptime);
        num(w, "channelId", std::stoi(r.channel));
        num(w, "cat", r.cat);
        strings(w, "videos", r.videos);
        w.EndObject();
        lines.emplace_back(sb.GetString(), sb.GetSize());
    }
    return document("ranks", lines);
}

std::string CatalogueGenerator::topicsFile() const {
    struct TopicPlan {
        int id;
        const char* title;
        const char* channel;
        size_t skip, entries;
    };
    // Both topics start at place 13, right after the twelve films and twelve series of rankings 1
    // and 2, so they share no video with them.
    const TopicPlan plans[] = {{1, "冬夜暖心影单", "1", 12, 8}, {2, "周末一口气追完", "5", 12, 6}};
    std::vector<TopicOut> topics;
    for (const TopicPlan& t : plans) topics.push_back({t.id, t.title, hottest(channel(t.channel), t.skip, t.entries)});
    topics.insert(topics.end(), extraTopics_.begin(), extraTopics_.end());
    std::vector<std::string> lines;
    for (const TopicOut& t : topics) {
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        num(w, "id", t.id);
        str(w, "title", t.title);
        w.Key("entries");
        w.StartArray();
        for (const auto& id : t.videos) {
            w.StartObject();
            str(w, "video", id);
            str(w, "intr", video(id).word);
            str(w, "img", "/img/topic/" + id + ".jpg");
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        lines.emplace_back(sb.GetString(), sb.GetSize());
    }
    return document("topics", lines);
}

std::string CatalogueGenerator::homeFile() const {
    // Twelve recommendations: the home screen shows nine (4 and 5 sit right of 6 and 7), 10-12 are
    // never shown. Slots 4 and 8 open the two topics; slot 12 has a flag that does nothing.
    struct Pick {
        const char* channel;  // nullptr: a topic
        size_t rank;          // n-th hottest of the channel, or the topic number
        int flag;
    };
    // Twelve entries, matching kRecommendSlots by position. Flag 3 goes with the topics, whose
    // second field is the topic id rather than a rank.
    const Pick picks[] = {{"1", 0, 1}, {"5", 0, 1},  {"3", 0, 1}, {nullptr, 1, 3}, {"4", 0, 1}, {"5", 1, 1},
                          {"1", 1, 1}, {nullptr, 2, 3}, {"9", 0, 1}, {"1", 2, 1},   {"5", 2, 1}, {"1", 3, 0}};
    // Topic ids start at 1, hence the unused first entry. The titles repeat those in topicsFile()
    // and have to be changed together with them.
    const char* topicTitles[] = {"", "冬夜暖心影单", "周末一口气追完"};
    std::string out = "{\"switch\":\"1\",\"recom\":[\n";
    for (size_t n = 0; n < 12; ++n) {
        const Pick& p = picks[n];
        const SlotSize slot = kRecommendSlots[n];
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        if (p.channel) {
            // rank counts from 0, so {"5", 1, 1} is the second hottest series. front() needs the
            // channel to hold more than rank videos.
            const Video& v = video(hottest(channel(p.channel), p.rank, 1).front());
            str(w, "id", v.id);
            num(w, "cat", v.cat);
            str(w, "title", v.title);
            str(w, "desc", join(v.moviecat, "·") + " · " + v.year);
        } else {
            str(w, "id", std::to_string(p.rank));
            num(w, "cat", 0);
            str(w, "title", topicTitles[p.rank]);
            str(w, "desc", "专题");
        }
        str(w, "cover", "/img/recom/" + std::to_string(n + 1) + "-" + std::to_string(slot.w) + "x" +
                            std::to_string(slot.h) + ".jpg");
        num(w, "flag", p.flag);
        w.EndObject();
        out.append(sb.GetString(), sb.GetSize());
        out += n + 1 < 12 ? ",\n" : "\n";
    }
    out += "],\"channels\":[";
    // Only the channels created before addExtras() are listed, so the extra ones stand in
    // channels.json without a place on the home screen.
    for (size_t n = 0; n < homeChannels_; ++n) out += (n ? ",\"" : "\"") + channels_[n].plan->id + "\"";
    out += "],\"ranks\":[1,2,3,4]}\n";
    return out;
}
