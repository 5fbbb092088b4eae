#pragma once

#include <string>

// The host's detail activity and its argument string, "id=<id>;cat=<cat>;fp=<origin>", built here
// only. The format has no escaping, so an id holding ';' or '=' would add or override fields (a
// ranking id "10058;cat=3;fp=zz" would open 10058 as category 3): such an id is not written.
namespace DetailLink {

// The argument string, or "" for an id that cannot be written (logged).
std::string arguments(const std::string& id, int cat, const std::string& origin);

// Opens the detail activity of the video; an id that cannot be written opens nothing. True when
// the activity was asked for.
bool open(const std::string& id, int cat, const std::string& origin);

}  // namespace DetailLink
