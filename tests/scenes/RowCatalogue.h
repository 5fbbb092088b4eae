#pragma once

#include <string>
#include <vector>

namespace nimbus_test {

// A catalogue folder of a test's own for the content service: only the videos, rankings and topics
// the test names (no channels, filters or home entries). The folder goes with the object.
class RowCatalogue {
public:
    struct Video {
        std::string id;
        int cat = 1;
        std::string title;
        std::string score;
        std::string upinfo;
        int finish = 0;
    };
    struct Ranking {
        int id = 1;
        std::string title;
        std::string uptime;
        int channelId = 1;
        int cat = 1;
        std::vector<std::string> videos;
    };
    struct TopicEntry {
        std::string video;
        std::string intr;
    };
    struct Topic {
        int id = 1;
        std::string title;
        std::vector<TopicEntry> entries;
    };

    RowCatalogue(const std::vector<Video>& videos, const std::vector<Ranking>& rankings,
                 const std::vector<Topic>& topics = {});
    ~RowCatalogue();
    RowCatalogue(const RowCatalogue&) = delete;
    RowCatalogue& operator=(const RowCatalogue&) = delete;

    const std::string& dir() const { return mDir; }

private:
    std::string mDir;
};

}  // namespace nimbus_test
