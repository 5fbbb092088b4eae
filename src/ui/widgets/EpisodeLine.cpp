/*
 * Turns a record's category, update text, finish flag and score into the strings shown on screen,
 * through plain functions that keep no state.
 */
#include "ui/widgets/EpisodeLine.h"

#include "model/Category.h"

std::string episodeLine(int cat, const std::string& upinfo, int finish, const std::string& score) {
    switch (cat) {
        case kCatFilm:
            return score;
        case kCatSeries:
        case kCatAnimation:
            // Any finish value other than 1 counts as still running: upinfo "12" gives "全12集" with
            // finish 1 and "更新至12集" with 0 or 2.
            return (finish == 1 ? "全" : "更新至") + upinfo + "集";
        case kCatVariety:
            return "更新至" + upinfo + "期";
        default:
            return std::string();
    }
}

bool isFinishedEpisodeLine(int cat, int finish) { return isEpisodic(cat) && finish == 1; }

const char* categoryName(int cat) {
    switch (cat) {
        case kCatFilm:
            return "电影";
        case kCatSeries:
            return "电视剧";
        case kCatVariety:
            return "综艺";
        case kCatAnimation:
            return "动漫";
        default:
            return "神秘";
    }
}
