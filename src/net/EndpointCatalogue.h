#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/EndpointArg.h"

// The content service's endpoints. Screens name one of these and its parameters; they never
// format URLs themselves.
enum class Endpoint {
    TagsByChannel,     // the tags of a channel
    VideosByTag,       // one page of a tag's videos
    VideoDetail,       // one video's details
    Rank,              // one ranking
    Topic,             // one topic
    FilterByChannel,   // the filter choices of a channel
    SearchVideoByCat,  // one page of filter matches
};

// How a request's tag (logged with its reply) is derived.
enum class RequestTagRule {
    WholeUrl,        // the URL itself
    FirstParameter,  // the first parameter, in decimal
    Fixed,           // the entry's fixed text
    None,            // no tag
};

// How the stand-in content service answers an endpoint.
enum class StandInReply {
    Written,         // by a builder of its own in the service
    CategoryWindow,  // a window of one category's videos ({"count", "list"}): the first parameter is
                     // the category, "bgn" and "cnt" the window
};

struct EndpointEntry {
    Endpoint endpoint;
    // Appended to the base address; "%s" takes a text parameter, "%d" an integer one, in order.
    const char* pathTemplate;
    // One letter per parameter, in order: 's' text, 'd' integer. Must agree with pathTemplate.
    const char* parameters;
    RequestTagRule tagRule;
    const char* fixedTag;
    // The reader whose paserJson takes the reply's JSON text.
    const char* reader;
    StandInReply standIn;
    // A query the sample catalogue answers with a non-empty reply.
    const char* example;
};

// Every request is a GET.
constexpr EndpointEntry kEndpoints[] = {
    {Endpoint::TagsByChannel, "/nimbus/gettagbychannel?channelId=%s", "s", RequestTagRule::WholeUrl, "",
     "VideoTabReader", StandInReply::Written, "channelId=5"},
    {Endpoint::VideosByTag, "/nimbus/getvideobytag?tagId=%d&bgn=%d&cnt=%d", "ddd", RequestTagRule::FirstParameter,
     "", "VideoDataReader", StandInReply::Written, "tagId=101&bgn=0&cnt=40"},
    {Endpoint::VideoDetail, "/nimbus/videoDetail?id=%s&cat=%d&fp=%s", "sds", RequestTagRule::Fixed, "detail http",
     "DetailDataReader", StandInReply::Written, "id=10001&cat=1&fp=sy"},
    {Endpoint::Rank, "/nimbus/rank?rankid=%d", "d", RequestTagRule::Fixed, "rank http", "RankDataReader",
     StandInReply::Written, "rankid=1"},
    {Endpoint::Topic, "/nimbus/zt?id=%d", "d", RequestTagRule::Fixed, "topic http", "TopicDataReader",
     StandInReply::Written, "id=1"},
    {Endpoint::FilterByChannel, "/nimbus/getFilterByChannel?channelId=%d", "d", RequestTagRule::Fixed,
     "Select FilterData http", "SelectFilterDataReader", StandInReply::Written, "channelId=5"},
    {Endpoint::SearchVideoByCat, "/nimbus/searchVideoByCat?cat=%d&tag=%s&sort=%s&area=%s&year=%s&bgn=%d&cnt=%d",
     "dssssdd", RequestTagRule::None, "", "SelectVideoDataReader", StandInReply::Written,
     "cat=2&tag=&sort=&area=&year=&bgn=0&cnt=40"},
};

class EndpointCatalogue {
public:
    // The setting that holds the service's base address (scheme and host, no trailing slash).
    static constexpr const char* kBaseAddressKey = "content_service_base";
    static constexpr const char* kDefaultBaseAddress = "http://127.0.0.1:8090";
    // Videos per page for the paged endpoints.
    static constexpr int kPageSize = 40;

    static const EndpointEntry& entry(Endpoint endpoint);

    // The base address from the settings, without a trailing slash.
    static std::string baseAddress();

    // base + the endpoint's path with its parameters filled in. "" (and a log line) when the
    // arguments do not match the endpoint's parameters: nothing is sent then.
    static std::string buildUrl(Endpoint endpoint, const std::vector<EndpointArg>& args);
    static std::string buildUrl(const std::string& base, Endpoint endpoint, const std::vector<EndpointArg>& args);

    // The request tag for a request to url with args.
    static std::string requestTag(Endpoint endpoint, const std::string& url, const std::vector<EndpointArg>& args);

    // Every byte but the unreserved ASCII characters (letters, digits, "-._~") as %XX.
    static std::string percentEncode(const std::string& text);
};
