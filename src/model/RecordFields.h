#pragma once

// What each record reads from its reply, written once: the readers fill their records from these
// tables and the readers' fuzzer reads every field back through them. The records keep their own
// accessors (the screens read those); a field the reply does not carry (a tile's position) has no
// row here.
//
// Included by the readers and the fuzzer only: plain macros, nothing is instantiated here.
//
// Each table is a macro taking two macros, one called per row, in reading order:
//   FIELD(Record, Kind, "key", argument, Accessor)
//       One value under "key", stored with set<Accessor> and read back with get<Accessor>.
//       Kind says how it is read (the readers define read<Kind>):
//         Int         an integer; argument: the default
//         String      a string; argument: the default
//         StringList  the array's elements in order, those of another type as ""; argument: none (0)
//         Joined      the array's string elements joined by argument; those of another type left out
//         LeadingInt  a string read as a decimal integer (sign, leading digits); argument: the
//                     string's default
//   LIST(Owner, "key", Element, add, get)
//       The array under "key": one Element per entry, appended with Owner::add, read back with get.
//
// Beside each reply's tables, its caps: CAP("key", cap, records) says how many entries the array
// under "key" keeps, chosen from what the screen shows (records: entries that are not objects are
// dropped). The rest is dropped while parsing, with one log line giving the array's length; an
// array without a row keeps 64 (kOtherListCap).
//
// SITE_DATA_FIELDS is the one exception: a play source is expanded into one entry per quality,
// so its two macros are the rows read from the source and the rows read from the quality.

// MainData: the home reply.
#define MAIN_DATA_FIELDS(FIELD, LIST)                                \
    FIELD(MainData, LeadingInt, "switch", "", LiveSwitch)            \
    LIST(MainData, "recom", Recommend, addRecommend, getRecommend)   \
    LIST(MainData, "channellist", Channel, addChannel, getChannels)  \
    LIST(MainData, "rank", Rank, addRank, getRank)

// The home screen shows 9 recommendations, 3 rankings and 12 channels.
#define MAIN_DATA_CAPS(CAP)       \
    CAP("recom", 32, true)        \
    CAP("channellist", 32, true)  \
    CAP("rank", 16, true)

#define RECOMMEND_FIELDS(FIELD, LIST)             \
    FIELD(Recommend, String, "id", "", Id)        \
    FIELD(Recommend, Int, "cat", -1, Cat)         \
    FIELD(Recommend, Int, "flag", -1, Flag)       \
    FIELD(Recommend, String, "title", "", Title)  \
    FIELD(Recommend, String, "cover", "", Cover)  \
    FIELD(Recommend, String, "desc", "", Desc)

#define CHANNEL_FIELDS(FIELD, LIST)                           \
    FIELD(Channel, String, "channelId", "", ChannelId)        \
    FIELD(Channel, Int, "isMini", -1, IsMini)                 \
    FIELD(Channel, String, "background", "", Background)      \
    FIELD(Channel, String, "icon", "", Icon)                  \
    FIELD(Channel, String, "channelName", "", ChannelName)

#define RANK_FIELDS(FIELD, LIST)              \
    FIELD(Rank, Int, "id", 0, Id)             \
    FIELD(Rank, String, "name", "", Name)     \
    FIELD(Rank, String, "cover", "", Cover)   \
    FIELD(Rank, String, "uptime", "", Uptime)

// VideoTab: one element of the tag reply, whose "data" is the array itself.
#define VIDEO_TAB_FIELDS(FIELD, LIST)                 \
    FIELD(VideoTab, Int, "tagId", -1, TagId)          \
    FIELD(VideoTab, String, "tagName", "", TagName)   \
    FIELD(VideoTab, Int, "cat", -1, Cat)

// A channel's tags are one row of buttons.
#define VIDEO_TAB_CAPS(CAP) CAP("data", 48, true)

// VideoData: one page of a tag's videos.
#define VIDEO_DATA_FIELDS(FIELD, LIST)                                \
    FIELD(VideoData, Int, "tagId", -1, TagId)                         \
    FIELD(VideoData, Int, "isMini", -1, IsMini)                       \
    FIELD(VideoData, Int, "count", -1, Count)                         \
    LIST(VideoData, "list", VideoList, addVideoList, getVideoList)

// A page is what the screens ask for (40).
#define VIDEO_DATA_CAPS(CAP) CAP("list", 40, true)

#define VIDEO_LIST_FIELDS(FIELD, LIST)                \
    FIELD(VideoList, String, "id", "", Id)            \
    FIELD(VideoList, Int, "cat", -1, Cat)             \
    FIELD(VideoList, String, "title", "", Title)      \
    FIELD(VideoList, String, "cover", "", Cover)      \
    FIELD(VideoList, String, "score", "", Score)      \
    FIELD(VideoList, String, "year", "", Year)        \
    FIELD(VideoList, String, "upinfo", "", Upinfo)    \
    FIELD(VideoList, Int, "finish", -1, Finish)       \
    FIELD(VideoList, String, "desc", "", Desc)        \
    FIELD(VideoList, Int, "duration", -1, Duration)   \
    FIELD(VideoList, String, "link", "", Link)        \
    FIELD(VideoList, String, "xstmExt", "", XstmExt)

// DetailData: one video's details. Its hasYunpan is set while the sources are expanded.
#define DETAIL_DATA_FIELDS(FIELD, LIST)                                   \
    FIELD(DetailData, String, "id", "", Id)                               \
    FIELD(DetailData, Int, "cat", -1, Cat)                                \
    FIELD(DetailData, String, "title", "", Title)                         \
    FIELD(DetailData, String, "cover", "", Cover)                         \
    FIELD(DetailData, String, "word", "", Word)                           \
    FIELD(DetailData, String, "score", "", Score)                         \
    FIELD(DetailData, String, "upinfo", "", Upinfo)                       \
    FIELD(DetailData, Int, "serieCount", 0, SerieCount)                   \
    FIELD(DetailData, String, "remind", "", Remind)                       \
    FIELD(DetailData, Int, "duration", 0, Duration)                       \
    FIELD(DetailData, String, "year", "", Year)                           \
    FIELD(DetailData, String, "vip", "false", Vip)                        \
    FIELD(DetailData, Joined, "actor", "/", Actor)                        \
    FIELD(DetailData, Joined, "director", "/", Director)                  \
    FIELD(DetailData, Joined, "moviecat", "、", Moviecat)                 \
    FIELD(DetailData, Joined, "area", "、", Area)                         \
    LIST(DetailData, "extData", RelateData, addRelateData, getExtData)    \
    LIST(DetailData, "sites", SiteData, addSite, getSites)

// The related row, the play sources and their qualities; the names joined for the
// cast lines keep 64 like any other array.
#define DETAIL_DATA_CAPS(CAP)     \
    CAP("extData", 200, true)     \
    CAP("sites", 32, true)        \
    CAP("quality", 8, true)

#define RELATE_DATA_FIELDS(FIELD, LIST)               \
    FIELD(RelateData, String, "id", "", Id)           \
    FIELD(RelateData, Int, "cat", -1, Cat)            \
    FIELD(RelateData, String, "title", "", Title)     \
    FIELD(RelateData, String, "cover", "", Cover)     \
    FIELD(RelateData, String, "score", "", Score)     \
    FIELD(RelateData, String, "upinfo", "", Upinfo)   \
    FIELD(RelateData, Int, "finish", 0, Finish)

#define SITE_DATA_FIELDS(SOURCE_FIELD, QUALITY_FIELD)                        \
    SOURCE_FIELD(SiteData, String, "name", "", Name)                         \
    SOURCE_FIELD(SiteData, String, "site", "", Site)                         \
    SOURCE_FIELD(SiteData, String, "upinfo", "", Upinfo)                     \
    SOURCE_FIELD(SiteData, String, "defaultPlaylink", "", DefaultPlaylink)   \
    SOURCE_FIELD(SiteData, String, "xstm", "", Xstm)                         \
    SOURCE_FIELD(SiteData, String, "xstmExt", "", XstmExt)                   \
    QUALITY_FIELD(SiteData, String, "name", "", QName)                       \
    QUALITY_FIELD(SiteData, String, "key", "", QKey)                         \
    QUALITY_FIELD(SiteData, Int, "default", 0, QDefault)

// RankData: one ranking.
#define RANK_DATA_FIELDS(FIELD, LIST)                              \
    FIELD(RankData, String, "title", "", Title)                    \
    FIELD(RankData, Int, "channelId", 0, ChannelId)                \
    FIELD(RankData, Int, "cat", 0, Cat)                            \
    FIELD(RankData, String, "cover", "", Cover)                    \
    FIELD(RankData, String, "uptime", "", Uptime)                  \
    LIST(RankData, "list", RankList, addRankList, getRankList)

// The ranking screen shows 100.
#define RANK_DATA_CAPS(CAP) CAP("list", 100, true)

#define RANK_LIST_FIELDS(FIELD, LIST)               \
    FIELD(RankList, String, "id", "", Id)           \
    FIELD(RankList, Int, "cat", -1, Cat)            \
    FIELD(RankList, Int, "finish", 0, Finish)       \
    FIELD(RankList, String, "title", "", Title)     \
    FIELD(RankList, String, "cover", "", Cover)     \
    FIELD(RankList, String, "score", "", Score)     \
    FIELD(RankList, String, "upinfo", "", Upinfo)

// TopicData: one topic.
#define TOPIC_DATA_FIELDS(FIELD, LIST)                               \
    FIELD(TopicData, String, "title", "", Title)                     \
    LIST(TopicData, "list", TopicList, addTopicList, getTopicList)

#define TOPIC_DATA_CAPS(CAP) CAP("list", 200, true)

#define TOPIC_LIST_FIELDS(FIELD, LIST)              \
    FIELD(TopicList, String, "id", "", Id)          \
    FIELD(TopicList, Int, "cat", -1, Cat)           \
    FIELD(TopicList, String, "name", "", Name)      \
    FIELD(TopicList, String, "intr", "", Intr)      \
    FIELD(TopicList, String, "score", "", Score)    \
    FIELD(TopicList, String, "img", "", Img)

// SelectFilterData: the filter choices of a channel.
#define SELECT_FILTER_DATA_FIELDS(FIELD, LIST)                  \
    FIELD(SelectFilterData, StringList, "sort", 0, Sort)        \
    FIELD(SelectFilterData, StringList, "cate", 0, Cate)        \
    FIELD(SelectFilterData, StringList, "area", 0, Area)        \
    FIELD(SelectFilterData, StringList, "year", 0, Year)

// Each row of filter values.
#define SELECT_FILTER_DATA_CAPS(CAP) \
    CAP("sort", 200, false)          \
    CAP("cate", 200, false)          \
    CAP("area", 200, false)          \
    CAP("year", 200, false)

// SelectVideoData: one page of filter matches.
#define SELECT_VIDEO_DATA_FIELDS(FIELD, LIST)                                 \
    FIELD(SelectVideoData, Int, "count", -1, Count)                           \
    LIST(SelectVideoData, "list", SelectVideoList, addVideoList, getVideoList)

// A page is what the screen asks for (40); a match's areas keep 64.
#define SELECT_VIDEO_DATA_CAPS(CAP) CAP("list", 40, true)

#define SELECT_VIDEO_LIST_FIELDS(FIELD, LIST)               \
    FIELD(SelectVideoList, String, "id", "", Id)            \
    FIELD(SelectVideoList, Int, "cat", -1, Cat)             \
    FIELD(SelectVideoList, String, "title", "", Title)      \
    FIELD(SelectVideoList, String, "cover", "", Cover)      \
    FIELD(SelectVideoList, String, "score", "", Score)      \
    FIELD(SelectVideoList, String, "year", "", Year)        \
    FIELD(SelectVideoList, String, "upinfo", "", Upinfo)    \
    FIELD(SelectVideoList, Int, "finish", -1, Finish)       \
    FIELD(SelectVideoList, StringList, "area", 0, Area)
