#pragma once

#include <string>

// The line a poster shows under its title, built the same way by every poster, cell and screen:
// category 2 (series) or 4 (animation): "全" + upinfo + "集" when finished, else "更新至" + upinfo
// + "集"; category 3 (variety show): "更新至" + upinfo + "期"; category 1 (film): the score as given.
// Any other category has no line (empty).
std::string episodeLine(int cat, const std::string& upinfo, int finish, const std::string& score);

// Whether the line of this record is the "finished" kind (全…集), which screens show in their quiet
// colour while the running kinds use the accent.
bool isFinishedEpisodeLine(int cat, int finish);

// The category's label: 1 "电影", 2 "电视剧", 3 "综艺", 4 "动漫", anything else "神秘".
const char* categoryName(int cat);
