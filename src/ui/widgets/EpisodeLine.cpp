/*
 * Turns a record's category number and update fields into display strings; no state is kept.
 */
#include "ui/widgets/EpisodeLine.h"

std::string episodeLine(int cat, const std::string& upinfo, int finish, const std::string& score) {
    switch (cat) {
        case 1:
            return score;
        case 2:
        case 4:
            // Without the parentheses the finished branch would be "全" alone. With upinfo "24",
            // finish 1 gives "全24集"; 0 or 2 gives "更新至24集".
            return (finish == 1 ? "全" : "更新至") + upinfo + "集";
        case 3:
            return "更新至" + upinfo + "期";
        default:
            return std::string();
    }
}

bool isFinishedEpisodeLine(int cat, int finish) { return (cat == 2 || cat == 4) && finish == 1; }

const char* categoryName(int cat) {
    switch (cat) {
        case 1:
            return "电影";
        case 2:
            return "电视剧";
        case 3:
            return "综艺";
        case 4:
            return "动漫";
        default:
            return "神秘";
    }
}
