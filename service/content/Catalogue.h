#pragma once

#include <rapidjson/fwd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace content {

// The sample catalogue in memory, loaded once from the JSON files that tools/catalogue writes
// (videos, channels, filters, ranks, topics, home). Addresses starting with "/" are relative to the
// service; the replies put the requested host in front of them.
class Catalogue {
public:
    struct Quality {
        std::string name, key;
        int isDefault = 0;
    };
    struct Site {
        std::string name, site, upinfo, defaultPlaylink, xstm, xstmExt;
        bool hasQuality = false;
        std::vector<Quality> quality;
    };
    struct Video {
        std::string id;
        int cat = 0;
        std::string title, cover, score, year, upinfo;
        int finish = 0;
        std::string desc;
        int duration = 0;
        std::string link, xstmExt, word, remind;
        int serieCount = 0;
        std::vector<std::string> actor, director, moviecat, area;
        std::string vip = "false";
        int hot = 0;
        std::vector<Site> sites;
        std::vector<size_t> related;  // indices into videos()
        // False for videos reached only through rankings, topics and related lists.
        bool searchable = true;
    };
    struct Tag {
        int tagId = 0;
        std::string tagName;
        int cat = 0;
        std::vector<size_t> videos;
    };
    struct Channel {
        std::string channelId, channelName;
        int isMini = 0;
        int cat = 0;
        std::string background, icon;
        std::vector<Tag> tags;
    };
    struct Filter {
        std::vector<std::string> sort, cate, area, year;
    };
    struct Ranking {
        int id = 0;
        std::string name, title, cover, uptime;
        int channelId = 0;
        int cat = 0;
        std::vector<size_t> videos;
    };
    struct TopicEntry {
        size_t video = 0;
        std::string intr, img;
    };
    struct Topic {
        int id = 0;
        std::string title;
        std::vector<TopicEntry> entries;
    };
    struct Recommendation {
        std::string id;
        int cat = 0;
        std::string title, cover, desc;
        int flag = 0;
    };
    // What the filters of one category's channels offer; a search for "other" matches what none of
    // them offers, and "lt_year" what is older than every year they offer.
    struct CategoryIndex {
        std::vector<size_t> videos;
        std::set<std::string> offeredGenres, offeredAreas;
        int earliestOfferedYear = 0;
    };

    Catalogue() = default;
    // The home lists point into the catalogue's own vectors: moving keeps them valid, copying would not.
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;
    Catalogue(Catalogue&&) = default;
    Catalogue& operator=(Catalogue&&) = default;

    // Reads every file of `dir`; on failure returns false and says which file and entry is wrong.
    bool load(const std::string& dir, std::string& error);

    const std::vector<Video>& videos() const { return videos_; }
    const Video* video(const std::string& id) const;
    const Channel* channel(const std::string& channelId) const;
    // The tag and the channel it belongs to; null when unknown.
    const Tag* tag(int tagId, const Channel** owner = nullptr) const;
    const Filter* filter(int channelId) const;
    const Ranking* ranking(int id) const;
    const Topic* topic(int id) const;
    const CategoryIndex* category(int cat) const;

    const std::string& liveSwitch() const { return liveSwitch_; }
    const std::vector<Recommendation>& recommendations() const { return recommendations_; }
    const std::vector<const Channel*>& homeChannels() const { return homeChannels_; }
    const std::vector<const Ranking*>& homeRankings() const { return homeRankings_; }

    // Every relative picture address the catalogue refers to ("/img/poster/10001.jpg").
    const std::set<std::string>& pictures() const { return pictures_; }
    // Whether a path names a play address of a catalogue video ("/play/<id>.m3u8", "/play/<id>/…").
    bool isPlayPath(const std::string& path) const;

private:
    void readVideos(const std::string& text);
    void generateVideos(const rapidjson::Value& entry, Tag& tag, const std::string& where);
    void readChannels(const std::string& text);
    void readFilters(const std::string& text);
    void readRanks(const std::string& text);
    void readTopics(const std::string& text);
    void readHome(const std::string& text);
    void index();
    size_t videoIndex(const std::string& id, const std::string& where) const;
    void notePicture(const std::string& address, const std::string& where);

    std::vector<Video> videos_;
    std::map<std::string, size_t> videoById_;
    std::vector<Channel> channels_;
    std::map<int, std::pair<size_t, size_t>> tagById_;  // tag id → (channel, tag) positions
    std::map<int, Filter> filters_;
    std::vector<Ranking> rankings_;
    std::vector<Topic> topics_;
    std::string liveSwitch_;
    std::vector<Recommendation> recommendations_;
    std::vector<const Channel*> homeChannels_;
    std::vector<const Ranking*> homeRankings_;
    std::map<int, CategoryIndex> categories_;
    std::set<std::string> pictures_;
};

}  // namespace content
